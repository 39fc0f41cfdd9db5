// The pure pieces of drawing and text menus, without a window: segment clipping, the arc step
// table and the arc walk's point counts, circle pieces inside the world window, ellipses around
// it, strips cut from a rectangle, and the menu grammar with a recording menu maker. Built for
// Windows (run under Wine) and natively under sanitizers.
#include "arc_geometry.h"
#include "line_clip.h"
#include "menu_grammar.h"
#include "strip_layout.h"
#include "world_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

TEST(LineClip, CasesOfTheArea) {
    const ClipRect area{0, 0, 639, 479};
    const ClipRect narrowed{2, 2, 637, 477};
    struct Case {
        ClipRect r;
        int32_t x1, y1, x2, y2;
        bool kept;
        int32_t ex1, ey1, ex2, ey2;
    } cases[] = {
        {area, -100, 10, 700, 10, true, 0, 10, 639, 10},
        {narrowed, -100, 10, 700, 10, true, 2, 10, 637, 10},
        {area, 10, -50, 10, 1000, true, 10, 0, 10, 479},
        {area, -10, -10, -5, 500, false, 0, 0, 0, 0},
        {area, 5, 5, 100, 100, true, 5, 5, 100, 100},
        {area, -100, -100, 700, 700, true, 0, 0, 479, 479},
    };
    for (const Case& c : cases) {
        int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(clipSegment(c.r, x1, y1, x2, y2), c.kept) << c.x1 << "," << c.y1;
        if (!c.kept) continue;
        EXPECT_EQ(x1, c.ex1);
        EXPECT_EQ(y1, c.ey1);
        EXPECT_EQ(x2, c.ex2);
        EXPECT_EQ(y2, c.ey2);
    }
}

TEST(ArcGeometry, StepsGridAndWalk) {
    const struct {
        double r;
        int step;
    } steps[] = {{0.4, 0},  {1, 120},  {2.5, 60},  {5.4, 60},  {10, 30},  {30, 24},
                 {70, 20},  {140, 12}, {220, 10},  {500, 8},   {1000, 6}, {2000, 4},
                 {4000, 2}, {4001, 1}, {-3.0, 60}, {100000, 1}};
    for (const auto& s : steps) EXPECT_EQ(arcStep(s.r), s.step) << s.r;
    for (int k = -480; k <= 960; k += 7) {
        EXPECT_NEAR(gridCos(k), std::cos(k * kPi / 240), 1e-12) << k;
        EXPECT_NEAR(gridSin(k), std::sin(k * kPi / 240), 1e-12) << k;
    }
    std::vector<std::pair<double, double>> points;
    auto sink = [](double x, double y, void* data) {
        static_cast<std::vector<std::pair<double, double>>*>(data)->push_back({x, y});
    };
    ArcShape circle{0, 0, 1, 1, 0};
    // A full turn at step 60: the exact start, seven grid points, the exact end (8 segments).
    EXPECT_EQ(walkArc(circle, 0, 0, 60, true, sink, &points), 9);
    EXPECT_NEAR(points.front().first, points.back().first, 1e-12);
    EXPECT_NEAR(points[2].second, 1.0, 1e-12); // 120 steps: straight up
    points.clear();
    // A quarter from 0.1 rad, counter-clockwise and clockwise.
    EXPECT_EQ(walkArc(circle, 0.1, 0.1 + kPi / 2, 30, false, sink, &points), 6);
    EXPECT_NEAR(points.back().first, std::cos(0.1 + kPi / 2), 1e-12);
    points.clear();
    EXPECT_EQ(walkArc(circle, 0.1, 0.1 - kPi / 2, -30, false, sink, &points), 6);
    EXPECT_LT(points[1].second, points[0].second); // going down first
}

