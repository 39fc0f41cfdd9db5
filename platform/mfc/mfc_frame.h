// Frame windows of the framework stand-in: a top-level window with a menu from a resource, control
// bars laid out along its edges and one view filling what is left. The frame routes commands to
// its active view first (which passes them to its document), then handles them itself, then gives
// them to the application; menu popups get their items' state along the same route.
#pragma once

#include "mfc_wnd.h"
#include "strip_layout.h"
#include "unique_handle.h"

class CView;
class CDocument;
struct CCreateContext;

// Ids the frame's layout and routing rely on.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900; // the view
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_APP_EXIT = 0xE141;

// Ids of the frame's standard bars and of the dock bars that name the edges to dock at.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_MENUBAR = 0xE806;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;

// A control bar's own style bits. They share the style word given to a bar's Create with the
// window style: the low word and the gripper bit are the bar's, the rest the window's.
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004; // the bar may change its length with its contents
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_TOOLTIPS = 0x0010; // buttons show tool-tips
constexpr DWORD CBRS_FLYBY = 0x0020;    // the button under the mouse shows its status text
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD AFX_DEFAULT_TOOLBAR_STYLE =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE;

// Edges a control bar can sit at.
// The side a control bar docks to: the strip layout's sides.
using DockSide = StripSide;

class CFrameWnd;

// A child window that the frame places along one of its edges, at the size it asks for.
class CControlBar : public CWnd {
  public:
    DockSide m_dockSide = DockSide::kTop;
    // Width (left, right) or height (top, bottom) the bar wants inside the given frame area.
    virtual SIZE CalcFixedLayout(const RECT& available);
    // Arranges the bar's contents for its edge (the base has nothing to arrange).
    virtual void AdjustLayout() {}
    // The visual manager changed: the bar takes its colours again (the base repaints).
    virtual void OnChangeVisualManager();

    // The bar's own style bits (CBRS_...); other bits are dropped.
    void SetPaneStyle(DWORD style) noexcept { paneStyle_ = style & CBRS_ALL; }
    DWORD GetPaneStyle() const noexcept { return paneStyle_; }
    // The edges (CBRS_ALIGN_...) the bar may be docked at.
    void EnableDocking(DWORD sides) noexcept { dockingSides_ = sides & CBRS_ALIGN_ANY; }
    DWORD GetEnabledAlignment() const noexcept { return dockingSides_; }
    // The frame whose layout the bar is part of: its parent, when that is a frame.
    CFrameWnd* GetParentFrame() const noexcept;

  protected:
    // Keeps the bar bits of a Create style word (its alignment names the bar's edge) and returns
    // the window style that is left.
    DWORD takeBarStyle(DWORD style) noexcept;
    void OnDestroy() override; // leaves the frame's layout

  private:
    DWORD paneStyle_ = 0;
    DWORD dockingSides_ = 0;
};

class CFrameWnd : public CWnd {
  public:
    static constexpr int kMaxControlBars = 8;

    ~CFrameWnd() override;

    // Creates the frame as a top-level window (not yet visible) with the menu and icon of the
    // resource id, titled with the application's name, and its view from the context.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

    CView* GetActiveView() const noexcept { return activeView_; }
    void SetActiveView(CView* view) noexcept { activeView_ = view; }
    CDocument* GetActiveDocument() const noexcept;
    HMENU GetMenu() const noexcept { return ::GetMenu(m_hWnd); }
    // Makes menu the frame's default menu and shows it: the frame owns it from now on and
    // destroys the default menu it had before. FALSE (menu still the caller's) when the window
    // refused it.
    BOOL SetDefaultMenu(HMENU menu) noexcept;

    // Bars are laid out in the order added: each takes its edge of the area the earlier ones left.
    BOOL AddControlBar(CControlBar* bar) noexcept;
    void RemoveControlBar(CControlBar* bar) noexcept;
    virtual void RecalcLayout();

    // The edges (CBRS_ALIGN_...) at which bars may be docked.
    void EnableDocking(DWORD sides) noexcept { dockingSides_ = sides & CBRS_ALIGN_ANY; }
    DWORD GetEnabledDocking() const noexcept { return dockingSides_; }
    // Docks the bar at the edge of the dock bar id (AFX_IDW_DOCKBAR_...), or for 0 at the first
    // edge both frame and bar allow (top, bottom, left, right), adds it to the layout and lays
    // out again. The rectangle would place the bar within its row of bars; each bar has a row of
    // its own here, so it is not needed. FALSE for an unknown id or no common edge.
    BOOL DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);

    // View, then the frame's own HandleCmdMsg, then the application.
    BOOL OnCmdMsg(UINT id, int call, CCmdUI* ui) override;
    // The frame's own commands (none in the base).
    virtual BOOL HandleCmdMsg(UINT id, int call, CCmdUI* ui) {
        (void)id, (void)call, (void)ui;
        return FALSE;
    }
    // Menu items that no target updates are disabled when set (the system's usual behaviour).
    BOOL m_bAutoMenuEnable = TRUE;

  protected:
    virtual BOOL OnCreateClient(CREATESTRUCTW* cs, CCreateContext* context);
    int OnCreate(CREATESTRUCTW* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnSetFocus(HWND old) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    CView* activeView_ = nullptr;
    CControlBar* bars_[kMaxControlBars] = {};
    int barCount_ = 0;
    // The default menu is the frame's until its window is destroyed holding it (OnDestroy then
    // lets go of it): still here at the end, it never reached the window or was taken off it.
    plwin::UniqueMenu menu_;
    HICON icon_ = nullptr;
    DWORD dockingSides_ = 0;
    bool destroying_ = false; // from WM_DESTROY on: no more layout
};

// The Feature Pack frame: the same frame here.
class CFrameWndEx : public CFrameWnd {};
