// The caption rules of CMFCButtonEx (see caption_layout.h); integer arithmetic as the drawing
// uses it.
#include "caption_layout.h"

bool captionMovesDown(std::u16string_view text) noexcept {
    return !text.empty() && text.find_first_of(u"\u00B0'\" ") == std::u16string_view::npos;
}

CaptionBox movedDown(CaptionBox box) noexcept {
    box.top += (box.bottom - box.top) / 4;
    box.bottom += (box.bottom - box.top) / 4;
    return box;
}

CaptionParts splitCaption(std::u16string_view text) noexcept {
    CaptionParts parts{text, {}, 0, false};
    const size_t firstTab = text.find(u'\t');
    if (firstTab == std::u16string_view::npos) return parts;
    for (const char16_t c : text) parts.tabs += c == u'\t' ? 1 : 0;
    parts.first = text.substr(0, firstTab);
    parts.last = text.substr(text.rfind(u'\t') + 1);
    parts.drawLast = !parts.last.empty() && parts.last != u"(null)";
    return parts;
}
