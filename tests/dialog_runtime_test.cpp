// Framework dialogs over the console-window runtime in one process under Xvfb: the surfaces their
// events carry, special keys by the runtime's key table, and the drawn cross while a dialog runs.
// Each run is driven from its own tick timer and ends itself after a bounded number of ticks.
#include "cursor_cross.h"
#include "runtime_fixture.h"
#include "screen_window.h"
#include "text_output.h"
#include "zent_dlg.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Both templates are run by the same dialog class; the items template is the one with the
// owner-drawn list.
constexpr UINT kRuntimeDlg = 610, kItemsDlg = 611;
constexpr int kEdit = 1001, kPainted = 1010, kOther = 1003, kList = 1020;
constexpr int kMaxTicks = 100; // about 5 s of 49 ms ticks

// A dialog whose handler is a function of the test; every tick runs the test's step until it
// answers true, and a run that does not get there ends with Cancel.
class RuntimeDlg : public CZentDlg {
  public:
    using Handler = std::function<int32_t(RuntimeDlg&, int32_t, DlgEvent&)>;
    using Step = std::function<bool(RuntimeDlg&)>;
    // The handler and the step capture locals of the test by reference, so the dialog must not
    // outlive the test body that made it.
    RuntimeDlg(Handler handler, Step step, UINT templateId = kRuntimeDlg)
        : CZentDlg(templateId), handler_(std::move(handler)), step_(std::move(step)) {}

    // Timer events are used up here to drive the step and never reach the test's handler. All
    // other events go to the handler, whose answer is returned unchanged.
    int32_t OnEvent(int32_t controlId, DlgEvent& event) override {
        if (event.code == EV_TIMER) {
            // The tick is counted before the step runs, so a step that answers true on tick 100
            // still succeeds and tick 101 is the first to time out. Once done_ is set the step is
            // not called again, which keeps it from acting on a dialog that is already closing.
            if (++ticks_ > kMaxTicks || (!done_ && step_(*this))) {
                done_ = true;
                // Posted rather than sent, so this timer event returns before the dialog handles
                // the Cancel.
                PostMessageW(WM_COMMAND, IDCANCEL, 0);
            }
            return kEventDefault;
        }
        return handler_(*this, controlId, event);
    }
    HWND item(int id) const { return GetDlgItem(id); }
    int32_t run() { return RunModal(kRunTickTimer); }
    // A finished run and an abandoned one both end with IDCANCEL, so a test that needs to tell
    // them apart has to ask this as well.
    bool timedOut() const { return ticks_ > kMaxTicks; }

  private:
    Handler handler_;
    Step step_;
    int ticks_ = 0;
    bool done_ = false;
};

// Each stroke is a key and whether it goes up: false presses, true releases. A caller has to
// release what it pressed, in the right order, or a modifier stays down for the next key.
void sendKeys(std::initializer_list<std::pair<WORD, bool>> strokes) {
    std::vector<INPUT> keys;
    for (const auto& [key, up] : strokes) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        keys.push_back(input);
    }
    // One call for the whole batch keeps other input from getting between the modifier and its
    // key.
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// Coordinates are relative to the window's client area. The device context is borrowed and must be
// given back, so the colour is read before the release.
COLORREF pixelOf(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

using DialogOverRuntimeTest = RuntimeWindowTest;

} // namespace

