// The status bar as a window of the layer's own. The frame owns its geometry; the panes are laid
// out again on every size change. The borders and gaps are the status control's, so the bar keeps
// the height and the pane rectangles it had over that control.
#include "mfc_statusbar.h"

#include "mfc_app.h"
#include "mfc_gdi.h"
#include "mfc_visualmanager.h"
#include "unique_handle.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

namespace {

// Keeps the panes in parallel arrays and derives everything else from them. SetIndicators fills
// ids, widths and texts, layOutPanes turns the widths into right edges, and paneRect turns the
// edges into the rectangles that painting, invalidation and SB_GETRECT share. The edges are valid
// only after layOutPanes, so it has to run after a change of the widths or of the bar's size. Text
// is read through copyPaneText, both by GetPaneText and by the reading messages in WindowProc, and
// written through SetPaneText.
constexpr int kBorderY = 2; // above the panes, and as the height's margin below
constexpr int kGap = 2;     // between two panes

// The reading messages answer a length in the low word and the drawing type (0) in the high one.
LRESULT lengthAnswer(int length) noexcept {
    // copyPaneText's -1 for a missing pane becomes 0 here, so such a pane reads as an empty one.
    return length < 0 ? 0 : static_cast<LRESULT>(static_cast<unsigned>(length) & 0xFFFFu);
}

} // namespace

BOOL CMFCStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
    // Read once, here: layout, hit testing and painting use the stored value, and a later change
    // of the parent's style does not reach them.
    grip_ = (::GetWindowLongW(parent->m_hWnd, GWL_STYLE) & WS_THICKFRAME) != 0;
    if (!CreateEx(0, nullptr, L"", takeBarStyle(style), RECT{0, 0, 0, 0}, parent, id)) {
        return FALSE;
    }
    // One stretching pane gives index 0 a target, so SetPaneText(0, ...) works before the owner
    // sets panes of its own.
    const UINT oneTextPane = 0;
    SetIndicators(&oneTextPane, 1);
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr) {
        frame->AddControlBar(this);
        frame->RecalcLayout();
    }
    return TRUE;
}

void CMFCStatusBar::OnDestroy() {
    CControlBar::OnDestroy();
    // The font belongs to whoever sent WM_SETFONT, so it is forgotten and not deleted; a bar
    // created again starts with the GUI font.
    setFont_ = nullptr;
}

