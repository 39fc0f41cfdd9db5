// Drawing primitives in real windows under Xvfb, checked by their pixels: the world mapping, line
// clipping with and without width, small circles and their segment counts, full circles, arcs
// with angles of any size, an ellipse around the window, XOR twice, wide polylines without gaps,
// frames and clipping; and the OpenGL path against the GDI path for the same figure.
#include "runtime_fixture.h"

#include "drawing.h"
#include "drawing_gl.h"
#include "text_output.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr double kPi = 3.141592653589793;

class DrawingTest : public RuntimeWindowTest {
  protected:
    void SetUp() override {
        RuntimeWindowTest::SetUp();
        // A view of at least 640 x 480; the surface's area is the 640 x 480 rectangle at its
        // bottom left with the built-in world window.
        ::SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 760, 640, SWP_SHOWWINDOW);
        pumpPending();
        s = surface();
        updateScreenSize(view->screen, nullptr);
        BeginOutput(s);
        s->left = 0;
        s->bottom = 0;
        s->right = 639;
        s->top = 479;
        SetWorldWindow(s, 0, 0, 214, 160);
        clear();
        SetPen(s, -1, kPenModeCopy, kRed, 0);
        SetPenStyle(s, 0);
    }
    void TearDown() override {
        EndOutput(s);
        RuntimeWindowTest::TearDown();
    }

    void clear() {
        RECT client;
        view->GetClientRect(&client);
        HBRUSH black = CreateSolidBrush(kBlack);
        FillRect(s->state->dc->m_hDC, &client, black);
        DeleteObject(black);
    }
    // Pixel at surface coordinates (y upwards).
    COLORREF at(int x, int y) { return GetPixel(s->state->dc->m_hDC, x, s->state->yMax - y); }
    bool lit(int x, int y) { return at(x, y) != kBlack; }
    int litIn(int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += lit(x, y) ? 1 : 0;
        return n;
    }

    DrawSurface* s = nullptr;
};

TEST(WorldMapping, BuiltInMappingPoints) {
    WorldMapping m;
    // Read at run time: with constants the compiler would fold the answer with its own arithmetic
    // and not the program's (wider x87 intermediates put the top corner at 478).
    volatile double right = 214, top = 160, origin = 0;
    EXPECT_EQ(worldToPixel(m, right, top).x, 639);
    EXPECT_EQ(worldToPixel(m, right, top).y, 479);
    EXPECT_EQ(worldToPixel(m, origin, origin).x, 0);
    EXPECT_EQ(worldToPixel(m, origin, origin).y, 0);
    WorldMapping set;
    setWorldWindow(set, 0, 0, 639, 479, 0, 0, 214, 160);
    EXPECT_DOUBLE_EQ(set.xScale, m.xScale);
    EXPECT_DOUBLE_EQ(set.yOffset, 0.0);
    EXPECT_DOUBLE_EQ(set.centreX, 107.0);
}

TEST_F(DrawingTest, LinesAreClippedToTheAreaShrunkByTheHalfWidth) {
    EXPECT_TRUE(DrawLine(s, -100, 10, 700, 10));
    EXPECT_TRUE(lit(0, 10));
    EXPECT_TRUE(lit(639, 10));
    EXPECT_FALSE(lit(640, 10));
    EXPECT_EQ(litIn(0, 10, 639, 10), 640);
    clear();
    SetPenWidth(s, 2);
    EXPECT_TRUE(DrawLine(s, -100, 10, 700, 10));
    EXPECT_FALSE(lit(1, 10));
    EXPECT_TRUE(lit(2, 10));
    EXPECT_TRUE(lit(637, 10));
    EXPECT_FALSE(lit(638, 10));
    EXPECT_EQ(litIn(2, 8, 637, 12), 636 * 5);
    EXPECT_EQ(litIn(0, 7, 639, 7) + litIn(0, 13, 639, 13), 0);
    // Wholly outside: dropped.
    EXPECT_FALSE(DrawLine(s, -50, -50, -10, 300));
    EXPECT_FALSE(DrawLine(s, 700, 500, 800, 600));
}