// The step sends one case per tick and the handler collects the codes, so the n-th code belongs to
// the n-th case. The modifiers must not add codes of their own, since the two counts are compared
// at the end.
TEST_F(DialogOverRuntimeTest, SpecialKeysReachTheHandlerByTheirKeyTableCode) {
    struct Case {
        WORD key;
        WORD modifier; // 0: none
        int32_t code;
    };
    const Case cases[] = {
        {VK_F5, 0, 319},          {VK_DELETE, 0, 339},        {VK_UP, VK_SHIFT, 56},
        {VK_F1, VK_CONTROL, 350}, {VK_LEFT, VK_CONTROL, 371}, {VK_F12, VK_SHIFT, 392},
    };
    std::vector<int32_t> codes;
    // Number of cases sent so far. It runs at most one ahead of codes, and that gap is how the
    // step knows that a key is still under way.
    size_t pressed = 0;
    RuntimeDlg dialog(
        [&](RuntimeDlg& d, int32_t id, DlgEvent& event) -> int32_t {
            if (event.code == EV_INIT) d.FocusField(kEdit);
            if (event.code == EV_CHAR && id == kEdit) {
                codes.push_back(event.value);
                return 0; // swallowed: F1 must not ask for help
            }
            return kEventDefault;
        },
        [&](RuntimeDlg& d) {
            if (codes.size() < pressed) return false; // the last key is still on its way
            // Tested only after the check above, so the run ends when the last code has arrived
            // and not merely when the last key was sent.
            if (pressed == std::size(cases)) return true;
            SetForegroundWindow(d.m_hWnd);
            // SendInput goes to whatever window has the keyboard focus, so no case is used up
            // until the edit field has it; the next tick tries again.
            if (GetFocus() != d.item(kEdit)) return false;
            const Case& c = cases[pressed++];
            if (c.modifier != 0) {
                // The modifier goes down first and up last, so it is held for the whole time the
                // key is pressed.
                sendKeys({{c.modifier, false}, {c.key, false}, {c.key, true}, {c.modifier, true}});
            } else {
                sendKeys({{c.key, false}, {c.key, true}});
            }
            return false;
        });
    EXPECT_EQ(dialog.run(), IDCANCEL);
    EXPECT_FALSE(dialog.timedOut());
    // A mismatch stops the test here, because the loop below uses the same index for both lists.
    ASSERT_EQ(codes.size(), std::size(cases));
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i], cases[i].code)
            << "key " << cases[i].key << " with " << cases[i].modifier;
    }
}

// Characters typed into a field reach the handler with the runtime's character codes (the OEM
// code page, as its own input gives them), so none of them takes the code of a special key.
TEST_F(DialogOverRuntimeTest, CharactersReachTheHandlerByTheRuntimesCodes) {
    struct Case {
        wchar_t character;
        int32_t code;
    };
    ASSERT_EQ(GetOEMCP(), 437u) << "the codes below are those of code page 437";
    // In code page 437 the a-umlaut is 0x84 and the e-acute 0x82. The stroked L has no place
    // there, and the plain L is expected for it.
    const Case cases[] = {{L'a', 'a'}, {L'\u00e4', 0x84}, {L'\u00e9', 0x82}, {L'\u0141', 'L'}};
    std::vector<int32_t> codes;
    size_t typed = 0;
    RuntimeDlg dialog(
        [&](RuntimeDlg& d, int32_t id, DlgEvent& event) -> int32_t {
            if (event.code == EV_INIT) d.FocusField(kEdit);
            if (event.code == EV_CHAR && id == kEdit) codes.push_back(event.value);
            // Unlike in the special key test, the characters are passed on, so they also go into
            // the field after they are recorded.
            return kEventDefault;
        },
        [&](RuntimeDlg& d) {
            if (codes.size() < typed) return false; // the last character is still on its way
            if (typed == std::size(cases)) return true;
            SetForegroundWindow(d.m_hWnd);
            if (GetFocus() != d.item(kEdit)) return false;
            INPUT keys[2] = {};
            // With KEYEVENTF_UNICODE the character travels in wScan and the virtual key stays
            // zero, so the test does not depend on a keyboard layout that has these letters.
            for (INPUT& key : keys) {
                key.type = INPUT_KEYBOARD;
                key.ki.wScan = cases[typed].character;
                key.ki.dwFlags = KEYEVENTF_UNICODE;
            }
            keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
            SendInput(2, keys, sizeof(INPUT));
            // Counted only after both the press and the release were built from cases[typed];
            // counting earlier would send the next character instead.
            ++typed;
            return false;
        });
    EXPECT_EQ(dialog.run(), IDCANCEL);
    EXPECT_FALSE(dialog.timedOut());
    ASSERT_EQ(codes.size(), std::size(cases));
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i], cases[i].code) << "character " << int(cases[i].character);
    }
}

