// Frame windows: creation from a resource id, the view made from the creation context, control
// bar layout, command routing and command-state updates of menu popups.
#include "mfc_frame.h"

#include "mfc_app.h"
#include "mfc_docview.h"

namespace {

// Answers a command-state update without a menu: whether some target greyed the command.
class StateProbe : public CCmdUI {
  public:
    BOOL enabled = TRUE;
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        enabled = on;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(const wchar_t*) override {}
};

} // namespace

SIZE CControlBar::CalcFixedLayout(const RECT& available) {
    (void)available;
    RECT rect{};
    GetWindowRect(&rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void CControlBar::OnChangeVisualManager() {
    if (m_hWnd != nullptr) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
}

CFrameWnd* CControlBar::GetParentFrame() const noexcept {
    if (m_hWnd == nullptr) return nullptr;
    return dynamic_cast<CFrameWnd*>(FromHandlePermanent(::GetParent(m_hWnd)));
}

DWORD CControlBar::takeBarStyle(DWORD style) noexcept {
    SetPaneStyle(style);
    if ((style & CBRS_ALIGN_TOP) != 0) {
        m_dockSide = DockSide::kTop;
    } else if ((style & CBRS_ALIGN_BOTTOM) != 0) {
        m_dockSide = DockSide::kBottom;
    } else if ((style & CBRS_ALIGN_LEFT) != 0) {
        m_dockSide = DockSide::kLeft;
    } else if ((style & CBRS_ALIGN_RIGHT) != 0) {
        m_dockSide = DockSide::kRight;
    }
    return style & ~CBRS_ALL;
}

void CControlBar::OnDestroy() {
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr) frame->RemoveControlBar(this);
    CWnd::OnDestroy();
}

CFrameWnd::~CFrameWnd() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    const HINSTANCE instance = AfxGetInstanceHandle();
    menu_.reset(::LoadMenuW(instance, MAKEINTRESOURCEW(resourceId)));
    icon_ = ::LoadIconW(instance, MAKEINTRESOURCEW(resourceId));
    const CWinApp* app = AfxGetApp();
    const wchar_t* title = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : L"";
    const RECT rect{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    return CreateEx(0, nullptr, title, style, rect, parent, 0, context);
}

BOOL CFrameWnd::SetDefaultMenu(HMENU menu) noexcept {
    if (menu == nullptr || menu == menu_.get()) return menu != nullptr ? TRUE : FALSE;
    if (m_hWnd != nullptr) {
        if (!::SetMenu(m_hWnd, menu)) return FALSE;
        ::DrawMenuBar(m_hWnd);
    }
    // The previous one is off the window now (or was never on it), so the frame's to destroy.
    menu_.reset(menu);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!CWnd::PreCreateWindow(cs)) return FALSE;
    if (cs.hMenu == nullptr && (cs.style & WS_CHILD) == 0) cs.hMenu = menu_.get();
    // The view and the bars cover the client area; erasing under them would only flicker.
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

CDocument* CFrameWnd::GetActiveDocument() const noexcept {
    return activeView_ != nullptr ? activeView_->GetDocument() : nullptr;
}

BOOL CFrameWnd::AddControlBar(CControlBar* bar) noexcept {
    if (bar == nullptr) return FALSE;
    for (int i = 0; i < barCount_; ++i) {
        if (bars_[i] == bar) return TRUE;
    }
    if (barCount_ == kMaxControlBars) return FALSE;
    bars_[barCount_++] = bar;
    return TRUE;
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) noexcept {
    int kept = 0;
    for (int i = 0; i < barCount_; ++i) {
        if (bars_[i] != bar) bars_[kept++] = bars_[i];
    }
    for (int i = kept; i < barCount_; ++i) bars_[i] = nullptr;
    barCount_ = kept;
}

void CFrameWnd::RecalcLayout() {
    // Bars that leave a frame being destroyed give nothing to lay out.
    if (m_hWnd == nullptr || destroying_) return;
    RECT area{};
    GetClientRect(&area);
    for (int i = 0; i < barCount_; ++i) {
        CControlBar* bar = bars_[i];
        // The bar's own style, not IsWindowVisible: the frame itself may not be shown yet.
        if (bar->m_hWnd == nullptr || (::GetWindowLongW(bar->m_hWnd, GWL_STYLE) & WS_VISIBLE) == 0)
            continue;
        const SIZE size = bar->CalcFixedLayout(area);
        const bool across =
            bar->m_dockSide == DockSide::kLeft || bar->m_dockSide == DockSide::kRight;
        StripRect rest{area.left, area.top, area.right, area.bottom};
        const StripRect place = cutClampedStrip(bar->m_dockSide, across ? size.cx : size.cy, rest);
        area = {rest.left, rest.top, rest.right, rest.bottom};
        bar->MoveWindow(RECT{place.left, place.top, place.right, place.bottom});
    }
    if (activeView_ != nullptr && activeView_->m_hWnd != nullptr) activeView_->MoveWindow(area);
}

BOOL CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT* rect) {
    (void)rect;
    if (bar == nullptr) return FALSE;
    DockSide side = DockSide::kTop;
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        side = DockSide::kBottom;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        side = DockSide::kLeft;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        side = DockSide::kRight;
        break;
    case 0: {
        constexpr struct {
            DWORD bit;
            DockSide side;
        } kOrder[] = {{CBRS_ALIGN_TOP, DockSide::kTop},
                      {CBRS_ALIGN_BOTTOM, DockSide::kBottom},
                      {CBRS_ALIGN_LEFT, DockSide::kLeft},
                      {CBRS_ALIGN_RIGHT, DockSide::kRight}};
        const DWORD allowed = dockingSides_ & bar->GetEnabledAlignment();
        bool found = false;
        for (const auto& entry : kOrder) {
            if (!found && (allowed & entry.bit) != 0) {
                side = entry.side;
                found = true;
            }
        }
        if (!found) return FALSE;
        break;
    }
    default:
        return FALSE;
    }
    if (!AddControlBar(bar)) return FALSE;
    bar->m_dockSide = side;
    bar->AdjustLayout();
    RecalcLayout();
    return TRUE;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int call, CCmdUI* ui) {
    if (activeView_ != nullptr && activeView_->OnCmdMsg(id, call, ui)) return TRUE;
    if (HandleCmdMsg(id, call, ui)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(id, call, ui);
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCTW* cs, CCreateContext* context) {
    (void)cs;
    if (context == nullptr || context->m_pNewViewClass == nullptr) return TRUE; // no view wanted
    CView* view = context->m_pNewViewClass();
    if (view == nullptr) return FALSE;
    const RECT rect{0, 0, 0, 0};
    // The view connects itself to the context's document in its OnCreate; on failure it has
    // deleted itself.
    if (!view->CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, rect, this, AFX_IDW_PANE_FIRST,
                        context)) {
        return FALSE;
    }
    SetActiveView(view);
    return TRUE;
}

