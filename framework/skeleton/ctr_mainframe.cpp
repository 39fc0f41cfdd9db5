// The main frame's stored position: read before the window is created, followed through size and
// move messages, written once when the window is gone.
#include "ctr_mainframe.h"

#include "runtime_state.h"
#include "window_position_store.h"

CTR_MainFrame::CTR_MainFrame() {
    // The base class is built before MainScreen points here, so the frame enters itself as its own
    // mainFrame; initScreenWindow finds it for later windows through MainScreen.
    MainScreen = &screen;
    screen.mainFrame = this;
}

BOOL CTR_MainFrame::PreCreateWindow(CREATESTRUCTW& cs) {
    if (readStoredPosition(position)) {
        RECT wanted{position.left, position.top, position.left + position.width,
                    position.top + position.height};
        MONITORINFO monitor{sizeof(MONITORINFO), {}, {}, 0};
        // The nearest monitor is used, so a position stored for a screen that is gone still lands
        // on a present one. If the query fails, the position is used unchanged.
        if (GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& w = monitor.rcWork;
            keepOnWorkArea(position, {w.left, w.top, w.right, w.bottom});
        }
        cs.x = position.left;
        cs.y = position.top;
        cs.cx = position.width;
        cs.cy = position.height;
        CWinApp* app = AfxGetApp();
        // Only an ordinary start is turned into a maximised one; a start requested as minimised,
        // for instance, keeps its own show command.
        if (position.state == kShownMaximised && app &&
            (app->m_nCmdShow == SW_SHOWNORMAL || app->m_nCmdShow == SW_SHOW)) {
            app->m_nCmdShow = SW_SHOWMAXIMIZED;
        }
    }
    return CTR_FrameWnd::PreCreateWindow(cs);
}

void CTR_MainFrame::takeWindowRectangle() noexcept {
    RECT r;
    GetWindowRect(&r);
    position.left = r.left;
    position.top = r.top;
    position.width = r.right - r.left;
    position.height = r.bottom - r.top;
}

void CTR_MainFrame::OnSize(UINT type, int cx, int cy) {
    CFrameWndEx::OnSize(type, cx, cy);
    switch (type) {
    case SIZE_RESTORED:
        // Taken only in the restored state, so a maximised or minimised window keeps the rectangle
        // it will return to.
        takeWindowRectangle();
        if (IsWindowVisible()) position.saved = true;
        position.state = kShownNormal;
        break;
    case SIZE_MINIMIZED:
        position.state = kShownMinimised;
        break;
    case SIZE_MAXIMIZED:
        position.state = kShownMaximised;
        break;
    default:
        break;
    }
    updateScreenSize(screen, nullptr);
    setCrossLimitsFromArea(screen.surface);
}

void CTR_MainFrame::OnMove(int x, int y) {
    CFrameWndEx::OnMove(x, y);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // Moves also arrive while maximising or minimising; those must not overwrite the normal
    // rectangle.
    if (GetWindowPlacement(m_hWnd, &placement) &&
        (placement.showCmd == SW_RESTORE || placement.showCmd == SW_SHOW ||
         placement.showCmd == SW_SHOWNORMAL)) {
        takeWindowRectangle();
    }
    updateScreenSize(screen, nullptr);
}

void CTR_MainFrame::PostNcDestroy() {
    // Written before the base call, since MFC's frame deletes itself in PostNcDestroy and position
    // goes with it.
    if (position.saved) writeStoredPosition(position);
    CTR_FrameWnd::PostNcDestroy();
}