TEST_F(DialogOverRuntimeTest, CustomPaintDrawsThroughASurfaceInsideTheControlsBorder) {
    // A COLORREF keeps red in its low byte, so this is red at half strength, 128.
    constexpr COLORREF kRed = 0x000080; // index 4
    int paints = 0;
    bool surfaceEveryTime = true;
    COLORREF inside = 0, corner = 0, border = 0;
    RuntimeDlg dialog(
        [&](RuntimeDlg& d, int32_t id, DlgEvent& event) -> int32_t {
            if (event.code == EV_INIT) d.SetCustomPaint(kPainted);
            if (event.code == EV_PAINT && id == kPainted) {
                ++paints;
                // Joined with the earlier result, so one paint without a surface is remembered
                // even if later ones have it.
                surfaceEveryTime = surfaceEveryTime && event.surface != nullptr;
                FillCells(event.surface, 0, 0, 0, 0, 4);
            }
            return kEventDefault;
        },
        [&](RuntimeDlg& d) {
            // Pixels are read only after the handler has painted at least once; before that they
            // would show the button's ordinary look.
            if (paints == 0) return false;
            const HWND button = d.item(kPainted);
            // The surface is taken to begin at pixel 4, 4. Pixel 11, 11 is then the last one of an
            // 8 by 8 cell, while pixel 1, 1 lies outside the surface on the frame.
            inside = pixelOf(button, 4, 4);
            corner = pixelOf(button, 4 + 7, 4 + 7); // the first cell is at least 8 by 8
            border = pixelOf(button, 1, 1);
            return true;
        });
    EXPECT_EQ(dialog.run(), IDCANCEL);
    EXPECT_GT(paints, 0);
    EXPECT_TRUE(surfaceEveryTime);
    EXPECT_EQ(inside, kRed);
    EXPECT_EQ(corner, kRed);
    EXPECT_NE(border, kRed) << "the button's own frame stays";
}

TEST_F(DialogOverRuntimeTest, CommandEventsCarryASurfaceOverTheWholeControl) {
    bool sawCommand = false;
    // The values are copied out while the handler runs, so nothing is read through the event's
    // surface after it has returned.
    RECT area{};
    int32_t yMax = -1;
    bool output = false;
    RuntimeDlg dialog(
        [&](RuntimeDlg&, int32_t id, DlgEvent& event) -> int32_t {
            if (event.code == EV_COMMAND && id == kOther) {
                sawCommand = event.surface != nullptr;
                if (sawCommand) {
                    const DrawSurface& s = *event.surface;
                    area = {s.left, s.top, s.right, s.bottom};
                    yMax = s.state->yMax;
                    output = s.state->dc != nullptr && s.state->nesting > 0;
                }
                // Answering 0 keeps the dialog open, so that the next tick can end it with Cancel,
                // the result expected below.
                return 0;
            }
            return kEventDefault;
        },
        [&](RuntimeDlg& d) {
            if (sawCommand) return true;
            // Posted again on each tick until the command has been seen, and posted so that the
            // click is handled outside the timer event.
            PostMessageW(d.item(kOther), BM_CLICK, 0, 0);
            return false;
        });
    EXPECT_EQ(dialog.run(), IDCANCEL);
    // Without a command the copied values are still their initial ones and the checks below would
    // say nothing.
    ASSERT_TRUE(sawCommand);
    EXPECT_TRUE(output) << "output is open while the handler runs";
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.bottom, 0);
    EXPECT_EQ(area.top, yMax) << "surface y counts upward from the control's bottom row";
    EXPECT_GT(area.right, 0);
}