int CFrameWnd::OnCreate(CREATESTRUCTW* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    if (icon_ != nullptr) {
        SendMessageW(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        SendMessageW(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    }
    if (!OnCreateClient(cs, static_cast<CCreateContext*>(cs->lpCreateParams))) return -1;
    return 0;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    destroying_ = true; // the children's WM_DESTROY follows this one
    // The window takes its menu with it; forget it so the destructor does not destroy it again.
    if (::GetMenu(m_hWnd) == menu_.get()) (void)menu_.release();
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}

void CFrameWnd::OnSetFocus(HWND old) {
    if (activeView_ != nullptr && activeView_->m_hWnd != nullptr) {
        ::SetFocus(activeView_->m_hWnd);
        return;
    }
    CWnd::OnSetFocus(old);
}

BOOL CFrameWnd::OnEraseBkgnd(HDC dc) {
    // Only gaps between bars and view show; they take the bars' face colour.
    RECT rect{};
    GetClientRect(&rect);
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // An accelerator reaches us even when its menu item is greyed; ask the route first.
    if (lParam == 0 && HIWORD(wParam) == 1) {
        StateProbe probe;
        probe.m_nID = LOWORD(wParam);
        probe.DoUpdate(this, m_bAutoMenuEnable);
        if (!probe.enabled) return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) {
    CWnd::OnInitMenuPopup(popup, index, sysMenu);
    if (sysMenu) return;
    CCmdUI ui;
    ui.m_hMenu = popup;
    const int count = ::GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nID = ::GetMenuItemID(popup, i); // 0 separator, -1 popup: DoUpdate skips both
        ui.DoUpdate(this, m_bAutoMenuEnable);
    }
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        // The main window's end is the application's end: its loop gets WM_QUIT.
        CWinApp* app = AfxGetApp();
        if (app != nullptr && app->m_pMainWnd == this) {
            app->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        activeView_ = nullptr;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