TEST_F(DrawingTest, SmallCirclesTakeTheirStepAndTinyOnesArePoints) {
    DrawCircleArc(s, 50, 50, 1.0, 0, 0); // about 3 pixels: step 60
    EXPECT_EQ(arcPointBuffer().count, 9);
    PixelPoint c = worldToPixel(s->world, 50, 50);
    EXPECT_GT(litIn(c.x - 4, c.y - 4, c.x + 4, c.y + 4), 8);
    clear();
    PixelPoint d = worldToPixel(s->world, 100, 100);
    DrawCircleArc(s, 100, 100, 0.1, 0, kPi);
    EXPECT_EQ(litIn(d.x - 3, d.y - 3, d.x + 3, d.y + 3), 1);
    EXPECT_TRUE(lit(d.x, d.y));
    EXPECT_EQ(arcStep(0.4), 0);
    EXPECT_EQ(arcStep(2.4), 120);
    EXPECT_EQ(arcStep(150), 10);
    EXPECT_EQ(arcStep(4001), 1);
}

TEST_F(DrawingTest, EqualAnglesDrawAFullCircle) {
    DrawCircleArc(s, 107, 80, 20, 0, 0);
    PixelPoint c = worldToPixel(s->world, 107, 80);
    int r = static_cast<int>(20 * s->world.xScale);
    // Something in each quadrant, nothing in the middle.
    EXPECT_GT(litIn(c.x + 1, c.y + 1, c.x + r + 2, c.y + r + 2), 10);
    EXPECT_GT(litIn(c.x - r - 2, c.y + 1, c.x - 1, c.y + r + 2), 10);
    EXPECT_GT(litIn(c.x - r - 2, c.y - r - 2, c.x - 1, c.y - 1), 10);
    EXPECT_GT(litIn(c.x + 1, c.y - r - 2, c.x + r + 2, c.y - 1), 10);
    EXPECT_EQ(litIn(c.x - 10, c.y - 10, c.x + 10, c.y + 10), 0);
    // A half circle only above its centre.
    clear();
    DrawCircleArc(s, 107, 80, 20, 0, kPi);
    EXPECT_GT(litIn(c.x - r - 2, c.y + 2, c.x + r + 2, c.y + r + 2), 40);
    EXPECT_EQ(litIn(c.x - r - 2, c.y - r - 2, c.x + r + 2, c.y - 2), 0);
}

TEST_F(DrawingTest, AnglesOfAnySizeDrawAsWithinOneTurnAndNonNumbersDrawNothing) {
    for (const double bad : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        DrawCircleArc(s, 107, 80, 20, 0, bad);
        DrawCircleArc(s, 0, 80, 30, bad, 1);       // across the window's side
        DrawCircleArc(s, 100, 100, 0.1, bad, bad); // small enough to be a point
        DrawEllipseArc(s, 107, 80, 60, 30, 0.5, 0, bad);
    }
    EXPECT_EQ(litIn(0, 0, 639, 479), 0);
    // The upper half, ten million turns on.
    const double turns = 2 * kPi * 1e7;
    DrawCircleArc(s, 107, 80, 20, turns, turns + kPi);
    PixelPoint c = worldToPixel(s->world, 107, 80);
    int r = static_cast<int>(20 * s->world.xScale);
    EXPECT_GT(litIn(c.x - r - 2, c.y + 2, c.x + r + 2, c.y + r + 2), 40);
    EXPECT_EQ(litIn(c.x - r - 2, c.y - r - 2, c.x + r + 2, c.y - 2), 0);
}

TEST_F(DrawingTest, CirclesCutByTheWorldWindowKeepTheirInsidePart) {
    SetWorldWindow(s, 0, 0, 214, 160);
    DrawCircleArc(s, 0, 80, 30, 0, 0); // half of it lies left of the window
    PixelPoint c = worldToPixel(s->world, 0, 80);
    int r = static_cast<int>(30 * s->world.xScale);
    EXPECT_TRUE(lit(r, c.y) || lit(r - 1, c.y) || lit(r + 1, c.y));
    EXPECT_GT(litIn(0, c.y + 1, r + 2, c.y + r + 2), 20);
    EXPECT_GT(litIn(0, c.y - r - 2, r + 2, c.y - 1), 20);
}

TEST_F(DrawingTest, AnEllipseAroundTheWorldWindowDrawsNothing) {
    DrawEllipseArc(s, 107, 80, 400, 300, 0.3, 0, 0);
    EXPECT_EQ(litIn(0, 0, 639, 479), 0);
    DrawEllipseArc(s, 107, 80, 60, 30, 0.5, 0, 0);
    EXPECT_GT(litIn(0, 0, 639, 479), 100);
}