// Each item of an owner-drawn list gets a surface over its own rectangle, y counting upward from
// the item's bottom row: what the handler draws at the surface's first cell lands on the item.
TEST_F(DialogOverRuntimeTest, DrawItemSurfacesCoverTheItemBeingDrawn) {
    constexpr int kItems = 4, kItemHeight = 20;
    std::vector<int32_t> drawn;
    bool everyAreaIsTheItem = true;
    COLORREF atItem[kItems] = {};
    RuntimeDlg dialog(
        [&](RuntimeDlg& d, int32_t id, DlgEvent& event) -> int32_t {
            const HWND list = d.item(kList);
            if (event.code == EV_INIT) {
                // Set before the strings are added, so that all items have the height from which
                // the pixel rows below are worked out.
                SendMessageW(list, LB_SETITEMHEIGHT, 0, kItemHeight);
                for (const wchar_t* text : {L"one", L"two", L"three", L"four"}) {
                    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
                }
            }
            if (event.code == EV_DRAWITEM && id == kList && event.surface != nullptr) {
                const DrawSurface& s = *event.surface;
                // For a height of 20 the rows run from 0 at the bottom to 19 at the top.
                everyAreaIsTheItem =
                    everyAreaIsTheItem && s.left == 0 && s.bottom == 0 && s.top == kItemHeight - 1;
                drawn.push_back(event.value);
                // Items 0 to 3 get colours 1 to 4, so an item drawn through its neighbour's
                // surface would show the wrong colour.
                FillCells(event.surface, 0, 0, 0, 0, 1 + event.value % kItems);
            }
            return kEventDefault;
        },
        [&](RuntimeDlg& d) {
            // Items may be drawn more than once, so four entries do not prove four different
            // items; the search after the run checks that each index is there.
            if (drawn.size() < kItems) return false;
            for (int i = 0; i < kItems; ++i) {
                // Two pixels inside each item's top left corner: item 2 is read at row 42.
                atItem[i] = pixelOf(d.item(kList), 2, i * kItemHeight + 2);
            }
            return true;
        },
        kItemsDlg);
    EXPECT_EQ(dialog.run(), IDCANCEL);
    EXPECT_FALSE(dialog.timedOut());
    EXPECT_TRUE(everyAreaIsTheItem);
    for (int i = 0; i < kItems; ++i) {
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), i), drawn.end()) << "item " << i;
        EXPECT_EQ(atItem[i], GetColour(1 + i)) << "item " << i;
    }
}

TEST_F(DialogOverRuntimeTest, TheDrawnCrossIsHiddenWhileADialogRunsAndComesBackAfter) {
    ScreenWindow* screen = &view->screen;
    SetWindowCursor(screen, 22);
    screen->pointerX = 120;
    screen->pointerY = 90;
    ShowCross(screen);
    // The starting state must hold, or the checks after the run could pass without the dialog
    // having done anything.
    ASSERT_EQ(screen->hideCount, 0);
    ASSERT_EQ(crossHolder(), screen);

    // Both variables start with values that the checks below reject, so a handler that is never
    // called with EV_INIT makes the test fail.
    int32_t hideCountDuringRun = -1;
    ScreenWindow* holderDuringRun = screen;
    RuntimeDlg dialog(
        [&](RuntimeDlg&, int32_t, DlgEvent& event) -> int32_t {
            if (event.code == EV_INIT) {
                hideCountDuringRun = screen->hideCount;
                holderDuringRun = crossHolder();
            }
            return kEventDefault;
        },
        [](RuntimeDlg&) { return true; });
    EXPECT_EQ(dialog.run(), IDCANCEL);
    EXPECT_EQ(hideCountDuringRun, 1);
    EXPECT_EQ(holderDuringRun, nullptr) << "the cross was erased";
    EXPECT_EQ(screen->hideCount, 0);
    EXPECT_EQ(crossHolder(), screen) << "drawn again at the pointer";
    // Balances the ShowCross above, so the test does not end with the window still holding the
    // cross.
    HideCross(screen);
}