// Angles of any size walk as the same angles within one turn, with the same few steps (the grid
// index of a large angle needs more than 32 bits); an angle that is no number or infinite draws
// nothing.
TEST(ArcGeometry, LargeAndNonFiniteAnglesWalkAsWithinOneTurn) {
    constexpr double kInf = HUGE_VAL;
    const double nan = std::nan("");
    struct Walk {
        int count = 0;
        double lastX = 0, lastY = 0;
    };
    auto sink = [](double x, double y, void* data) {
        auto& w = *static_cast<Walk*>(data);
        ++w.count, w.lastX = x, w.lastY = y;
    };
    auto walk = [&](double start, double end, int step, bool full) {
        Walk w;
        EXPECT_EQ(walkArc({0, 0, 1, 1, 0}, start, end, step, full, sink, &w), w.count);
        return w;
    };
    const struct {
        double start, end;
        int step;
        bool full;
    } cases[] = {
        {0, -1e11, 60, false},      {0, 1e11, 60, false},   {1e9, -1e9, -30, false},
        {3e7, 3e7, 1, true},        {-3e7, -3e7, -1, true}, {2.5e9, 2.5e9 + 1, 1, false},
        {1e15, 1e15 + 2, 2, false}, {0, 1e300, 8, false},   {-1e300, 1e300, -8, false},
    };
    for (const auto& c : cases) {
        const Walk big = walk(c.start, c.end, c.step, c.full);
        const Walk within =
            walk(std::fmod(c.start, kFullTurn), std::fmod(c.end, kFullTurn), c.step, c.full);
        EXPECT_EQ(big.count, within.count) << c.start << " to " << c.end;
        EXPECT_LE(big.count, kPointBufferSize);
        EXPECT_NEAR(big.lastX, within.lastX, 1e-6) << c.start << " to " << c.end;
        EXPECT_NEAR(big.lastY, within.lastY, 1e-6) << c.start << " to " << c.end;
    }
    WorldMapping m;
    ArcPiece pieces[kMaxArcPieces];
    for (const auto& c : cases) {
        if (c.full) continue;
        const bool clockwise = c.step < 0;
        const int n = circlePiecesInWindow(m, 0, 80, 30, clockwise, false, c.start, c.end, pieces);
        const double start = std::fmod(c.start, kFullTurn), end = std::fmod(c.end, kFullTurn);
        ArcPiece expected[kMaxArcPieces];
        ASSERT_EQ(n, circlePiecesInWindow(m, 0, 80, 30, clockwise, false, start, end, expected))
            << c.start << " to " << c.end;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(std::remainder(pieces[i].start - expected[i].start, kFullTurn), 0, 1e-6);
            EXPECT_NEAR(pieces[i].end - pieces[i].start, expected[i].end - expected[i].start, 1e-6);
        }
    }
    for (const double bad : {kInf, -kInf, nan}) {
        for (const bool full : {false, true}) {
            EXPECT_EQ(walk(0, bad, 60, full).count, 0) << bad;
            EXPECT_EQ(walk(bad, 1, -60, full).count, 0) << bad;
            EXPECT_EQ(circlePiecesInWindow(m, 0, 80, 30, false, full, 0, bad, pieces), 0) << bad;
            EXPECT_EQ(circlePiecesInWindow(m, 0, 80, 30, true, full, bad, 0, pieces), 0) << bad;
        }
    }
}

TEST(ArcGeometry, CirclePiecesAndEllipsesAroundTheWindow) {
    WorldMapping m; // window (0, 0) to (214, 160)
    ArcPiece pieces[kMaxArcPieces];
    // Inside: drawn whole; around the window: nothing; across the left side: the right half.
    EXPECT_EQ(circlePiecesInWindow(m, 100, 80, 10, false, true, 0, 0, pieces), -1);
    EXPECT_EQ(circlePiecesInWindow(m, 100, 80, 1000, false, true, 0, 0, pieces), 0);
    int n = circlePiecesInWindow(m, 0, 80, 30, false, true, 0, 0, pieces);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(pieces[0].start, -kPi / 2, 1e-9);
    EXPECT_NEAR(pieces[0].end, kPi / 2, 1e-9);
    // An arc that only partly overlaps the inside piece.
    n = circlePiecesInWindow(m, 0, 80, 30, false, false, 0, kPi, pieces);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(pieces[0].start, 0, 1e-9);
    EXPECT_NEAR(pieces[0].end, kPi / 2, 1e-9);
    EXPECT_TRUE(ellipseEnclosesWindow(m, {107, 80, 400, 300, 0.3}));
    EXPECT_FALSE(ellipseEnclosesWindow(m, {107, 80, 110, 100, 0.0})); // corners outside
    EXPECT_FALSE(ellipseEnclosesWindow(m, {107, 80, 60, 30, 0.5}));
}

TEST(StripLayout, PanelsOfTheLayoutAndAPanelThatLeavesNothing) {
    StripRect rest{0, 0, 400, 300};
    StripRect strip{};
    ASSERT_TRUE(cutStrip(StripSide::kTop, 20, rest, strip));
    EXPECT_EQ(strip.bottom, 20);
    EXPECT_EQ(strip.right, 400);
    ASSERT_TRUE(cutStrip(StripSide::kLeft, 50, rest, strip));
    EXPECT_EQ(strip.top, 20);
    EXPECT_EQ(strip.right, 50);
    EXPECT_EQ(strip.bottom, 300);
    EXPECT_EQ(rest.left, 50);
    EXPECT_EQ(rest.top, 20);
    EXPECT_FALSE(cutStrip(StripSide::kBottom, 280, rest, strip));
    EXPECT_TRUE(strip.empty());
    EXPECT_EQ(rest.bottom, 300);
}

// A menu maker that records what the grammar asks for.
struct Recorder {
    std::vector<std::wstring> lines;
    size_t next = 0;
    std::wstring log;
    int live = 0; // menus made and not destroyed or appended
};

