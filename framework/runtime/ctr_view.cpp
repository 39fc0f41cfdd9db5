// The framework's view window.
#include "ctr_view.h"

#include "message_table.h"
#include "runtime_state.h"

// Ties a view window to its screen window for the view's whole life. The message table gets each
// message first, and CView sees it only on kMessageNotHandled; drawing runs through paintScreen
// into the virtual paintContent.
CTR_View::CTR_View() {
    initScreenWindow(screen, this, this, L"View", surfaceState);
}

CTR_View::~CTR_View() {
    takeDownScreenWindow(screen);
}

LRESULT CTR_View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = dispatchScreenMessage(&screen, message, wParam, lParam);
    if (result != kMessageNotHandled) return result;
    return CView::WindowProc(message, wParam, lParam);
}

void CTR_View::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CTR_View::OnDraw(CDC* dc) {
    paintScreen(screen, dc, [this](DrawSurface* surface, const RECT& clip, bool changed) {
        paintContent(surface, clip, changed, 0);
    });
}

// Set for a preview only, not for real printing. Until OnEndPrintPreview clears it,
// sysCommandHandler leaves SC_CLOSE to the base class.
void CTR_View::OnBeginPrinting(CDC*, CPrintInfo* info) {
    if (info && info->m_bPreview) runtimeFlags().printPreview = true;
}

void CTR_View::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CView* view) {
    runtimeFlags().printPreview = false;
    CView::OnEndPrintPreview(dc, info, point, view);
}

int32_t CTR_View::paintContent(DrawSurface*, const RECT&, bool, int32_t) {
    return 0;
}

void CTR_View::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    updateScreenSize(screen, nullptr);
}
