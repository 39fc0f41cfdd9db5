// The runtime's pure pieces, without a window: the event ring, the cell geometry, the key table
// and stored window positions. Built for Windows (run under Wine) and natively with sanitizers.
#include "cell_geometry.h"
#include "event_ring.h"
#include "key_table.h"
#include "window_position.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

Event keyEvent(int code, ScreenWindow* screen) {
    Event e;
    e.type = kEventKey;
    e.code = code;
    e.screen = screen;
    return e;
}

} // namespace

TEST(CellGeometry, CellsAndPixelsBothWays) {
    // A 640 x 480 client area with an 8 x 16 cell.
    CellFrame f{0, 0, 639, 479, 479, 8, 16};
    // Positive cells multiply out: column 2 is x 2 * 8 = 16 and row 3 is y 3 * 16 = 48. Negative
    // ones count back from the far edge, but not alike: column -1 starts at 639 - 8 = 631, row -1
    // at 480 - 16 = 464.
    struct Case {
        int32_t column, row, x, y;
    } cases[] = {
        {0, 0, 0, 0}, {2, 3, 16, 48}, {-1, 0, 631, 0}, {0, -1, 0, 464}, {-2, -2, 623, 448}};
    for (const Case& c : cases) {
        CellPixel p = cellToPixel(f, c.column, c.row);
        EXPECT_EQ(p.x, c.x) << c.column;
        EXPECT_EQ(p.y, c.y) << c.row;
    }
    // A pixel inside a cell rounds down: 33 / 8 gives 4 and 50 / 16 gives 3.
    CellPixel cell = pixelToCell(f, 33, 50);
    EXPECT_EQ(cell.x, 4);
    EXPECT_EQ(cell.y, 3);
}

TEST(EventRingTest, HoldsSixtyThreeAndRefusesTheNext) {
    EventRing ring;
    for (int i = 0; i < 63; ++i) ASSERT_TRUE(ring.append(keyEvent(i, nullptr))) << i;
    EXPECT_TRUE(ring.full());
    EXPECT_FALSE(ring.append(keyEvent(99, nullptr)));
    EXPECT_FALSE(ring.pushFront(keyEvent(99, nullptr)));
    EXPECT_EQ(ring.size(), 63);
    Event e;
    // Taking the events out in the order 0 to 62 also shows that the two refused events with code
    // 99 left no trace at either end.
    for (int i = 0; i < 63; ++i) {
        ASSERT_TRUE(ring.take(e));
        EXPECT_EQ(e.code, i);
    }
    EXPECT_FALSE(ring.take(e));
}

TEST(EventRingTest, ScanDropsCancelledEventsAtBothEnds) {
    EventRing ring;
    for (int i = 0; i < 5; ++i) ring.append(keyEvent(i, nullptr));
    setDeliveryState(ring.at(0), kDeliveryCancelled);
    setDeliveryState(ring.at(2), kDeliveryCancelled);
    setDeliveryState(ring.at(4), kDeliveryCancelled);
    std::vector<int> seen;
    EXPECT_EQ(ring.scan([&](Event& e) {
        seen.push_back(e.code);
        return 0;
    }),
              0);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3})) << "the cancelled one in the middle is visited";
    EXPECT_EQ(ring.size(), 3);
}

TEST(KeyTable, CodesPerModifier) {
    // Virtual keys by number: F5 0x74, F1 0x70, Up 0x26, Tab 0x09, Clear 0x0C, F12 0x7B, 'A'.
    const struct {
        unsigned key;
        int modifier;
        int32_t code;
    } cases[] = {{0x74, 0, 319}, {0x70, 2, 350}, {0x26, 1, 56}, {0x09, 3, 256}, {0x0C, 0, 256},
                 {0x0C, 1, 53},  {0x7B, 2, 394}, {0x2E, 1, 46}, {0x41, 0, 0}};
    // The code depends on the pair: Clear gives 256 with modifier 0 but 53 with modifier 1. The
    // key 'A' yields 0.
    for (const auto& c : cases) {
        EXPECT_EQ(keyCodeForVirtualKey(c.key, c.modifier), c.code) << c.key << "/" << c.modifier;
    }
}

TEST(WindowPositionText, ParseFormatAndWorkArea) {
    WindowPosition p;
    EXPECT_TRUE(parseWindowPosition(L"1 100 50 800 600", p));
    EXPECT_EQ(p.state, 2);
    EXPECT_EQ(p.left, 100);
    EXPECT_EQ(p.height, 600);
    EXPECT_TRUE(parseWindowPosition(L"0 -5 7 300 200", p));
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(p.left, -5);
    EXPECT_FALSE(parseWindowPosition(L"1 100 50 800", p)) << "four numbers are not a position";
    EXPECT_EQ(p.state, 2);
    EXPECT_EQ(p.left, INT_MIN);
    EXPECT_FALSE(parseWindowPosition(L"", p));

    wchar_t text[64];
    formatWindowPosition({true, kShownMinimised, 10, 20, 300, 200}, text, 64);
    EXPECT_STREQ(text, L"0 10 20 300 200") << "minimised is stored as not maximised";
    formatWindowPosition({true, kShownMaximised, -10, 20, 300, 200}, text, 64);
    EXPECT_STREQ(text, L"1 -10 20 300 200");

    const WorkArea work{0, 0, 1920, 1040};
    const struct {
        int32_t left, top, width, expectedLeft, expectedTop;
    } cases[] = {{5000, -300, 800, 1840, 0},
                 {-2000, 100, 800, -720, 100},
                 {100, 5000, 800, 100, 1020},
                 {-720, 0, 800, -720, 0},
                 {1840, 1020, 800, 1840, 1020}};
    for (const auto& c : cases) {
        WindowPosition w{false, kShownNormal, c.left, c.top, c.width, 600};
        keepOnWorkArea(w, work);
        EXPECT_EQ(w.left, c.expectedLeft) << c.left;
        EXPECT_EQ(w.top, c.expectedTop) << c.top;
    }
}
