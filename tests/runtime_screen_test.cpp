// Text output on character cells, filling, scrolling, the caret, painting during open output and
// the background erase, checked through the state and the pixels of a real window.
#include "runtime_fixture.h"
#include "text_output.h"

namespace {

constexpr COLORREF kBlue = 0x800000;   // index 1
constexpr COLORREF kRed = 0x000080;    // index 4
constexpr COLORREF kYellow = 0x00FFFF; // index 14
constexpr COLORREF kWhite = 0xFFFFFF;  // index 15

// Pairs BeginOutput with EndOutput through its lifetime, so output is also closed when a failed
// ASSERT leaves the test early. Do not copy it: the copy's destructor would call EndOutput a
// second time.
struct OpenOutput {
    DrawSurface* s;
    explicit OpenOutput(DrawSurface* surface) : s(surface) { BeginOutput(s); }
    ~OpenOutput() { EndOutput(s); }
};

} // namespace

TEST_F(RuntimeWindowTest, TextLandsAtItsCellAndMovesTheCursor) {
    OpenOutput output(surface());
    SurfaceState& st = *surface()->state;
    const int w = st.cellWidth, h = st.cellHeight;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    SetTextColours(surface(), 15, 1);
    SetTextCursor(surface(), 2, 3);
    EXPECT_EQ(ScreenPrintf(surface(), L"%c%c", L'A', L'B'), 2);
    int32_t column = 0, row = 0;
    GetTextCursor(surface(), &column, &row);
    EXPECT_EQ(column, 4);
    EXPECT_EQ(row, 3);
    // The background of the two cells is blue; the cell before them was never touched.
    int top = st.yMax - surface()->top;
    EXPECT_EQ(pixel(2 * w, top + 3 * h + h - 1), kBlue);
    EXPECT_EQ(pixel(4 * w - 1, top + 3 * h + h - 1), kBlue);
    EXPECT_NE(pixel(2 * w - 1, top + 3 * h + h - 1), kBlue);
}

TEST_F(RuntimeWindowTest, NegativeCellsAddressTheRightAndBottomEdge) {
    OpenOutput output(surface());
    SurfaceState& st = *surface()->state;
    const int w = st.cellWidth, h = st.cellHeight;
    FillCells(surface(), -1, -1, -1, -1, 4);
    RECT client;
    view->GetClientRect(&client);
    int lastColumnX = (client.right - 1) - w; // x of column -1
    int lastRowY = client.bottom - h;         // y of row -1
    EXPECT_EQ(pixel(lastColumnX, lastRowY), kRed);
    EXPECT_EQ(pixel(lastColumnX + w - 1, lastRowY + h - 1), kRed);
    EXPECT_NE(pixel(lastColumnX - 1, lastRowY), kRed);
    EXPECT_NE(pixel(lastColumnX, lastRowY - 1), kRed);
}

TEST_F(RuntimeWindowTest, AttributePrintUsesItsColoursOnlyForThatCall) {
    OpenOutput output(surface());
    SurfaceState& st = *surface()->state;
    SetTextColours(surface(), 7, 0);
    SetTextCursor(surface(), 0, 0);
    ScreenPrintfAttr(surface(), 0x1E, L"%s", L"M ");
    int top = st.yMax - surface()->top;
    EXPECT_EQ(pixel(st.cellWidth + 1, top + 1), kBlue) << "background of the blank";
    int yellowPixels = 0;
    for (int y = top; y < top + st.cellHeight; ++y) {
        for (int x = 0; x < st.cellWidth; ++x) yellowPixels += pixel(x, y) == kYellow;
    }
    EXPECT_GT(yellowPixels, 3) << "the letter is drawn in yellow";
    COLORREF fg = 0, bg = 0;
    GetTextColours(surface(), &fg, &bg);
    EXPECT_EQ(fg, GetColour(7));
    EXPECT_EQ(bg, GetColour(0));
}

TEST_F(RuntimeWindowTest, ScrollByTheRowCountClearsAndByOneLessScrolls) {
    OpenOutput output(surface());
    SurfaceState& st = *surface()->state;
    SetTextColours(surface(), -1, 15);
    const int top = st.yMax - surface()->top, h = st.cellHeight;
    auto rowColour = [&](int row) { return pixel(3, top + row * h + 2); };

    FillCells(surface(), 0, 5, 0, 0, 1);
    FillCells(surface(), 0, 5, 1, 1, 4);
    ScrollCells(surface(), 0, 5, 0, 1, 1);
    EXPECT_EQ(rowColour(0), kRed) << "row 1 moved up";
    EXPECT_EQ(rowColour(1), kWhite) << "uncovered row cleared";

    FillCells(surface(), 0, 5, 0, 0, 1);
    FillCells(surface(), 0, 5, 1, 1, 4);
    ScrollCells(surface(), 0, 5, 0, 1, -1);
    EXPECT_EQ(rowColour(0), kWhite);
    EXPECT_EQ(rowColour(1), kBlue) << "row 0 moved down";

    FillCells(surface(), 0, 5, 0, 1, 4);
    ScrollCells(surface(), 0, 5, 0, 1, 2);
    EXPECT_EQ(rowColour(0), kWhite);
    EXPECT_EQ(rowColour(1), kWhite);
}

