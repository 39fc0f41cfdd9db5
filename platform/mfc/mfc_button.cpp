// CMFCButton: the owner-drawn push button of the stand-in. The system's button keeps its pressed
// and focus states and sends WM_DRAWITEM; the wrapper keeps the default-button and check states
// that an owner-drawn button does not, and draws background, edge, caption and focus mark.
#include "mfc_button.h"

#include "mfc_visualmanager.h"
#include "unique_handle.h"

namespace {

// Size in characters of the stack buffer in OnDraw. GetWindowTextW counts the terminator, so at
// most 1023 characters of a caption are drawn.
constexpr int kCaptionCapacity = 1024;
// Distance of the focus mark from the inside of the border; OnDraw also uses it as the caption's
// left and right margin.
constexpr int kFocusInset = 2;

} // namespace

void CMFCButton::PreSubclassWindow() {
    const auto style = static_cast<UINT>(::GetWindowLongW(m_hWnd, GWL_STYLE));
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
        kind_ = Kind::kCheck;
        break;
    case BS_AUTOCHECKBOX:
        kind_ = Kind::kAutoCheck;
        break;
    case BS_RADIOBUTTON:
        kind_ = Kind::kRadio;
        break;
    case BS_AUTORADIOBUTTON:
        kind_ = Kind::kAutoRadio;
        break;
    case BS_3STATE:
    case BS_AUTO3STATE:
        kind_ = Kind::kThreeState;
        break;
    default:
        kind_ = Kind::kPush;
        break;
    }
    defaultButton_ = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    // An owner-drawn button forgets its check state, so it is kept here from now on.
    check_ = kind_ == Kind::kPush ? BST_UNCHECKED : static_cast<int>(send(BM_GETCHECK));
    ::SetWindowLongW(m_hWnd, GWL_STYLE,
                     static_cast<LONG>((style & ~static_cast<UINT>(BS_TYPEMASK)) | BS_OWNERDRAW));
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Takes the drawing request that the parent hands back. A WM_DRAWITEM without an item goes to the
// base like every other message, so the cast below always has a pointer to work on.
BOOL CMFCButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM || lParam == 0) {
        return CButton::OnChildNotify(message, wParam, lParam, result);
    }
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}

