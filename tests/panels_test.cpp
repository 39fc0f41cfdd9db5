// Panels in real windows under Xvfb: the strip layout inside a view (two panels, a panel that
// would leave nothing, a hidden panel keeping its strip, sizes out of range), raised and sunken
// borders by their pixels, and docked panels on a frame following its size and giving their strip
// back when they go.
#include "runtime_fixture.h"

#include "drawing.h"
#include "panel_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// The window rectangle in its parent's client coordinates.
RECT placeOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class PanelsTest : public RuntimeWindowTest {
  protected:
    // Sizes the frame so that the view's client area is w x h.
    void viewClient(int w, int h) {
        RECT r{0, 0, w, h};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(frame->m_hWnd, GWL_STYLE)),
                           GetMenu(frame->m_hWnd) != nullptr, 0);
        SetWindowPos(frame->m_hWnd, nullptr, 20, 20, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER);
        pumpPending();
        RECT client;
        view->GetClientRect(&client);
        ASSERT_EQ(client.right, w);
        ASSERT_EQ(client.bottom, h);
    }
    std::unique_ptr<CPanelBar> panel(int32_t key, int32_t size, int32_t style,
                                     ScreenWindow* parent = nullptr) {
        auto p = std::make_unique<CPanelBar>();
        EXPECT_EQ(CreatePanel(p.get(), parent ? parent : &view->screen, 0, key, size, style), 1);
        pumpPending();
        return p;
    }
    void expectArea(int left, int bottom, int right, int top) {
        const DrawSurface& s = view->screen.surface;
        EXPECT_EQ(s.left, left);
        EXPECT_EQ(s.bottom, bottom);
        EXPECT_EQ(s.right, right);
        EXPECT_EQ(s.top, top);
    }
};

TEST_F(PanelsTest, TwoPanelsTakeTheirStripsAndTheViewKeepsTheRest) {
    viewClient(400, 300);
    auto left = panel(2, 50, kPanelLeft); // created first, placed second: keys give the order
    auto top = panel(1, 20, kPanelTop);
    RECT t = placeOf(top->m_hWnd);
    RECT l = placeOf(left->m_hWnd);
    // The strips are the windows without their one-pixel border.
    EXPECT_EQ(t.left + 1, 0);
    EXPECT_EQ(t.top + 1, 0);
    EXPECT_EQ(t.right - 2, 400);
    EXPECT_EQ(t.bottom - 2, 20);
    EXPECT_EQ(l.left + 1, 0);
    EXPECT_EQ(l.top + 1, 20);
    EXPECT_EQ(l.right - 2, 50);
    EXPECT_EQ(l.bottom - 2, 300);
    expectArea(50, 0, 399, 279);
    // The panels' own surfaces: their strip's size.
    EXPECT_EQ(top->screen.surface.right, 400);
    EXPECT_EQ(top->screen.surface.top, 20);

    // A panel that would leave nothing is put away; the view keeps its area.
    auto huge = panel(3, 500, kPanelTop);
    RECT h = placeOf(huge->m_hWnd);
    EXPECT_EQ(h.right - h.left, 0);
    EXPECT_EQ(h.bottom - h.top, 0);
    expectArea(50, 0, 399, 279);

    // Hiding a panel keeps its strip, also through a resize.
    EXPECT_EQ(ShowPanel(top.get(), 0, 1), 1);
    EXPECT_EQ(ShowPanel(top.get(), 0, 1), 0);
    viewClient(420, 310);
    expectArea(50, 0, 419, 289);
    EXPECT_EQ(placeOf(top->m_hWnd).right - 2, 420);

    // A panel that goes away gives its strip back.
    left.reset();
    viewClient(400, 300);
    expectArea(0, 0, 399, 279);
}

// Each side in its own place: the sides are numbered otherwise than the sub-areas'.
TEST_F(PanelsTest, EverySideOfAPanelTakesItsOwnStrip) {
    viewClient(400, 300);
    const struct {
        int32_t side;
        RECT strip;
        int areaLeft, areaBottom, areaRight, areaTop;
    } cases[] = {
        {kPanelLeft, {0, 0, 30, 300}, 30, 0, 399, 299},
        {kPanelRight, {370, 0, 400, 300}, 0, 0, 369, 299},
        {kPanelTop, {0, 0, 400, 30}, 0, 0, 399, 269},
        {kPanelBottom, {0, 270, 400, 300}, 0, 30, 399, 299},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        auto p = panel(1, 30, c.side);
        const RECT placed = placeOf(p->m_hWnd);
        const RECT border{c.strip.left - 1, c.strip.top - 1, c.strip.right + 2, c.strip.bottom + 2};
        EXPECT_TRUE(EqualRect(&placed, &border));
        expectArea(c.areaLeft, c.areaBottom, c.areaRight, c.areaTop);
    }
}

// A strip of negative thickness is refused; a thickness beyond any window is taken as 32767 and,
// leaving nothing of the view, puts the panel away without the layout's sums overflowing.
TEST_F(PanelsTest, NegativeSizesAreRefusedAndHugeOnesLeaveTheViewAsItWas) {
    viewClient(400, 300);
    for (const int32_t size : {-1, -20, INT32_MIN}) {
        for (ScreenWindow* parent : {&view->screen, &frame->screen}) {
            CPanelBar p;
            EXPECT_EQ(CreatePanel(&p, parent, 0, 1, size, kPanelTop), 0) << size;
            EXPECT_EQ(p.m_hWnd, nullptr) << size;
        }
    }
    expectArea(0, 0, 399, 299);
    auto left = panel(1, 50, kPanelLeft);
    for (const int32_t size : {32768, INT32_MAX}) {
        auto huge = panel(2, size, kPanelLeft);
        EXPECT_EQ(huge->size, 32767);
        RECT h = placeOf(huge->m_hWnd);
        EXPECT_EQ(h.right - h.left, 0) << size;
        expectArea(50, 0, 399, 299);
    }
}