TEST_F(RuntimeWindowTest, CaretTwiceRestoresTheCell) {
    OpenOutput output(surface());
    SurfaceState& st = *surface()->state;
    FillCells(surface(), 3, 3, 2, 2, 1);
    const int x = 3 * st.cellWidth, y = st.yMax - surface()->top + 2 * st.cellHeight;
    const int lastRow = y + st.cellHeight - 1;
    DrawTextCaret(surface(), 3, 2, 0, 0x0E);
    EXPECT_NE(pixel(x, lastRow), kBlue) << "the underline shape inverts the bottom rows";
    EXPECT_EQ(pixel(x, y), kBlue) << "and leaves the top alone";
    DrawTextCaret(surface(), 3, 2, 0, 0x0E);
    EXPECT_EQ(pixel(x, lastRow), kBlue);
    DrawTextCaret(surface(), 3, 2, 0x0E);
    EXPECT_NE(pixel(x, y), kBlue) << "the short form is the block";
    DrawTextCaret(surface(), 3, 2, 0x0E);
    EXPECT_EQ(pixel(x, y), kBlue);
}

TEST_F(RuntimeWindowTest, PaintDuringOpenOutputLeavesTheProgramsStateAlone) {
    OpenOutput output(surface());
    SurfaceState* programState = surface()->state;
    CDC* programDc = programState->dc;
    SetTextCursor(surface(), 5, 6);
    const int paintsBefore = view->paints;
    // UpdateWindow paints only if something is invalid. It then sends the paint message directly,
    // so the whole paint runs here, in the middle of the open output.
    view->Invalidate(FALSE);
    view->UpdateWindow();
    EXPECT_GT(view->paints, paintsBefore);
    EXPECT_EQ(surface()->state, programState);
    EXPECT_EQ(programState->dc, programDc);
    // The one level left is the BeginOutput made by OpenOutput above; the paint must leave the
    // count as it found it.
    EXPECT_EQ(programState->nesting, 1);
    int32_t column = 0, row = 0;
    GetTextCursor(surface(), &column, &row);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(row, 6);
    ScreenPrintf(surface(), L"x");
    GetTextCursor(surface(), &column, &row);
    EXPECT_EQ(column, 6) << "output still works after the paint";
}

TEST_F(RuntimeWindowTest, BackgroundMinusOneIsNeverErased) {
    {
        OpenOutput output(surface());
        FillCells(surface(), 0, 3, 0, 1, 4);
    }
    const int x = 2, y = 2;
    view->screen.backgroundIndex = -1;
    InvalidateRect(view->m_hWnd, nullptr, TRUE);
    view->UpdateWindow();
    EXPECT_EQ(pixel(x, y), kRed);

    view->screen.backgroundIndex = 15;
    InvalidateRect(view->m_hWnd, nullptr, TRUE);
    view->UpdateWindow();
    EXPECT_EQ(pixel(x, y), kWhite);
}

TEST_F(RuntimeWindowTest, OutputIsRefusedUntilAvailable) {
    OpenOutput output(surface());
    setOutputAvailable(false);
    SetTextCursor(surface(), 7, 7);
    ScreenPrintf(surface(), L"ignored");
    setOutputAvailable(true);
    int32_t column = -1, row = -1;
    GetTextCursor(surface(), &column, &row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
}

namespace {

RECT paintedClip{};

template <typename Base> struct ClipRecorder : Base {
    int32_t paintContent(DrawSurface*, const RECT& clipBox, bool, int32_t) override {
        paintedClip = clipBox;
        return 0;
    }
};

// A second frame of its own, taken down with the test unless it went before (the object deletes
// itself with its window); with a view class, the view paints the client area, else the frame
// paints it itself.
struct OwnFrame {
    HWND handle = nullptr;
    // Takes a function that makes the frame, because an object that deletes itself must come from
    // new. If loading fails, the handle stays null and the tests stop there.
    OwnFrame(CTR_FrameWnd* (*make)(), ViewFactory viewClass) {
        CTR_FrameWnd* frame = make();
        CCreateContext context;
        context.m_pNewViewClass = viewClass;
        if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, viewClass ? &context : nullptr)) {
            return;
        }
        handle = frame->m_hWnd;
        ::SetWindowPos(handle, HWND_TOP, 40, 40, 500, 400, SWP_SHOWWINDOW);
    }
    ~OwnFrame() {
        if (handle && IsWindow(handle)) ::DestroyWindow(handle);
    }
    // Two copies would hold the same handle, and both destructors would try to destroy that
    // window.
    OwnFrame(const OwnFrame&) = delete;
    OwnFrame& operator=(const OwnFrame&) = delete;
    // A frame gives its view the child id AFX_IDW_PANE_FIRST; without such a child the frame
    // itself is the window that paints.
    HWND painted() const {
        HWND view = GetDlgItem(handle, AFX_IDW_PANE_FIRST);
        return view ? view : handle;
    }
};

} // namespace

