// The status bar over the system's status control. The frame owns its geometry (the control is
// told neither to align nor to size itself); the panes are laid out again on every size change.
#include "mfc_statusbar.h"

#include "mfc_app.h"
#include "mfc_gdi.h"
#include "mfc_visualmanager.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace {

// The font the control draws with (the system's GUI font until someone sets another).
HFONT controlFont(HWND control) noexcept {
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    return font != nullptr ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

} // namespace

BOOL CMFCStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
    DWORD windowStyle = takeBarStyle(style) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if ((::GetWindowLongW(parent->m_hWnd, GWL_STYLE) & WS_THICKFRAME) != 0) {
        windowStyle |= SBARS_SIZEGRIP;
    }
    if (!CreateEx(0, STATUSCLASSNAMEW, L"", windowStyle, RECT{0, 0, 0, 0}, parent, id)) {
        return FALSE;
    }
    const UINT oneTextPane = 0;
    SetIndicators(&oneTextPane, 1);
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr) {
        frame->AddControlBar(this);
        frame->RecalcLayout();
    }
    return TRUE;
}

BOOL CMFCStatusBar::SetIndicators(const UINT* ids, int count) {
    if (m_hWnd == nullptr || count < 0 || count > maxPanes || (count > 0 && ids == nullptr)) {
        return FALSE;
    }
    CClientDC dc(m_hWnd);
    const HGDIOBJ oldFont = dc.SelectObject(controlFont(m_hWnd));
    int borders[3] = {};
    SendMessageW(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    paneCount_ = count;
    for (int i = 0; i < count; ++i) {
        ids_[i] = ids[i];
        widths_[i] = 0;
        if (ids[i] == 0) continue;
        wchar_t text[256] = L"";
        const int length = ::LoadStringW(AfxGetInstanceHandle(), ids[i], text, 256);
        // Room for the text, the pane's edges and the gap before the next pane.
        widths_[i] = dc.GetTextExtent(text, length).cx + 2 * ::GetSystemMetrics(SM_CXEDGE) +
                     2 * borders[0] + borders[2] + 4;
        SendMessageW(SB_SETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    }
    dc.SelectObject(oldFont);
    layOutPanes();
    return TRUE;
}

UINT CMFCStatusBar::GetItemID(int index) const noexcept {
    return index >= 0 && index < paneCount_ ? ids_[index] : 0;
}

int CMFCStatusBar::CommandToIndex(UINT id) const noexcept {
    for (int i = 0; i < paneCount_; ++i) {
        if (ids_[i] == id) return i;
    }
    return -1;
}

BOOL CMFCStatusBar::SetPaneText(int index, const wchar_t* text, BOOL update) {
    if (m_hWnd == nullptr || index < 0 || index >= paneCount_) return FALSE;
    const BOOL done = static_cast<BOOL>(SendMessageW(SB_SETTEXTW, static_cast<WPARAM>(index),
                                                     reinterpret_cast<LPARAM>(text ? text : L"")));
    if (update) UpdateWindow();
    return done;
}

int CMFCStatusBar::GetPaneText(int index, wchar_t* buffer, int size) const {
    if (m_hWnd == nullptr || index < 0 || index >= paneCount_) return -1;
    const int length = LOWORD(::SendMessageW(m_hWnd, SB_GETTEXTLENGTHW, index, 0));
    // The control copies without a limit: read into room of its own size, then copy what fits.
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    ::SendMessageW(m_hWnd, SB_GETTEXTW, index, reinterpret_cast<LPARAM>(text.data()));
    text[static_cast<size_t>(length)] = L'\0';
    if (buffer != nullptr && size > 0) {
        const int copied = std::min(length, size - 1);
        std::copy_n(text.data(), copied, buffer);
        buffer[copied] = L'\0';
    }
    return length;
}

SIZE CMFCStatusBar::CalcFixedLayout(const RECT& available) {
    if (m_hWnd == nullptr) return SIZE{0, 0};
    CClientDC dc(m_hWnd);
    const HGDIOBJ oldFont = dc.SelectObject(controlFont(m_hWnd));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    dc.SelectObject(oldFont);
    int borders[3] = {};
    ::SendMessageW(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    const LONG height = metrics.tmHeight + 2 * borders[1] + 2 * ::GetSystemMetrics(SM_CYEDGE) + 2;
    const LONG width = available.right - available.left;
    return m_dockSide == DockSide::left || m_dockSide == DockSide::right ? SIZE{height, width}
                                                                         : SIZE{width, height};
}

void CMFCStatusBar::OnPaint() {
    CPaintDC dc(m_hWnd);
    RECT client{};
    GetClientRect(&client);
    const CBrush face(CMFCVisualManager::GetInstance()->GetFaceColour());
    dc.FillRect(client, face);
    const HGDIOBJ oldFont = dc.SelectObject(controlFont(m_hWnd));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < paneCount_; ++i) {
        RECT pane{};
        if (!SendMessageW(SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&pane))) {
            continue;
        }
        ::DrawEdge(dc, &pane, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        wchar_t text[512] = L"";
        GetPaneText(i, text, 512);
        ::InflateRect(&pane, -2, 0);
        ::DrawTextW(dc, text, -1, &pane,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    dc.SelectObject(oldFont);
    if ((::GetWindowLongW(m_hWnd, GWL_STYLE) & SBARS_SIZEGRIP) != 0) {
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
    if (m_hWnd == nullptr || paneCount_ == 0) return;
    RECT client{};
    GetClientRect(&client);
    int fixed = 0, stretching = 0;
    for (int i = 0; i < paneCount_; ++i) {
        fixed += widths_[i];
        if (widths_[i] == 0) ++stretching;
    }
    // The size grip takes its corner; the panes end before it.
    const bool grip = (::GetWindowLongW(m_hWnd, GWL_STYLE) & SBARS_SIZEGRIP) != 0;
    const int usable = client.right - (grip ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int spare = std::max(0, usable - fixed);
    int edges[maxPanes] = {};
    int right = 0, stretched = 0;
    for (int i = 0; i < paneCount_; ++i) {
        int width = widths_[i];
        if (width == 0) {
            // The last stretching pane takes the rounding remainder.
            ++stretched;
            width = stretched == stretching ? spare - (spare / stretching) * (stretching - 1)
                                            : spare / stretching;
        }
        right += width;
        edges[i] = right;
    }
    // The control computes its panes' rectangles (for SB_GETRECT and for what a new text makes it
    // repaint) only when the edges change, and the last edge, -1, never does: without a change
    // the rectangles of the first layout, made at width 0, would stay. So the edges go once with
    // the real end and then as they are meant, the last pane reaching the control's end (under
    // the grip).
    edges[paneCount_ - 1] = client.right + 1;
    SendMessageW(SB_SETPARTS, static_cast<WPARAM>(paneCount_), reinterpret_cast<LPARAM>(edges));
    edges[paneCount_ - 1] = -1;
    SendMessageW(SB_SETPARTS, static_cast<WPARAM>(paneCount_), reinterpret_cast<LPARAM>(edges));
}
