// Console-window runtime benchmark, in a real window: 80-character lines per second through
// ScreenPrintf inside one output bracket against ExtTextOutW on the same device context, and events
// posted and delivered per second against window messages posted and dispatched. Each figure is
// printed with the project's rate, the baseline's and their ratio (higher is better).
#include "bench_stats.h"
#include "colour_table.h"
#include "ctr_frame.h"
#include "ctr_view.h"
#include "events.h"
#include "input.h"
#include "text_output.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr int kLines = 20000;
// A multiple of 63, the batch size below: 10000 full batches post exactly this many events. The
// tenth used for messages, 63000, also divides evenly into 1000 batches.
constexpr int kEvents = 630000;

void row(const char* figure, double project, double baseline) {
    std::printf("%-46s %12.0f/s %12.0f/s %8.3f\n", figure, project, baseline, project / baseline);
}

const wchar_t kLine[] =
    L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.,;:-_+*/=()[]{}<>";
// 80 characters and the terminator. The baseline passes the length 80 as a literal, so a changed
// string must keep this size.
static_assert(sizeof kLine / sizeof kLine[0] == 81);

double printfLines(DrawSurface* s, int rows) {
    BeginOutput(s);
    auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < kLines; ++i) {
        SetTextCursor(s, 0, i % rows);
        ScreenPrintf(s, L"%s", kLine);
    }
    // GDI may hold drawing calls back in a batch; flushing before the clock is read counts that
    // work in the rate.
    GdiFlush();
    double rate = kLines / seconds(t);
    EndOutput(s);
    return rate;
}

// Draws in the same kind of bracket and takes the device context, cell height and colours from the
// surface state, so it paints the same text at the same row positions as printfLines. The colours
// are set once, before the clock starts.
double extTextOutLines(DrawSurface* s, int rows) {
    BeginOutput(s);
    CDC& dc = *s->state->dc;
    const int h = s->state->cellHeight;
    dc.SetTextColor(s->state->textColour);
    dc.SetBkColor(s->state->textBackground);
    auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < kLines; ++i)
        dc.ExtTextOutW(0, (i % rows) * h, ETO_OPAQUE, nullptr, kLine, 80);
    GdiFlush();
    double rate = kLines / seconds(t);
    EndOutput(s);
    return rate;
}

int32_t countEvent(Event*, intptr_t user) {
    ++*reinterpret_cast<long*>(user);
    return kEventHandled;
}

double postAndDeliverEvents(ScreenWindow* screen) {
    long delivered = 0;
    PushEventHandler(screen, countEvent, kEventKey, reinterpret_cast<intptr_t>(&delivered));
    Event e;
    e.type = kEventKey;
    e.screen = screen;
    auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < kEvents; i += 63) {
        for (int j = 0; j < 63; ++j) PostEvent(e);
        ProcessEvents(0);
    }
    double rate = delivered / seconds(t);
    PopEventHandler(screen, kEventKey);
    return rate;
}

// Each batch of 63 is drained before the next is posted, which keeps the queue short. The result
// is a rate, so it compares with the event figure despite the smaller count.
double postAndDispatchMessages(HWND window) {
    constexpr int kMessages = kEvents / 10; // the system's queue is much slower; keep it short
    auto t = std::chrono::steady_clock::now();
    MSG msg;
    for (int i = 0; i < kMessages; i += 63) {
        for (int j = 0; j < 63; ++j) PostMessageW(window, WM_NULL, 0, 0);
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return kMessages / seconds(t);
}

} // namespace

int main() {
    ReloadSystemColours();
    setOutputAvailable(true);
    CWinApp app(L"ScreenBench");
    CCreateContext context;
    context.m_pNewViewClass = &createObject<CTR_View, CView>;
    auto* frame = new CTR_FrameWnd();
    if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, &context)) return 1;
    ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 800, 600, SWP_SHOWWINDOW | SWP_NOZORDER);
    auto* view = static_cast<CTR_View*>(
        CWnd::FromHandlePermanent(GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    DrawSurface* s = &view->screen.surface;
    const int rows = 20;

    std::printf("%-46s %14s %14s %8s\n", "figure", "project", "baseline", "ratio");
    for (int round = 0; round < 3; ++round) {
        double ours = printfLines(s, rows);
        double base = extTextOutLines(s, rows);
        row("80-char lines: ScreenPrintf vs ExtTextOutW", ours, base);
    }
    row("events posted+delivered vs messages", postAndDeliverEvents(&view->screen),
        postAndDispatchMessages(view->m_hWnd));
    frame->DestroyWindow();
    return 0;
}