MenuBuildOps recorderOps(Recorder& r) {
    MenuBuildOps ops;
    ops.context = &r;
    ops.readLine = [](void* c, wchar_t* b, int n) {
        auto& rec = *static_cast<Recorder*>(c);
        if (rec.next >= rec.lines.size()) return false;
        // A line longer than a read continues with the next read, as in a text file.
        std::wstring& line = rec.lines[rec.next];
        std::wstring part = line.substr(0, static_cast<size_t>(n));
        line.erase(0, part.size());
        if (line.empty()) ++rec.next;
        wcscpy(b, part.c_str());
        return true;
    };
    ops.createMenu = [](void* c, bool) -> void* {
        ++static_cast<Recorder*>(c)->live;
        return new int(0);
    };
    ops.destroyMenu = [](void* c, void* m) {
        --static_cast<Recorder*>(c)->live;
        delete static_cast<int*>(m);
    };
    ops.appendItem = [](void* c, void*, const wchar_t* caption, uint32_t id, uint32_t) {
        static_cast<Recorder*>(c)->log += std::wstring(caption) + L"=" + std::to_wstring(id) + L";";
        return true;
    };
    ops.appendSeparator = [](void* c, void*, uint32_t) {
        static_cast<Recorder*>(c)->log += L"-;";
        return true;
    };
    ops.appendPopup = [](void* c, void*, void* popup, const wchar_t* caption, uint32_t) {
        auto& rec = *static_cast<Recorder*>(c);
        rec.log += std::wstring(L"[") + caption + L"];";
        --rec.live; // owned by its parent now
        delete static_cast<int*>(popup);
        return true;
    };
    ops.resolveName = [](void*, const wchar_t* name) -> uint32_t {
        return std::wstring(name) == L"Known" ? 7u : 0u;
    };
    return ops;
}

TEST(MenuGrammar, TableOfDefinitions) {
    const struct {
        std::vector<std::wstring> lines;
        MenuBuildResult result;
        const wchar_t* log;
    } cases[] = {
        {{L"M MENU BEGIN END"}, kMenuBuildOk, L""},
        {{L"M MENU BEGIN MENUITEM \"a\\tb\", 0x3E9 MENUITEM \"c\" 017 END"},
         kMenuBuildOk,
         L"a\tb=1001;c=15;"},
        {{L"M MENU {", L"POPUP \"P\" { }", L"MENUITEM \"x\" \"Unknown\" \"help\"",
          L"MENUITEM \"y\" \"Known\" }"},
         kMenuBuildOk,
         L"y=7;"},
        {{L"M MENU BEGIN POPUP \"P\" BEGIN MENUITEM SEPARATOR END END"}, kMenuBuildOk, L"-;[P];"},
        {{L"M MENU BEGIN MENUITEM \"a\", 1"}, kMenuBuildEndOfFile, nullptr},
        {{L"M MENU BEGIN menuitem \"a\", 1 END"}, kMenuBuildUnexpected, nullptr},
        {{L"M MENU BEGIN MENUITEM \"a, 1 END"}, kMenuBuildOpenQuote, nullptr},
        {{L"M MENU POPUP"}, kMenuBuildNoBlock, nullptr},
        {{L"X MENU BEGIN END"}, kMenuBuildEndOfFile, nullptr},
        {{L"M MENU BEGIN POPUP \"A\" BEGIN MENUITEM \"a\", 1 POPUP 5 END END"},
         kMenuBuildUnexpected,
         nullptr},
        // 98 characters per read: a long line continues as the next.
        {{L"M MENU BEGIN MENUITEM \"" + std::wstring(60, L'x') + L"\", " + std::wstring(40, L' ') +
          L"12 END"},
         kMenuBuildOk,
         nullptr},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.lines = c.lines;
        MenuBuildOps ops = recorderOps(r);
        MenuBuildResult result;
        void* menu = buildMenuDefinition(ops, L"M", false, 0, &result);
        EXPECT_EQ(result, c.result) << c.lines[0].c_str();
        EXPECT_EQ(menu != nullptr, c.result == kMenuBuildOk);
        if (c.log) {
            EXPECT_EQ(r.log, c.log);
        }
        if (menu) ops.destroyMenu(&r, menu);
        EXPECT_EQ(r.live, 0) << "menus left over";
    }
}

// Popups nest 33 deep and no deeper; the deeper definition is whole and closed, so only the depth
// can refuse it, and it leaves no menu behind.
TEST(MenuGrammar, DeepNestingIsRefused) {
    const struct {
        int levels;
        MenuBuildResult result;
    } cases[] = {{33, kMenuBuildOk}, {34, kMenuBuildUnexpected}};
    for (const auto& c : cases) {
        Recorder r;
        r.lines = {L"M MENU BEGIN"};
        for (int i = 0; i < c.levels; ++i) r.lines.push_back(L"POPUP \"p\" BEGIN");
        r.lines.push_back(L"MENUITEM \"a\", 1");
        for (int i = 0; i <= c.levels; ++i) r.lines.push_back(L"END");
        MenuBuildOps ops = recorderOps(r);
        MenuBuildResult result = kMenuBuildOk;
        void* menu = buildMenuDefinition(ops, L"M", false, 0, &result);
        EXPECT_EQ(result, c.result) << c.levels;
        EXPECT_EQ(menu != nullptr, c.result == kMenuBuildOk) << c.levels;
        if (menu) ops.destroyMenu(&r, menu);
        EXPECT_EQ(r.live, 0) << c.levels;
    }
}

} // namespace