TEST_F(DrawingTest, XorTwiceRestoresThePicture) {
    SetPen(s, -1, kPenModeCopy, RGB(0, 128, 255), 0);
    for (int y = 100; y < 140; y += 3) DrawLine(s, 50, y, 300, y);
    std::vector<COLORREF> before;
    for (int y = 90; y < 150; ++y)
        for (int x = 40; x < 320; x += 2) before.push_back(at(x, y));
    s->xorKey = RGB(0, 0, 0);
    SetPen(s, -1, kPenModeXor, RGB(255, 255, 0), 1);
    DrawLine(s, 40, 90, 310, 145);
    EXPECT_NE(at(40 + 135, 90 + 27), before[0]); // the line changed pixels ...
    DrawLine(s, 40, 90, 310, 145);
    std::vector<COLORREF> after;
    for (int y = 90; y < 150; ++y)
        for (int x = 40; x < 320; x += 2) after.push_back(at(x, y));
    EXPECT_EQ(before, after); // ... and the second line put them back
}

TEST_F(DrawingTest, WidePolylinesShowNoGapsAtTheirJoins) {
    const double path[] = {20, 20, 120, 20, 120, 90, 40, 90, 40, 40, 20, 20};
    SetPenWidth(s, 3);
    drawWorldPolyline(s, path, 6);
    // The right-angled joins are filled out to the corner (the diagonal's joins are checked on
    // their centre line below).
    for (int i = 1; i <= 3; ++i) {
        PixelPoint v = worldToPixel(s->world, path[2 * i], path[2 * i + 1]);
        EXPECT_EQ(litIn(v.x - 3, v.y - 3, v.x + 3, v.y + 3), 49) << "join " << i;
    }
    // Every centre-line pixel of every segment is drawn.
    for (int i = 0; i + 1 < 6; ++i) {
        PixelPoint a = worldToPixel(s->world, path[2 * i], path[2 * i + 1]);
        PixelPoint b = worldToPixel(s->world, path[2 * i + 2], path[2 * i + 3]);
        int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        for (int k = 0; k <= n; ++k) {
            int x = a.x + (b.x - a.x) * k / n, y = a.y + (b.y - a.y) * k / n;
            ASSERT_TRUE(lit(x, y)) << "segment " << i << " at " << x << "," << y;
        }
    }
}

TEST_F(DrawingTest, FramesTakeTwoColoursAndClippingKeepsToTheArea) {
    ReloadSystemColours();
    const PixelRect r{100, 50, 200, 150};
    DrawFrame(s, r, kPenModeCopy, 12, 10);
    EXPECT_EQ(at(200, 100), GetColour(12)); // right edge: colour one
    EXPECT_EQ(at(150, 50), GetColour(12));  // bottom edge
    EXPECT_EQ(at(100, 100), GetColour(10)); // left edge: colour two
    EXPECT_EQ(at(150, 150), GetColour(10)); // top edge
    EXPECT_FALSE(lit(150, 100));

    clear();
    s->left = 10;
    s->bottom = 10;
    s->right = 109;
    s->top = 59;
    ClipToArea(s);
    RECT client;
    view->GetClientRect(&client);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(s->state->dc->m_hDC, &client, red);
    DeleteObject(red);
    unclipArea(s);
    EXPECT_EQ(litIn(0, 0, 200, 120), 100 * 50);
    EXPECT_TRUE(lit(10, 10));
    EXPECT_TRUE(lit(109, 59));
    EXPECT_FALSE(lit(110, 59));
    EXPECT_FALSE(lit(10, 60));
}

TEST_F(DrawingTest, SubAreasTakeStripsOfTheParent) {
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 0, 0},
                               view, 77));
    DrawSurface area;
    SurfaceState areaState;
    area.state = &areaState;
    RECT parent{0, 0, 400, 300};
    EXPECT_TRUE(placeSubArea(&child, &area, kSubareaTop, 40, parent));
    RECT placed{};
    GetWindowRect(child.m_hWnd, &placed);
    MapWindowPoints(nullptr, view->m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, -1);
    EXPECT_EQ(placed.top, -1);
    EXPECT_EQ(placed.right, 402); // one pixel more on the left and top, three in width and height
    EXPECT_EQ(placed.bottom, 42);
    EXPECT_EQ(parent.top, 40);
    EXPECT_EQ(parent.bottom, 300);
    EXPECT_EQ(area.right, 400);
    EXPECT_EQ(area.top, 40);
    EXPECT_EQ(areaState.yMax, 40);
    // A strip that would leave nothing: the window goes to an empty rectangle, the parent stays.
    EXPECT_FALSE(placeSubArea(&child, &area, kSubareaLeft, 500, parent));
    GetWindowRect(child.m_hWnd, &placed);
    EXPECT_EQ(placed.right - placed.left, 0);
    EXPECT_EQ(parent.left, 0);
    EXPECT_EQ(parent.top, 40);
    child.DestroyWindow();
}