struct FilledPanel : CPanelBar {
    void paintContent(DrawSurface* s, const RECT&) override {
        SetPen(s, -1, kPenModeCopy, RGB(0, 0, 255), 0);
        for (int y = s->bottom; y <= s->top + 5; ++y) DrawLine(s, s->left - 5, y, s->right + 5, y);
    }
};

TEST_F(PanelsTest, RaisedAndSunkenBordersAndContentInside) {
    viewClient(400, 300);
    FilledPanel raised, sunken;
    ASSERT_EQ(CreatePanel(&raised, &view->screen, 0, 1, 30, kPanelTop | kPanelRaised), 1);
    ASSERT_EQ(CreatePanel(&sunken, &view->screen, 0, 2, 30, kPanelTop | kPanelSunken), 1);
    pumpPending();
    raised.UpdateWindow();
    sunken.UpdateWindow();
    auto pixel = [](HWND w, int x, int y) {
        HDC dc = GetDC(w);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(w, dc);
        return c;
    };
    RECT c;
    GetClientRect(raised.m_hWnd, &c);
    // The client reaches one pixel beyond the strip on the right and at the bottom, where the
    // neighbours cover it: the inner ring of the bevel shows there.
    int r = c.right - 2, b = c.bottom - 2;
    EXPECT_EQ(pixel(raised.m_hWnd, 0, 0), GetColour(278)); // highlight top-left
    EXPECT_EQ(pixel(raised.m_hWnd, 1, 5), GetColour(278));
    EXPECT_EQ(pixel(raised.m_hWnd, r, b), GetColour(279)); // dark shadow bottom-right
    EXPECT_EQ(pixel(raised.m_hWnd, r, 5), GetColour(279));
    EXPECT_EQ(pixel(sunken.m_hWnd, 0, 0), GetColour(279));
    EXPECT_EQ(pixel(sunken.m_hWnd, r, b), GetColour(278));
    // The content is clipped to the inside of the bevel.
    EXPECT_EQ(pixel(raised.m_hWnd, 10, 10), RGB(0, 0, 255));
    EXPECT_EQ(pixel(raised.m_hWnd, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(pixel(raised.m_hWnd, 1, 10), GetColour(278));
}

TEST_F(PanelsTest, DockedPanelsFollowTheFrame) {
    CPanelBar top, left;
    ASSERT_EQ(CreatePanel(&top, &frame->screen, 0, 1, 30, kPanelTop), 1);
    ASSERT_EQ(CreatePanel(&left, &frame->screen, 0, 2, 40, kPanelLeft), 1);
    EXPECT_EQ(top.docked, 1);
    EXPECT_EQ(GetDlgCtrlID(top.m_hWnd), static_cast<int>(kPanelDockedId));
    EXPECT_EQ(top.CalcFixedLayout(TRUE, TRUE).cx, 32767);
    EXPECT_EQ(left.CalcFixedLayout(TRUE, FALSE).cy, 32767);
    EXPECT_EQ(left.CalcFixedLayout(FALSE, FALSE).cy, 40);
    for (int width : {600, 450}) {
        SetWindowPos(frame->m_hWnd, nullptr, 0, 0, width, 400, SWP_NOMOVE | SWP_NOZORDER);
        pumpPending();
        RECT client;
        frame->GetClientRect(&client);
        RECT t = placeOf(top.m_hWnd), l = placeOf(left.m_hWnd), v = placeOf(view->m_hWnd);
        EXPECT_EQ(t.left, 0);
        EXPECT_EQ(t.right, client.right);
        EXPECT_EQ(t.bottom - t.top, 30);
        EXPECT_EQ(l.top, 30);
        EXPECT_EQ(l.bottom, client.bottom);
        EXPECT_EQ(l.right - l.left, 40);
        EXPECT_EQ(v.left, 40);
        EXPECT_EQ(v.top, 30);
        EXPECT_EQ(v.right, client.right);
    }
    // Dragged to the right side, the left panel docks there.
    RECT client;
    frame->GetClientRect(&client);
    POINT nearRight{client.right - 5, client.bottom / 2};
    EXPECT_EQ(left.dockBarNearest(nearRight), AFX_IDW_DOCKBAR_RIGHT);
    left.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 50));
    POINT inPanel = nearRight;
    MapWindowPoints(frame->m_hWnd, left.m_hWnd, &inPanel, 1);
    left.SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(inPanel.x, inPanel.y));
    pumpPending();
    RECT l = placeOf(left.m_hWnd);
    EXPECT_EQ(l.right, client.right);
    EXPECT_EQ(placeOf(view->m_hWnd).left, 0);
    // A docked panel that goes away gives its strip back at once, not at the next resize.
    left.DestroyWindow();
    pumpPending();
    EXPECT_EQ(placeOf(view->m_hWnd).right, client.right);
    EXPECT_EQ(placeOf(view->m_hWnd).top, 30);
}

} // namespace