TEST_F(RuntimeWindowTest, PaintGetsAnOrderedClipBoxInSurfaceCoordinates) {
    const struct {
        const char* name;
        CTR_FrameWnd* (*make)();
        ViewFactory viewClass;
    } windows[] = {
        {"view", [] { return new CTR_FrameWnd(); }, &createObject<ClipRecorder<CTR_View>, CView>},
        {"frame", []() -> CTR_FrameWnd* { return new ClipRecorder<CTR_FrameWnd>(); }, nullptr},
    };
    for (const auto& w : windows) {
        OwnFrame own(w.make, w.viewClass);
        ASSERT_NE(own.handle, nullptr) << w.name;
        HWND window = own.painted();
        // Gets the first paint after showing out of the way, so that each later box comes from its
        // own InvalidateRect alone.
        UpdateWindow(window);
        RECT client;
        GetClientRect(window, &client);
        const LONG right = client.right - 1, top = client.bottom - 1; // y counts upwards
        const struct {
            RECT invalid; // device pixels
            RECT expected;
        } cases[] = {
            {client, {0, 0, right, top}},
            {{10, 20, 30, 40}, {10, top - 39, 29, top - 20}},
        };
        // The invalid rectangle excludes its right and bottom edge, the expected box includes
        // them. Device rows 20 to 39 become top - 20 and top - 39, and turning y over swaps them:
        // with top 299, the box runs from 260 to 279.
        for (const auto& c : cases) {
            // These values form an empty rectangle, so a window that did not paint fails the check
            // below. A box with top and bottom the wrong way round counts as empty too.
            paintedClip = {-1, -1, -1, -1};
            InvalidateRect(window, &c.invalid, FALSE);
            UpdateWindow(window);
            EXPECT_FALSE(IsRectEmpty(&paintedClip)) << w.name;
            EXPECT_EQ(paintedClip.left, c.expected.left) << w.name;
            EXPECT_EQ(paintedClip.top, c.expected.top) << w.name;
            EXPECT_EQ(paintedClip.right, c.expected.right) << w.name;
            EXPECT_EQ(paintedClip.bottom, c.expected.bottom) << w.name;
        }
    }
}

namespace {

// Whether the device context of output still open when its view went away could still be used
// right after the view was gone (the window itself is not yet destroyed then).
int clipAfterViewWentAway = -1;

struct ViewGoingAway : CTR_View {
    void PostNcDestroy() override {
        // The handle is copied first because the base call deletes this object. After that call
        // only the local and the global may be used, no member.
        HDC dc = surfaceState.ownDc.m_hDC;
        CTR_View::PostNcDestroy(); // deletes the view, which closes its open output
        RECT box;
        clipAfterViewWentAway = dc ? GetClipBox(dc, &box) : -1;
    }
};

} // namespace

TEST_F(RuntimeWindowTest, OutputOpenWhenItsViewGoesAwayGivesTheDeviceContextBack) {
    OwnFrame own([] { return new CTR_FrameWnd(); }, &createObject<ViewGoingAway, CView>);
    ASSERT_NE(own.handle, nullptr);
    // FromHandlePermanent finds the existing C++ object and makes no temporary wrapper. The cast
    // holds because the frame above was given this view class.
    auto* gone = static_cast<ViewGoingAway*>(CWnd::FromHandlePermanent(own.painted()));
    ASSERT_NE(gone, nullptr);
    // EndOutput is deliberately not called here: closing this output is the job of the view as it
    // goes away.
    BeginOutput(&gone->screen.surface);
    RECT box;
    // The context must work now, or an error afterwards would prove nothing.
    ASSERT_NE(GetClipBox(gone->surfaceState.ownDc.m_hDC, &box), ERROR);
    // ERROR is 0, so -1 stays distinct and means that no context was checked.
    clipAfterViewWentAway = -1;
    ::DestroyWindow(own.handle);
    // The system disables a common device context that is given back.
    EXPECT_EQ(clipAfterViewWentAway, ERROR);
}
