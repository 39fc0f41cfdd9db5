// Frame windows of the framework stand-in: a top-level window with a menu from a resource, control
// bars laid out along its edges and one view filling what is left. The frame routes commands to
// its active view first (which passes them to its document), then handles them itself, then gives
// them to the application; menu popups get their items' state along the same route.
#pragma once

#include "mfc_wnd.h"

class CView;
class CDocument;
struct CCreateContext;

// Ids the frame's layout and routing rely on.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900; // the view
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_APP_EXIT = 0xE141;

// Edges a control bar can sit at.
enum class DockSide : int { top, bottom, left, right };

// A child window that the frame places along one of its edges, at the size it asks for.
class CControlBar : public CWnd {
  public:
    DockSide m_dockSide = DockSide::top;
    // Width (left, right) or height (top, bottom) the bar wants inside the given frame area.
    virtual SIZE CalcFixedLayout(const RECT& available);
};

class CFrameWnd : public CWnd {
  public:
    static constexpr int maxControlBars = 8;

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

    // Bars are laid out in the order added: each takes its edge of the area the earlier ones left.
    BOOL AddControlBar(CControlBar* bar) noexcept;
    void RemoveControlBar(CControlBar* bar) noexcept;
    virtual void RecalcLayout();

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
    CControlBar* bars_[maxControlBars] = {};
    int barCount_ = 0;
    HMENU menu_ = nullptr;
    HICON icon_ = nullptr;
};

// The Feature Pack frame: the same frame here.
class CFrameWndEx : public CFrameWnd {};
