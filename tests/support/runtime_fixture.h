// A real frame with a framework view for the runtime's tests: created visible at a known size,
// made the current view, and taken down again after each test.
#pragma once

#include "colour_table.h"
#include "ctr_frame.h"
#include "ctr_view.h"
#include "events.h"
#include "input.h"
#include "runtime_state.h"
#include "text_output.h"

#include <gtest/gtest.h>

// Gives each test a live frame with a view that draws nothing and only records its paints, and
// points the runtime's current view, screen and surface at it. SetUp drains messages and events
// before the test body runs, so paints may already be above 0 by then. TearDown destroys the
// window and drains both again, and a watchdog timer breaks a wait that does not end.
struct TestView : CTR_View {
    int paints = 0;
    bool lastSizeChanged = false;
    int32_t paintContent(DrawSurface*, const RECT&, bool sizeChanged, int32_t) override {
        ++paints;
        lastSizeChanged = sizeChanged;
        return 0;
    }
};

class RuntimeWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ReloadSystemColours();
        setOutputAvailable(true);
        registerInputModules();
    }
    static void TearDownTestSuite() { removeInputModules(); }

    void SetUp() override {
        FlushEvents();
        runtimeFlags().closing = false;
        CCreateContext context;
        context.m_pNewViewClass = &createObject<TestView, CView>;
        frame = new CTR_FrameWnd();
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, &context));
        HWND viewWindow = GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST);
        view = static_cast<TestView*>(CWnd::FromHandlePermanent(viewWindow));
        ASSERT_NE(view, nullptr);
        ::SetWindowPos(frame->m_hWnd, HWND_TOP, 20, 20, 700, 560, SWP_SHOWWINDOW);
        frame->UpdateWindow();
        CurrentView = view;
        CurrentScreen = &view->screen;
        CurrentSurface = &view->screen.surface;
        // Messages go first: dispatching those left from creating and sizing the window can post
        // events, which the flush then drops.
        pumpPending();
        FlushEvents();
        // A wait that a broken test would leave waiting for ever ends with a terminate event.
        watchdog = SetTimer(nullptr, 0, 10000, watchdogExpired);
    }

    // A timer without a window calls back only while the thread dispatches messages, so a wait
    // must do that to be broken here. It fires again every 10 seconds until TearDown kills it.
    static void CALLBACK watchdogExpired(HWND, UINT, UINT_PTR, DWORD) {
        ADD_FAILURE() << "watchdog: a wait did not end";
        Event terminate;
        terminate.type = kEventSystem;
        terminate.code = kSystemTerminate;
        PostEvent(terminate);
    }

    void TearDown() override {
        KillTimer(nullptr, watchdog);
        // TearDown also runs after a failed ASSERT in SetUp, when there may be no window yet.
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        frame = nullptr;
        view = nullptr;
        pumpPending();
        FlushEvents();
    }

    // Dispatches what is waiting without delivering events.
    static void pumpPending() {
        MSG msg;
        // The limit keeps messages that cause new ones from holding the loop for ever. WM_QUIT is
        // removed and dropped, so it cannot end a later message loop.
        for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    DrawSurface* surface() { return &view->screen.surface; }
    COLORREF pixel(int x, int y) {
        HDC dc = GetDC(view->m_hWnd);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(view->m_hWnd, dc);
        return c;
    }

    UINT_PTR watchdog = 0;
    CTR_FrameWnd* frame = nullptr;
    TestView* view = nullptr;
};