void CMFCButton::toggleCheck() noexcept {
    switch (kind_) {
    case Kind::kAutoCheck:
        check_ = check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case Kind::kThreeState:
        check_ = (check_ + 1) % 3;
        break;
    case Kind::kAutoRadio: {
        check_ = BST_CHECKED;
        // The other buttons of the group go out, as the system's radio buttons do.
        const HWND parent = ::GetParent(m_hWnd);
        HWND other = ::GetNextDlgGroupItem(parent, m_hWnd, FALSE);
        for (int guard = 0; other != nullptr && other != m_hWnd && guard < 256; ++guard) {
            if ((::SendMessageW(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) {
                ::SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
            other = ::GetNextDlgGroupItem(parent, other, FALSE);
        }
        break;
    }
    default:
        return;
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT CMFCButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BM_GETCHECK:
        if (IsCheckButton()) return check_;
        break;
    case BM_SETCHECK:
        if (IsCheckButton()) {
            check_ = static_cast<int>(wParam);
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        }
        break;
    case BM_SETSTYLE:
        // The dialog manager moves the default look between push buttons by their style; the
        // button stays owner-drawn and only the default flag changes.
        if (kind_ == Kind::kPush) {
            defaultButton_ = (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            wParam = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
        }
        break;
    case WM_GETDLGCODE: {
        LRESULT code = CButton::WindowProc(message, wParam, lParam);
        if (kind_ == Kind::kPush) {
            code &= ~static_cast<LRESULT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
            code |= defaultButton_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
        } else if (kind_ == Kind::kRadio || kind_ == Kind::kAutoRadio) {
            code |= DLGC_RADIOBUTTON;
        }
        return code;
    }
    case WM_LBUTTONUP: {
        // The click the system reports next must already see the new check state.
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if ((send(BM_GETSTATE) & BST_PUSHED) != 0 && ::PtInRect(&client, at)) toggleCheck();
        break;
    }
    case WM_KEYUP:
        if (wParam == VK_SPACE && (send(BM_GETSTATE) & BST_PUSHED) != 0) toggleCheck();
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), POINT{static_cast<short>(LOWORD(lParam)),
                                                         static_cast<short>(HIWORD(lParam))});
        return 0;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CMFCButton::OnLButtonDblClk(UINT flags, POINT point) {
    (void)flags, (void)point;
    Default(); // the system treats it as a press
    captured_ = true;
}

// Paints from back to front, so each step covers the one before. The saved DC state is restored at
// the end, which undoes settings such as the text colour and background mode that OnDraw leaves
// behind.
void CMFCButton::DrawItem(DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->hDC == nullptr) return;
    const HDC dc = item->hDC;
    const int saved = ::SaveDC(dc);
    RECT rect = item->rcItem;
    if (m_bTransparent) {
        OnDrawParentBackground(dc, rect);
    } else {
        OnFillBackground(dc, rect);
    }
    // The border step shrinks rect, so the caption and the focus mark below stay inside the edge.
    OnDrawBorder(dc, rect, item->itemState);
    OnDraw(dc, rect, item->itemState);
    if ((item->itemState & ODS_FOCUS) != 0 && m_bDrawFocus) {
        RECT focus = rect;
        ::InflateRect(&focus, -kFocusInset, -kFocusInset);
        OnDrawFocusRect(dc, focus);
    }
    ::RestoreDC(dc, saved);
}

// Lets the parent paint itself into the button's DC. The window origin is moved by the button's
// position in the parent: for a button at (30, 40), the parent's point (30, 40) lands on the
// button's (0, 0). Clipping is set before the move because rect is in the button's coordinates.
void CMFCButton::OnDrawParentBackground(HDC dc, const RECT& rect) {
    const HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) {
        OnFillBackground(dc, rect);
        return;
    }
    POINT origin{0, 0};
    ::MapWindowPoints(m_hWnd, parent, &origin, 1);
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    ::OffsetWindowOrgEx(dc, origin.x, origin.y, nullptr);
    ::SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ::SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::RestoreDC(dc, saved);
}

void CMFCButton::OnFillBackground(HDC dc, const RECT& rect) {
    const COLORREF face = m_bVisualManagerStyle ? CMFCVisualManager::GetInstance()->GetFaceColour()
                                                : ::GetSysColor(COLOR_BTNFACE);
    fillSolidRect(dc, rect, face);
}

void CMFCButton::OnDrawBorder(HDC dc, RECT& rect, UINT state) {
    // Leaves before the default-button frame too, and with rect unchanged, so the caption gets the
    // full area.
    if (m_nFlatStyle == BUTTONSTYLE_NOBORDERS) return;
    if (defaultButton_) {
        ::FrameRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::InflateRect(&rect, -1, -1);
    }
    // A checked button looks pressed; an indeterminate one stays raised. BF_ADJUST writes the
    // inner rectangle back: a default button of 75 by 23 goes from (0, 0, 75, 23) to (1, 1, 74,
    // 22) by the frame and to (3, 3, 72, 20) by the edge.
    const bool down = (state & ODS_SELECTED) != 0 || check_ == BST_CHECKED;
    ::DrawEdge(dc, &rect, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
}

UINT CMFCButton::captionFlags() const noexcept {
    const auto style = static_cast<UINT>(::GetWindowLongW(m_hWnd, GWL_STYLE));
    UINT flags = DT_VCENTER;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so the default case covers both explicit
    // centring and no alignment at all.
    switch (style & BS_CENTER) {
    case BS_LEFT:
        flags |= DT_LEFT;
        break;
    case BS_RIGHT:
        flags |= DT_RIGHT;
        break;
    default:
        flags |= DT_CENTER;
        break;
    }
    flags |= (style & BS_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE;
    return flags;
}

void CMFCButton::OnDraw(HDC dc, const RECT& rect, UINT state) {
    wchar_t text[kCaptionCapacity] = L"";
    ::GetWindowTextW(m_hWnd, text, kCaptionCapacity);
    if (text[0] == L'\0') return;
    RECT textRect = rect;
    ::InflateRect(&textRect, -kFocusInset, 0);
    if ((state & ODS_SELECTED) != 0) ::OffsetRect(&textRect, 1, 1);
    const auto font = reinterpret_cast<HGDIOBJ>(send(WM_GETFONT));
    const plwin::SelectedObject fontSelected(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor((state & ODS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    OnDrawText(dc, textRect, text, captionFlags(), state);
}

void CMFCButton::OnDrawText(HDC dc, const RECT& rect, const wchar_t* text, UINT flags, UINT state) {
    (void)state;
    RECT area = rect;
    ::DrawTextW(dc, text, -1, &area, flags);
}

void CMFCButton::OnDrawFocusRect(HDC dc, const RECT& rect) {
    ::DrawFocusRect(dc, &rect);
}
