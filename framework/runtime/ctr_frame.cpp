// The framework's frame window.
#include "ctr_frame.h"

#include "ctr_view.h"
#include "message_table.h"
#include "mfc_app.h"
#include "zent_dlg.h"

CTR_FrameWnd::CTR_FrameWnd() {
    initScreenWindow(screen, this, nullptr, L"CTR_Frame", surfaceState);
}

CTR_FrameWnd::~CTR_FrameWnd() {
    takeDownScreenWindow(screen);
}

LRESULT CTR_FrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A click into the main window while a framework dialog runs may close that dialog; the
    // rule sees the mouse message before the cursor handling does.
    if (message == WM_SETCURSOR && AfxGetMainWnd() == this &&
        dialogClickAway(reinterpret_cast<HWND>(wParam), HIWORD(lParam))) {
        return TRUE;
    }
    LRESULT result = dispatchScreenMessage(&screen, message, wParam, lParam);
    if (result != kMessageNotHandled) return result;
    result = CFrameWndEx::WindowProc(message, wParam, lParam);
    if (message == WM_SETTEXT && m_hWnd) {
        // The caption must show the new title at once, not at the next idle repaint.
        RedrawWindow(m_hWnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_NOCHILDREN);
    }
    return result;
}

int32_t CTR_FrameWnd::paintContent(DrawSurface*, const RECT&, bool, int32_t) {
    return 0;
}

void CTR_FrameWnd::OnSize(UINT type, int cx, int cy) {
    CFrameWndEx::OnSize(type, cx, cy);
    updateScreenSize(screen, nullptr);
    setCrossLimitsFromArea(screen.surface);
}

void CTR_FrameWnd::OnPaint() {
    updateScreenSize(screen, nullptr);
    CPaintDC dc(m_hWnd);
    paintScreen(screen, &dc, [this](DrawSurface* surface, const RECT& clip, bool changed) {
        paintContent(surface, clip, changed, 0);
    });
}
