// The template application every program on the framework consists of: application, document,
// main frame with its bars, and the view that hosts the program's screen. The program supplies
// the routines and data of program.h; this template calls them.
#pragma once

#include "ctr_mainframe.h"
#include "ctr_view.h"
#include "ctr_winapp.h"
#include "program.h"

#include "mfc_menubar.h"
#include "mfc_statusbar.h"
#include "mfc_toolbar.h"

class CSIMPLEApp : public CTR_WinApp {
  public:
    CSIMPLEApp() : CTR_WinApp(ProgramName) {}
    BOOL InitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG count) override { return CTR_WinApp::OnIdle(count); }
    int ExitInstance() override;
};

class CSIMPLEDoc : public CDocument {};

class CSimpleMenuBar : public CMFCMenuBar {};

class CSimpleToolBar : public CMFCToolBar {
  public:
    // The tool-tip of a button is the program's text for its command.
    BOOL OnGetToolTipText(UINT commandId, wchar_t* buffer, int size) override;
};

class CMainFrame : public CTR_MainFrame {
  public:
    static constexpr UINT kLastStateId = 9000;
    CMainFrame();
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

    CSimpleMenuBar menuBar;
    CMFCStatusBar statusBar;
    CSimpleToolBar toolBar;

  protected:
    int OnCreate(CREATESTRUCTW* cs) override;
    void OnDestroy() override;
    void OnClose() override;
    BOOL HandleCmdMsg(UINT id, int call, CCmdUI* ui) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
    void OnMeasureItem(int id, MEASUREITEMSTRUCT* item) override;

  private:
    bool createToolBar();
};

class CSIMPLEView : public CTR_View {
  public:
    CSIMPLEView();
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    int32_t paintContent(DrawSurface* surface, const RECT& clipBox, bool sizeChanged,
                         int32_t reserved) override;

  protected:
    int OnCreate(CREATESTRUCTW* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT position, HWND scrollBar) override;
    void OnVScroll(UINT code, UINT position, HWND scrollBar) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;

  private:
    void makeCurrent() noexcept;
};

// True while the program's main routine runs (the main frame is then closed only by the program).
bool mainRoutineRunning() noexcept;

// The main frame's command router (the command callback of its screen window).
int32_t mainFrameCommandRouter(ScreenWindow* screen, uint32_t code, intptr_t userValue);