HFONT CMFCStatusBar::font() const noexcept {
    return setFont_ != nullptr ? setFont_ : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

BOOL CMFCStatusBar::SetIndicators(const UINT* ids, int count) {
    if (m_hWnd == nullptr || count < 0 || count > kMaxPanes || (count > 0 && ids == nullptr)) {
        return FALSE;
    }
    {
        CClientDC dc(m_hWnd);
        const plwin::SelectedObject fontSelected(dc, font());
        paneCount_ = count;
        for (int i = 0; i < count; ++i) {
            ids_[i] = ids[i];
            widths_[i] = 0;
            texts_[i][0] = L'\0';
            if (ids[i] == 0) continue;
            const int length =
                ::LoadStringW(AfxGetInstanceHandle(), ids[i], texts_[i], kPaneTextChars + 1);
            // Room for the text, the pane's edges and the gap before the next pane.
            widths_[i] = dc.GetTextExtent(texts_[i], length).cx +
                         2 * ::GetSystemMetrics(SM_CXEDGE) + kGap + 4;
        }
    }
    layOutPanes();
    Invalidate();
    return TRUE;
}

UINT CMFCStatusBar::GetItemID(int index) const noexcept {
    // 0 is also the id of a text pane, so this answer alone does not prove that the index is out
    // of range.
    return index >= 0 && index < paneCount_ ? ids_[index] : 0;
}

int CMFCStatusBar::CommandToIndex(UINT id) const noexcept {
    // The first match wins: id 0 finds the leftmost text pane.
    for (int i = 0; i < paneCount_; ++i) {
        if (ids_[i] == id) return i;
    }
    return -1;
}

BOOL CMFCStatusBar::SetPaneText(int index, const wchar_t* text, BOOL update) {
    if (m_hWnd == nullptr || index < 0 || index >= paneCount_) return FALSE;
    const wchar_t* from = text != nullptr ? text : L"";
    const std::size_t length = std::min<std::size_t>(std::wcslen(from), kPaneTextChars);
    std::wmemcpy(texts_[index], from, length);
    texts_[index][length] = L'\0';
    RECT pane{};
    if (paneRect(index, pane)) ::InvalidateRect(m_hWnd, &pane, FALSE);
    if (update) UpdateWindow();
    return TRUE;
}

int CMFCStatusBar::copyPaneText(int index, wchar_t* buffer, int size) const noexcept {
    if (index < 0 || index >= paneCount_) return -1;
    // The full length is returned even when the copy is cut or no buffer is given. "Ready" with
    // size 4 copies "Rea" and returns 5.
    const int length = static_cast<int>(std::wcslen(texts_[index]));
    if (buffer != nullptr && size > 0) {
        const int copied = std::min(length, size - 1);
        std::wmemcpy(buffer, texts_[index], static_cast<std::size_t>(copied));
        buffer[copied] = L'\0';
    }
    return length;
}

int CMFCStatusBar::GetPaneText(int index, wchar_t* buffer, int size) const {
    // The arrays outlive the window, so without this check a destroyed bar would still hand out
    // its old texts.
    if (m_hWnd == nullptr) return -1;
    return copyPaneText(index, buffer, size);
}

bool CMFCStatusBar::paneRect(int index, RECT& pane) const noexcept {
    if (m_hWnd == nullptr || index < 0 || index >= paneCount_) return false;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The gap is taken from the left of each pane after the first. With edges 100, 170, -1 and a
    // client width of 300, the panes span 0-100, 102-170 and 172-300. Only the last edge is -1, so
    // edges_[index - 1] is a real coordinate.
    pane.left = index == 0 ? 0 : edges_[index - 1] + kGap;
    pane.right = edges_[index] == -1 ? client.right : edges_[index];
    pane.top = kBorderY;
    pane.bottom = client.bottom;
    return true;
}

SIZE CMFCStatusBar::CalcFixedLayout(const RECT& available) {
    if (m_hWnd == nullptr) return SIZE{0, 0};
    TEXTMETRICW metrics{};
    {
        CClientDC dc(m_hWnd);
        const plwin::SelectedObject fontSelected(dc, font());
        ::GetTextMetricsW(dc, &metrics);
    }
    const LONG height = metrics.tmHeight + 2 * kBorderY + 2 * ::GetSystemMetrics(SM_CYEDGE) + 2;
    const LONG width = available.right - available.left;
    return m_dockSide == DockSide::kLeft || m_dockSide == DockSide::kRight ? SIZE{height, width}
                                                                           : SIZE{width, height};
}

LRESULT CMFCStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        const int room = static_cast<int>(std::min<WPARAM>(wParam, kPaneTextChars + 1));
        if (buffer == nullptr || room == 0) return 0;
        buffer[0] = L'\0';
        return copyPaneText(0, buffer, room) < 0 ? 0 : static_cast<LRESULT>(std::wcslen(buffer));
    }
    case WM_GETTEXTLENGTH:
        return paneCount_ > 0 ? static_cast<LRESULT>(std::wcslen(texts_[0])) : 0;
    case SB_GETTEXTW:
        // The caller's buffer holds the whole text, as it asked SB_GETTEXTLENGTH before.
        return lengthAnswer(copyPaneText(static_cast<int>(wParam),
                                         reinterpret_cast<wchar_t*>(lParam), kPaneTextChars + 1));
    case SB_GETTEXTLENGTHW:
        return lengthAnswer(copyPaneText(static_cast<int>(wParam), nullptr, 0));
    case SB_SETTEXTW:
        return SetPaneText(static_cast<int>(wParam & 0xFF),
                           reinterpret_cast<const wchar_t*>(lParam), FALSE);
    case SB_GETPARTS: {
        auto* edges = reinterpret_cast<int*>(lParam);
        const int asked = std::min(static_cast<int>(wParam), paneCount_);
        if (edges != nullptr) std::copy_n(edges_, std::max(asked, 0), edges);
        return paneCount_;
    }
    case SB_GETRECT:
        return lParam != 0 && paneRect(static_cast<int>(wParam), *reinterpret_cast<RECT*>(lParam));
    case WM_SETFONT:
        setFont_ = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam) != 0) Invalidate();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font());
    case WM_NCHITTEST:
        if (grip_) {
            RECT client{};
            GetClientRect(&client);
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::ScreenToClient(m_hWnd, &at);
            const int side = ::GetSystemMetrics(SM_CXVSCROLL);
            if (at.x >= client.right - side && at.y >= client.bottom - side) return HTBOTTOMRIGHT;
        }
        break;
    case WM_NCLBUTTONDOWN:
        // The grip sizes the frame, not the bar: the frame's own sizing loop takes the drag.
        if (wParam == HTBOTTOMRIGHT) {
            if (CWnd* top = GetParentFrame(); top != nullptr) {
                ::SendMessageW(top->m_hWnd, WM_NCLBUTTONDOWN, wParam, lParam);
                return 0;
            }
        }
        break;
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

