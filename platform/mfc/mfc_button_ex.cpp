// CMFCButtonEx: checked and own face colours, the frame, the caption rules of caption_layout.h
// and the background taken from a source window.
#include "mfc_button_ex.h"

#include "caption_layout.h"
#include "mfc_button_ex_hooks.h"
#include "unique_handle.h"

#include <string_view>

namespace {

CaptionBox boxOf(const RECT& rect) noexcept {
    return {rect.left, rect.top, rect.right, rect.bottom};
}
RECT rectOf(const CaptionBox& box) noexcept {
    return {box.left, box.top, box.right, box.bottom};
}

// The cast relies on wchar_t having 16 bits, as it does on Windows. The view does not own the
// text, which must be null-terminated and outlive it.
std::u16string_view viewOf(const wchar_t* text) noexcept {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text));
}

} // namespace

CMFCButtonEx::CMFCButtonEx() noexcept {
    EnableVisualManagerStyle(TRUE);
}

// Can be called before the window exists; the values then wait for the first drawing. Either
// kNoColour or a width of 0 means no frame.
void CMFCButtonEx::SetFrame(COLORREF colour, int32_t width) noexcept {
    frameColour_ = colour;
    frameWidth_ = width;
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMFCButtonEx::OnDrawParentBackground(HDC dc, const RECT& rect) {
    // OnFillBackground makes the same choice, so with a source and the visual manager style on,
    // m_bTransparent makes no difference.
    if (source_ != nullptr && IsVisualManagerStyle()) {
        PaintSourceBackground(dc, rect);
    } else {
        CMFCButton::OnDrawParentBackground(dc, rect);
    }
}

void CMFCButtonEx::OnFillBackground(HDC dc, const RECT& rect) {
    if (source_ != nullptr && IsVisualManagerStyle()) {
        PaintSourceBackground(dc, rect);
    } else {
        CMFCButton::OnFillBackground(dc, rect);
    }
}

// Shifts the window origin by the button's position in the source, so the source's drawing lines
// up under the button. There is no SaveDC here: the origin kept in before is what puts the DC back
// for the later steps.
void CMFCButtonEx::PaintSourceBackground(HDC dc, const RECT& rect) {
    (void)rect; // the source paints the whole button; the DC's clipping keeps it inside
    POINT origin{0, 0};
    ::MapWindowPoints(m_hWnd, source_, &origin, 1);
    POINT before{};
    ::OffsetWindowOrgEx(dc, origin.x, origin.y, &before);
    ::SendMessageW(source_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 8);
    ::SendMessageW(source_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::SetWindowOrgEx(dc, before.x, before.y, nullptr);
}

void CMFCButtonEx::OnDraw(HDC dc, const RECT& rect, UINT state) {
    RECT face = rect;
    if (m_nFlatStyle == BUTTONSTYLE_NOBORDERS) ::GetClientRect(m_hWnd, &face);
    if (send(BM_GETCHECK) == BST_CHECKED) {
        fillSolidRect(dc, face, buttonExHooks().checkedColour());
    }
    RECT inner = rect;
    if (frameColour_ != kNoColour && frameWidth_ != 0) {
        DrawFrame(dc, rect, state);
        ::InflateRect(&inner, -1, -1);
    }
    CMFCButton::OnDraw(dc, inner, state);
}

void CMFCButtonEx::DrawFrame(HDC dc, const RECT& rect, UINT state) {
    (void)state;
    const plwin::UniquePen pen(::CreatePen(PS_SOLID, frameWidth_, frameColour_));
    if (!pen) return;
    // Declared after the pen so that it is destroyed first: GDI does not delete a pen that is
    // still selected into a DC.
    const plwin::SelectedObject selected(dc, pen.get());
    // A rectangle's right and bottom lie just outside it: with a right of 75 the last column is
    // 74.
    const int right = rect.right - 1, bottom = rect.bottom - 1;
    const POINT corners[5] = {{rect.left, rect.top},
                              {rect.left, bottom},
                              {right, bottom},
                              {right, rect.top},
                              {rect.left, rect.top}};
    ::Polyline(dc, corners, 5);
}

void CMFCButtonEx::OnDrawText(HDC dc, const RECT& rect, const wchar_t* text, UINT flags,
                              UINT state) {
    const std::u16string_view caption = viewOf(text);
    RECT moved = rect;
    if (captionMovesDown(caption)) moved = rectOf(movedDown(boxOf(rect)));
    const CaptionParts parts = splitCaption(caption);
    if (parts.tabs == 0) {
        if ((flags & DT_VCENTER) != 0 && (flags & DT_WORDBREAK) != 0) {
            // DT_VCENTER works on single lines only: wrapped text is centred by hand.
            RECT measured = moved;
            ::DrawTextW(dc, text, -1, &measured, flags | DT_CALCRECT);
            const int spare = (moved.bottom - moved.top) - (measured.bottom - measured.top);
            moved.top += spare / 2;
            moved.bottom -= spare / 2;
        }
        CMFCButton::OnDrawText(dc, moved, text, flags, state);
        return;
    }
    // The parts are drawn from copies: the caption itself is not changed.
    wchar_t part[1024];
    const size_t firstLength = parts.first.copy(reinterpret_cast<char16_t*>(part), 1023);
    part[firstLength] = L'\0';
    CMFCButton::OnDrawText(dc, rect, part, flags, state);
    if (!parts.drawLast) return;
    const size_t lastLength = parts.last.copy(reinterpret_cast<char16_t*>(part), 1023);
    part[lastLength] = L'\0';
    moved.left += kCaptionTabIndent * parts.tabs;
    CMFCButton::OnDrawText(dc, moved, part, flags, state);
}

void CMFCButtonEx::OnLButtonDblClk(UINT flags, POINT point) {
    // The base handler sets captured_, so it has to run before the flag is cleared.
    CMFCButton::OnLButtonDblClk(flags, point);
    captured_ = false;
}