// Each side in its own place: the sides are numbered otherwise than the panels'.
TEST_F(DrawingTest, EverySideOfASubAreaTakesItsOwnStrip) {
    const struct {
        int side;
        RECT strip, rest;
    } cases[] = {
        {kSubareaLeft, {0, 0, 40, 300}, {40, 0, 400, 300}},
        {kSubareaRight, {360, 0, 400, 300}, {0, 0, 360, 300}},
        {kSubareaBottom, {0, 260, 400, 300}, {0, 0, 400, 260}},
        {kSubareaTop, {0, 0, 400, 40}, {0, 40, 400, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        CWnd child;
        ASSERT_TRUE(child.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                   RECT{0, 0, 0, 0}, view, 77));
        DrawSurface area;
        SurfaceState areaState;
        area.state = &areaState;
        RECT parent{0, 0, 400, 300};
        EXPECT_TRUE(placeSubArea(&child, &area, c.side, 40, parent));
        RECT placed{};
        GetWindowRect(child.m_hWnd, &placed);
        MapWindowPoints(nullptr, view->m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
        const RECT border{c.strip.left - 1, c.strip.top - 1, c.strip.right + 2, c.strip.bottom + 2};
        EXPECT_TRUE(EqualRect(&placed, &border));
        EXPECT_TRUE(EqualRect(&parent, &c.rest));
        child.DestroyWindow();
    }
}

// The figure both paths draw: lines of several widths, circles, an ellipse, a polyline.
void drawFigure(DrawSurface* s) {
    SetPen(s, -1, kPenModeCopy, RGB(255, 255, 255), 0);
    DrawLine(s, 20, 20, 300, 200);
    DrawLine(s, 20, 220, 300, 220);
    DrawCircleArc(s, 60, 40, 15, 0, 0);
    DrawCircleArc(s, 150, 100, 40, 0.3, 2.5);
    DrawEllipseArc(s, 120, 50, 30, 12, 0.4, 0, 0);
    const double zig[] = {10, 120, 40, 140, 70, 120, 100, 140, 130, 120};
    drawWorldPolyline(s, zig, 5);
}

LRESULT CALLBACK plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}

constexpr int kGlWidth = 400, kGlHeight = 300;

// A plain visible popup window of kGlWidth x kGlHeight at (x, 0) with its messages pumped.
HWND plainWindow(int x) {
    WNDCLASSW wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = plainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DrawingTestGl";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, L"DrawingTestGl", L"", WS_POPUP | WS_VISIBLE, x, 0, kGlWidth,
                             kGlHeight, nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg;
    for (int i = 0; i < 200 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        DispatchMessageW(&msg);
    return w;
}

// A surface over the whole window with the world window (0, 0) to (200, 150).
void setUpWindowSurface(DrawSurface& s, SurfaceState& st) {
    s.state = &st;
    st.yMax = kGlHeight - 1;
    s.left = 0;
    s.bottom = 0;
    s.right = kGlWidth - 1;
    s.top = kGlHeight - 1;
    SetWorldWindow(&s, 0, 0, 200, 150);
}

// What OpenGL drew, by surface pixel (row 0 at the bottom).
std::vector<bool> readGlPixels() {
    glFinish();
    std::vector<unsigned char> rgba(kGlWidth * kGlHeight * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kGlWidth, kGlHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<bool> lit(kGlWidth * kGlHeight);
    for (int i = 0; i < kGlWidth * kGlHeight; ++i) {
        const unsigned char* p = &rgba[i * 4];
        lit[i] = p[0] + p[1] + p[2] > 0;
    }
    return lit;
}

TEST(OpenGlDrawing, SameFigureAsGdiWithinOnePixel) {
    constexpr int kW = kGlWidth, kH = kGlHeight;
    HWND gdiWindow = plainWindow(0);
    HWND glWindow = plainWindow(500);
    ASSERT_TRUE(gdiWindow && glWindow);

    setOutputAvailable(true);
    DrawSurface gdi;
    SurfaceState gdiState;
    setUpWindowSurface(gdi, gdiState);
    HDC dc = GetDC(gdiWindow);
    CDC cdc;
    cdc.Attach(dc);
    gdiState.dc = &cdc;
    gdiState.flags = kSurfaceDcFromOutside;
    BeginOutput(&gdi);
    RECT all{0, 0, kW, kH};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    drawFigure(&gdi);
    std::vector<bool> gdiLit(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) gdiLit[y * kW + x] = GetPixel(dc, x, y) != kBlack;
    EndOutput(&gdi);
    cdc.Detach();
    ReleaseDC(gdiWindow, dc);

    DrawSurface gl;
    SurfaceState glState;
    setUpWindowSurface(gl, glState);
    OpenGlOutput output;
    ASSERT_TRUE(beginOpenGlOutput(&gl, output, glWindow, kBlack));
    drawFigure(&gl);
    EXPECT_TRUE(gl.drawFlags & kDrawnWithOpenGl);
    const std::vector<bool> drawn = readGlPixels();
    endOpenGlOutput(&gl, output);
    std::vector<bool> glLit(kW * kH);
    for (int row = 0; row < kH; ++row)
        for (int x = 0; x < kW; ++x) glLit[(kH - 1 - row) * kW + x] = drawn[row * kW + x];
    auto closeTo = [&](const std::vector<bool>& set, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int xx = x + dx, yy = y + dy;
                if (xx >= 0 && yy >= 0 && xx < kW && yy < kH && set[yy * kW + xx]) return true;
            }
        return false;
    };
    int gdiCount = 0, gdiMatched = 0, glCount = 0, glMatched = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (gdiLit[y * kW + x]) {
                ++gdiCount;
                gdiMatched += closeTo(glLit, x, y) ? 1 : 0;
            }
            if (glLit[y * kW + x]) {
                ++glCount;
                glMatched += closeTo(gdiLit, x, y) ? 1 : 0;
            }
        }
    EXPECT_GT(gdiCount, 500);
    EXPECT_GT(glCount, 500);
    EXPECT_GE(gdiMatched * 100, gdiCount * 97) << gdiMatched << " of " << gdiCount;
    EXPECT_GE(glMatched * 100, glCount * 97) << glMatched << " of " << glCount;
    output.close();
    DestroyWindow(gdiWindow);
    DestroyWindow(glWindow);
}

// Lines towards world points far beyond 32-bit pixels keep their direction, as on GDI.
TEST(OpenGlDrawing, LinesToFarAwayPointsKeepTheirDirection) {
    HWND window = plainWindow(500);
    ASSERT_TRUE(window);
    DrawSurface gl;
    SurfaceState state;
    setUpWindowSurface(gl, state);
    setOutputAvailable(true);
    OpenGlOutput output;
    ASSERT_TRUE(beginOpenGlOutput(&gl, output, window, kBlack));
    SetPen(&gl, -1, kPenModeCopy, RGB(255, 255, 255), 0);
    const struct {
        double toX, y; // from (100, y) to (toX, y)
    } lines[] = {{1e12, 100}, {-1e12, 50}, {1e300, 25}};
    for (const auto& l : lines) {
        const double xy[] = {100, l.y, l.toX, l.y};
        drawWorldPolyline(&gl, xy, 2);
    }
    const std::vector<bool> lit = readGlPixels();
    endOpenGlOutput(&gl, output);
    output.close();
    DestroyWindow(window);
    const PixelPoint from = worldToPixel(gl.world, 100, 0);
    for (const auto& l : lines) {
        const int row = worldToPixel(gl.world, 0, l.y).y;
        int towards = 0, away = 0;
        for (int x = 0; x < kGlWidth; ++x) {
            if (!lit[row * kGlWidth + x] || std::abs(x - from.x) < 2) continue;
            ((x > from.x) == (l.toX > 100) ? towards : away) += 1;
        }
        EXPECT_GT(towards, kGlWidth / 2 - 4) << l.toX;
        EXPECT_EQ(away, 0) << l.toX;
    }
}

} // namespace
