// Docking control bars: their fixed layout per side and re-docking by a drag with the left button.
#include "mfc_dockbar.h"

#include <algorithm>

// The base ignores both flags and answers the window's present size; a bar that stretches
// overrides this.
SIZE CDockingControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    (void)stretch, (void)horizontal;
    RECT rect{};
    GetWindowRect(&rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

SIZE CDockingControlBar::CalcFixedLayout(const RECT& available) {
    const bool horizontal = m_dockSide == DockSide::kTop || m_dockSide == DockSide::kBottom;
    // This is the virtual overload, so a derived bar's own size comes back here.
    SIZE size = CalcFixedLayout(TRUE, horizontal ? TRUE : FALSE);
    // The frame cuts a stretching bar to the area there is.
    size.cx = std::min<LONG>(size.cx, available.right - available.left);
    // A top bar asking for 32767 by 26 in an area of 800 by 600 ends as 800 by 26.
    size.cy = std::min<LONG>(size.cy, available.bottom - available.top);
    return size;
}

UINT CDockingControlBar::dockBarNearest(POINT p) const noexcept {
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr) return 0;
    RECT client{};
    frame->GetClientRect(&client);
    struct Side {
        LONG distance;
        DWORD bit;
        UINT id;
    } sides[] = {{p.y - client.top, CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
                 {client.bottom - p.y, CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
                 {p.x - client.left, CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
                 {client.right - p.x, CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT}};
    // A side counts only when both the bar and the frame allow it.
    const DWORD allowed = GetEnabledAlignment() & frame->GetEnabledDocking();
    const Side* best = nullptr;
    for (const Side& s : sides) {
        // In a client area of 800 by 600 the point (30, 200) lies 200, 400, 30 and 770 from the
        // sides, so left wins, or top if left is not allowed. On a tie the earlier entry stays. A
        // point outside the area gives a negative distance, which beats the positive ones.
        if ((allowed & s.bit) != 0 && (best == nullptr || s.distance < best->distance)) best = &s;
    }
    return best != nullptr ? best->id : 0;
}

BOOL CDockingControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_LBUTTONDOWN) {
        dragging_ = true;
        ::SetCapture(m_hWnd);
    } else if (message == WM_LBUTTONUP && dragging_) {
        // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED before it returns.
        dragging_ = false;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        CFrameWnd* frame = GetParentFrame();
        // Under capture the pointer can be left of or above the bar; the cast to short keeps such
        // coordinates negative, so 0xFFF6 is -10 and not 65526.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::MapWindowPoints(m_hWnd, frame != nullptr ? frame->m_hWnd : nullptr, &p, 1);
        const UINT id = dockBarNearest(p);
        if (frame != nullptr && id != 0) {
            frame->RemoveControlBar(this);
            frame->DockControlBar(this, id);
        }
    } else if (message == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) != m_hWnd) {
        dragging_ = false; // the capture went elsewhere (taking it again keeps the drag)
    }
    // The base class gets the mouse messages too, after the bar has acted on them.
    return CControlBar::OnWndMsg(message, wParam, lParam, result);
}
