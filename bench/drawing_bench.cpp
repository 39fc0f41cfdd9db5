// Drawing primitives benchmark: a world-coordinate polyline of 1,000 segments through the
// primitives against the same pixels drawn with Polyline on the same device context (goal: within
// 1.5 times), circles per second against Ellipse outlines of the same sizes on that context, and
// one figure through OpenGL against the same figure through GDI. Each row: the project's rate,
// the baseline's and their ratio (higher is better).
#include "bench_stats.h"
#include "drawing.h"
#include "drawing_gl.h"
#include "text_output.h"
#include "unique_handle.h"

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSegments = 1000;
constexpr int kRounds = 7;

void row(const char* figure, double project, double baseline) {
    std::printf("%-52s %12.0f/s %12.0f/s %8.3f\n", figure, project, baseline, project / baseline);
}

LRESULT CALLBACK plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}

HWND makeWindow(int x) {
    WNDCLASSW wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = plainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DrawingBench";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, L"DrawingBench", L"", WS_POPUP | WS_VISIBLE, x, 0, kWidth, kHeight,
                             nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg;
    for (int i = 0; i < 200 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        DispatchMessageW(&msg);
    return w;
}

void bindSurface(DrawSurface& s, SurfaceState& st) {
    s.state = &st;
    st.yMax = kHeight - 1;
    s.left = 0;
    s.bottom = 0;
    s.right = kWidth - 1;
    s.top = kHeight - 1;
    SetWorldWindow(&s, 0, 0, 200, 150);
}

// A zigzag of kSegments segments across the world window.
std::vector<double> zigzag() {
    std::vector<double> xy;
    for (int i = 0; i <= kSegments; ++i) {
        xy.push_back(5.0 + 190.0 * i / kSegments);
        xy.push_back(75.0 + 60.0 * std::sin(i * 0.7));
    }
    return xy;
}

template <typename Draw> double rate(int perRound, Draw&& draw) {
    std::vector<double> times;
    for (int r = 0; r < kRounds; ++r) {
        auto t = std::chrono::steady_clock::now();
        draw();
        GdiFlush();
        times.push_back(seconds(t));
    }
    return perRound / median(times);
}

void figure(DrawSurface* s) {
    SetPen(s, -1, kPenModeCopy, RGB(255, 255, 255), 0);
    for (int i = 0; i < 40; ++i) DrawLine(s, 10 + i * 15, 20, 300 + i * 10, 560);
    for (int i = 1; i < 20; ++i) DrawCircleArc(s, 100, 75, i * 3.0, 0, 0);
    DrawEllipseArc(s, 120, 60, 50, 20, 0.4, 0, 0);
}

} // namespace

int main() {
    setOutputAvailable(true);
    HWND window = makeWindow(0);
    HDC dc = GetDC(window);
    CDC cdc;
    cdc.Attach(dc);
    DrawSurface s;
    SurfaceState st;
    bindSurface(s, st);
    st.dc = &cdc;
    st.flags = kSurfaceDcFromOutside;
    BeginOutput(&s);
    std::printf("%-52s %14s %14s %8s\n", "figure", "project", "baseline", "ratio");

    // Polylines: the same points, mapped once for the baseline.
    std::vector<double> xy = zigzag();
    std::vector<POINT> device;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        PixelPoint p = worldToPixel(s.world, xy[i], xy[i + 1]);
        device.push_back(devicePoint(&s, p.x, p.y));
    }
    SetPen(&s, -1, kPenModeCopy, RGB(255, 255, 0), 0);
    const int polylines = 50;
    double ours = rate(polylines * kSegments, [&] {
        for (int k = 0; k < polylines; ++k) drawWorldPolyline(&s, xy.data(), kSegments + 1);
    });
    double theirs = 0;
    {
        const plwin::UniquePen pen(CreatePen(PS_SOLID, 1, RGB(255, 255, 0)));
        const plwin::SelectedObject penSelected(dc, pen.get());
        theirs = rate(polylines * kSegments, [&] {
            for (int k = 0; k < polylines; ++k)
                Polyline(dc, device.data(), static_cast<int>(device.size()));
        });
    }
    row("polyline segments, 1,000 per line (vs Polyline)", ours, theirs);

    // Circles of 1 to 60 mm against Ellipse outlines of the same pixel sizes.
    const int circles = 600;
    ours = rate(circles, [&] {
        for (int k = 0; k < circles; ++k) DrawCircleArc(&s, 100, 75, 1.0 + k % 60, 0, 0);
    });
    {
        const plwin::UniquePen pen(CreatePen(PS_SOLID, 1, RGB(0, 255, 255)));
        const plwin::SelectedObject penSelected(dc, pen.get());
        const plwin::SelectedObject brushSelected(dc, GetStockObject(NULL_BRUSH));
        PixelPoint c = worldToPixel(s.world, 100, 75);
        POINT cd = devicePoint(&s, c.x, c.y);
        theirs = rate(circles, [&] {
            for (int k = 0; k < circles; ++k) {
                int r = static_cast<int>((1.0 + k % 60) * s.world.xScale);
                Ellipse(dc, cd.x - r, cd.y - r, cd.x + r + 1, cd.y + r + 1);
            }
        });
    }
    row("circles (vs Ellipse outlines)", ours, theirs);

    // One figure through GDI, and through OpenGL into a second window of the same size.
    double gdiRate = rate(20, [&] {
        for (int k = 0; k < 20; ++k) figure(&s);
    });
    EndOutput(&s);
    cdc.Detach();
    ReleaseDC(window, dc);

    HWND glWindow = makeWindow(kWidth + 10);
    DrawSurface g;
    SurfaceState gst;
    bindSurface(g, gst);
    OpenGlOutput output;
    if (beginOpenGlOutput(&g, output, glWindow, RGB(0, 0, 0))) {
        double glRate = rate(20, [&] {
            for (int k = 0; k < 20; ++k) figure(&g);
            glFinish();
        });
        endOpenGlOutput(&g, output);
        row("figures through OpenGL (vs the same through GDI)", glRate, gdiRate);
    } else {
        std::printf("figures through OpenGL: no OpenGL context on this display\n");
    }
    output.close();
    DestroyWindow(glWindow);
    DestroyWindow(window);
    return 0;
}