void CMFCStatusBar::OnPaint() {
    CPaintDC dc(m_hWnd);
    RECT client{};
    GetClientRect(&client);
    const CBrush face(CMFCVisualManager::GetInstance()->GetFaceColour());
    dc.FillRect(client, face);
    {
        const plwin::SelectedObject fontSelected(dc, font());
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        for (int i = 0; i < paneCount_; ++i) {
            RECT pane{};
            if (!paneRect(i, pane)) continue;
            ::DrawEdge(dc, &pane, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
            ::InflateRect(&pane, -2, 0);
            ::DrawTextW(dc, texts_[i], -1, &pane,
                        DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    if (grip_) {
        const int side = ::GetSystemMetrics(SM_CXVSCROLL);
        RECT grip{client.right - side, client.bottom - side, client.right, client.bottom};
        ::DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
}

BOOL CMFCStatusBar::OnEraseBkgnd(HDC dc) {
    (void)dc;
    return TRUE; // OnPaint covers the whole bar
}

void CMFCStatusBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    layOutPanes();
}

void CMFCStatusBar::layOutPanes() noexcept {
    // Without panes the final write to edges_[paneCount_ - 1] would land before the array.
    if (m_hWnd == nullptr || paneCount_ == 0) return;
    RECT client{};
    GetClientRect(&client);
    int fixed = 0, stretching = 0;
    for (int i = 0; i < paneCount_; ++i) {
        fixed += widths_[i];
        if (widths_[i] == 0) ++stretching;
    }
    // The size grip takes its corner; the panes end before it.
    const int usable = client.right - (grip_ ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    // Fixed panes wider than the bar leave 0 to share, not a negative width.
    const int spare = std::max(0, usable - fixed);
    int right = 0, stretched = 0;
    for (int i = 0; i < paneCount_; ++i) {
        int width = widths_[i];
        if (width == 0) {
            // The last stretching pane takes the rounding remainder.
            ++stretched;
            // With 200 to spare and three stretching panes the widths are 66, 66 and 68. The
            // division is safe from zero, since a pane of width 0 has been counted in stretching.
            width = stretched == stretching ? spare - (spare / stretching) * (stretching - 1)
                                            : spare / stretching;
        }
        right += width;
        edges_[i] = right;
    }
    // The last pane reaches the bar's end, under the grip.
    edges_[paneCount_ - 1] = -1;
}
