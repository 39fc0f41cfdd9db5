// Where CMFCButtonEx draws its caption, without a window: captions without a blank, degree sign
// or quote move down in their rectangle, and a caption with tabs shows its first part in the
// full rectangle and its last part indented by 30 pixels per tab.
#pragma once

#include <cstddef>
#include <string_view>

struct CaptionBox {
    int left, top, right, bottom;
};

// Whether the caption moves down: not empty and none of degree sign, apostrophe, quote, space.
[[nodiscard]] bool captionMovesDown(std::u16string_view text) noexcept;
// Top grows by a quarter of the height, then bottom by a quarter of the new height.
[[nodiscard]] CaptionBox movedDown(CaptionBox box) noexcept;

inline constexpr int kCaptionTabIndent = 30;

// A caption split at its tabs: the part before the first one, the part after the last one and
// how many tabs it has (0: no split). The last part is not drawn when empty or "(null)".
struct CaptionParts {
    std::u16string_view first;
    std::u16string_view last;
    int tabs;
    bool drawLast;
};
[[nodiscard]] CaptionParts splitCaption(std::u16string_view text) noexcept;
