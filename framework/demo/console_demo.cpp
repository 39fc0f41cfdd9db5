// A sequential program on the console-window runtime: it prints coloured text on cells, echoes
// every key it gets as its key code, scrolls when the window is full, and ends on the close
// command (close box or the menu item). It shows that a plain main routine runs inside a
// responsive window.
#include "colour_table.h"
#include "ctr_frame.h"
#include "ctr_view.h"
#include "events.h"
#include "input.h"
#include "runtime_state.h"

namespace {

class DemoView : public CTR_View {
  public:
    DemoView() { screen.backgroundIndex = 0; }
};

int visibleRows(DrawSurface* surface) {
    SurfaceState& st = *surface->state;
    int rows = (surface->top - surface->bottom + 1) / (st.cellHeight ? st.cellHeight : 16);
    return rows > 4 ? rows : 4;
}

int visibleColumns(DrawSurface* surface) {
    SurfaceState& st = *surface->state;
    return (surface->right - surface->left + 1) / (st.cellWidth ? st.cellWidth : 8);
}

struct Echo {
    DrawSurface* surface;
    int row;
};

// The program's event handler: echoes keys, and ends the wait once the close command came.
int32_t echoKeys(Event* event, intptr_t userValue) {
    auto* echo = reinterpret_cast<Echo*>(userValue);
    if (QuitRequested) return EVENT_STOP;
    if (event->type != ET_KEY) return EVENT_HANDLED;
    DrawSurface* s = echo->surface;
    int last = visibleRows(s) - 1;
    if (echo->row > last) {
        ScrollCells(s, 0, visibleColumns(s) - 1, 5, last, 1);
        echo->row = last;
    }
    SetTextCursor(s, 0, echo->row++);
    SetTextColours(s, 10, 0);
    ScreenPrintf(s, L"key code %d", event->code);
    return EVENT_HANDLED;
}

// The frame's command callback: the close command asks the program to end; it sees the request
// at its next event.
int32_t closeToQuit(ScreenWindow*, uint32_t code, intptr_t) {
    if (code != closeCommand()) return 0;
    QuitRequested = 1;
    PostPointerEvent();
    return 1;
}

// The program's main routine: everything it does is sequential; the wait keeps the window alive.
int demoMain() {
    DrawSurface* s = CurrentSurface;
    BeginOutput(s);
    SetTextColours(s, 15, 0);
    SetTextCursor(s, 0, 0);
    ScreenPrintf(s, L"Console demo: type keys; close the window or choose Beenden to end.");
    for (int colour = 1; colour < 16; ++colour) {
        SetTextCursor(s, (colour - 1) % 5 * 14, 1 + (colour - 1) / 5);
        ScreenPrintfAttr(s, static_cast<uint32_t>(colour), L"Colour %2d", colour);
    }
    SetTextCursor(s, 0, 4);
    ScreenPrintfAttr(s, 0x1E, L" yellow on blue ");
    Echo echo{s, 5};
    PushEventHandler(CurrentScreen, echoKeys, ET_ALL, reinterpret_cast<intptr_t>(&echo));
    WaitEvents(nullptr, 0);
    PopEventHandler(CurrentScreen, ET_ALL);
    EndOutput(s);
    return 0;
}

} // namespace

class DemoApp : public CWinApp {
  public:
    DemoApp() : CWinApp(L"ConsoleDemo") {}

    BOOL InitInstance() override {
        ReloadSystemColours();
        SetOutputAvailable(true);
        RegisterInputModules();
        CCreateContext context;
        context.m_pNewViewClass = &createObject<DemoView, CView>;
        auto* frame = new CTR_FrameWnd();
        MainScreen = &frame->screen;
        frame->screen.commandCallback = closeToQuit;
        if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, &context)) return FALSE;
        m_pMainWnd = frame;
        auto* view = static_cast<DemoView*>(
            CWnd::FromHandlePermanent(GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
        if (!view) return FALSE;
        CurrentView = view;
        CurrentScreen = &view->screen;
        CurrentSurface = &view->screen.surface;
        frame->SetWindowTextW(L"Console demo");
        ::SetWindowPos(frame->m_hWnd, nullptr, 40, 40, 760, 520, SWP_NOZORDER);
        frame->ShowWindow(m_nCmdShow);
        frame->UpdateWindow();
        return TRUE;
    }

    int Run() override {
        int result = demoMain();
        if (m_pMainWnd) m_pMainWnd->PostMessageW(WM_CLOSE);
        CWinApp::Run();
        return result;
    }

    int ExitInstance() override {
        RemoveInputModules();
        SetOutputAvailable(false);
        DeleteColourBrushes();
        return CWinApp::ExitInstance();
    }
};

DemoApp demoApp;
