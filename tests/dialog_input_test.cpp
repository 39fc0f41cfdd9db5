// Framework dialogs towards the screen, the mouse and the keyboard, in this process under Xvfb
// with a framework main window: where they are placed (a table of placement words, cursor
// positions and stored positions), the click-away latch with a real click into the main window,
// the wheel, scroll bars, the Tab key, tool tips and pages in a tab control.
#include "dialog_harness.h"
#include "mfc_app.h"
#include "runtime_fixture.h"
#include "zent_dlg.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace dialog_harness;

constexpr UINT kInputDlg = 720, kScrollDlg = 721, kPlainDlg = 722, kPagesDlg = 730,
               kFirstPageDlg = 731, kSecondPageDlg = 732, kTabbedPageDlg = 733, kInnerPageDlg = 734;
constexpr int kEdit = 1001, kList = 1006, kScrollBar = 1301, kTab = 1401, kPlace = 1402,
              kPageEdit = 1501, kPageButton = 1502, kSecondButton = 1601, kPageTab = 1701,
              kInnerEdit = 1801;
// The main window of every test: the reference rectangle of cursor placement.
constexpr RECT kMain{20, 20, 720, 580};

// Absolute mouse input counts from 0 to 65535 across the primary screen, hence the scaling by size
// minus 1: on a screen 1024 wide, x 1023 becomes 65535. A buttons value of 0 moves without
// clicking. SendInput queues the event, so its effect has to be checked in a later script step.
void mouseAt(int x, int y, DWORD buttons) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttons;
    SendInput(1, &input, sizeof input);
}

// The flag of a pair is true for a release. Strokes are sent in list order, and a key pressed here
// needs its release in the list too, or it stays down for what follows.
void keys(std::initializer_list<std::pair<WORD, bool>> strokes) {
    for (const auto& [key, up] : strokes) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        SendInput(1, &input, sizeof input);
    }
}

// Screen coordinates; a window that cannot be queried gives the zeroed rectangle.
RECT rectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Position of the first matching event in the order the handler saw them, or -1. When two
// positions are compared, the earlier one must first be checked to be at least 0, because -1 would
// sort before everything; a missing later event makes the comparison fail by itself.
int indexOf(const TestDlg& dialog, int32_t code, int32_t id) {
    for (size_t i = 0; i < dialog.seen.size(); ++i) {
        if (dialog.seen[i].code == code && dialog.seen[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

class DialogInputTest : public RuntimeWindowTest {
  protected:
    void SetUp() override {
        RuntimeWindowTest::SetUp();
        // A fatal assertion in the base SetUp just returns from that function, so it is checked
        // again here before frame is used.
        ASSERT_FALSE(HasFatalFailure());
        // The expected positions in the tests are worked out from kMain, so the main window has to
        // stand exactly there, 700 by 560 pixels.
        SetWindowPos(frame->m_hWnd, HWND_TOP, kMain.left, kMain.top, kMain.right - kMain.left,
                     kMain.bottom - kMain.top, SWP_SHOWWINDOW);
        app.m_pMainWnd = frame;
    }
    void TearDown() override {
        // The application object is static and outlives a single test, so its pointer to the frame
        // is cleared before the base class tears down.
        app.m_pMainWnd = nullptr;
        RuntimeWindowTest::TearDown();
    }

    // One run of a dialog of template 722 with the placement word, the cursor at the point and
    // the stored position; answers the window rectangle it was shown with.
    RECT placedRect(uint32_t word, POINT cursor, POINT stored = {0, 0},
                    DlgPlacement* record = nullptr) {
        TestDlg dialog(kPlainDlg);
        dialog.setPlacement(word);
        // The stored position has 16-bit coordinates, hence the casts.
        dialog.modal().x = static_cast<int16_t>(stored.x);
        dialog.modal().y = static_cast<int16_t>(stored.y);
        // The cursor has to be in place before RunModal, which places the dialog from it.
        SetCursorPos(cursor.x, cursor.y);
        RECT shown{};
        Script script({[&] {
            // Measured from inside the running dialog, since the window is gone once RunModal
            // returns. A script step that answers true is done; one that answers false is tried
            // again.
            shown = rectOf(dialog.m_hWnd);
            click(dialog.item(IDCANCEL));
            return true;
        }});
        EXPECT_EQ(dialog.RunModal(0, record), IDCANCEL);
        return shown;
    }

    static inline CWinApp app{L"DialogInput"};
};

TEST_F(DialogInputTest, PlacementFollowsTheWordTheCursorAndTheReferenceRectangle) {
    // Word 0 with no stored position leaves the dialog where its template puts it. This run
    // supplies both that position and the size w by h from which the expected corners are
    // calculated.
    const RECT template0 = placedRect(0, {400, 300});
    const int w = template0.right - template0.left, h = template0.bottom - template0.top;
    ASSERT_GT(w, 0);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    struct Case {
        const char* name;
        uint32_t word;
        POINT cursor;
        POINT expected;
    };
    // The words combine bits for x and y. 0x001 centres x on the cursor and 0x002 sets it to 0;
    // 0x004 and 0x008 do the same for y. 0x040 and 0x020 put the left or right edge at the cursor,
    // 0x080 and 0x100 the top or bottom edge. The result is then clamped to the main window:
    // centred on x 715 the dialog would pass the right edge at 720, so its left becomes 720 - w.
    const Case cases[] = {
        {"centred on the cursor", 5, {370, 300}, {370 - w / 2, 300 - h / 2}},
        {"right edge clamped to the main window", 5, {715, 300}, {kMain.right - w, 300 - h / 2}},
        {"left edge clamped to the main window", 5, {25, 300}, {kMain.left, 300 - h / 2}},
        {"x centred, y 0 clamped to the top", 9, {370, 300}, {370 - w / 2, kMain.top}},
        {"x 0 clamped to the left", 0x002 | 0x080, {370, 300}, {kMain.left, 300}},
        {"left and top at the cursor", 0x040 | 0x080, {100, 100}, {100, 100}},
        {"right and bottom at the cursor", 0x020 | 0x100, {600, 500}, {600 - w, 500 - h}},
        {"no bits: near edges at the cursor", 0x200, {100, 120}, {100, 120}},
        {"beyond the bottom of the main window", 5, {370, 1000}, {370 - w / 2, kMain.bottom - h}},
        {"centred over the parent",
         0x010,
         {5, 5},
         {(kMain.left + kMain.right - w) / 2, (kMain.top + kMain.bottom - h) / 2}},
        {"stored position, word 0", 0, {5, 5}, {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stored position is given to the word 0 row alone; the other rows run with {0, 0}.
        const POINT stored = c.word == 0 ? POINT{300, 200} : POINT{0, 0};
        const RECT shown = placedRect(c.word, c.cursor, stored);
        EXPECT_EQ(shown.left, c.expected.x);
        EXPECT_EQ(shown.top, c.expected.y);
    }
    // A stored x of 0 leaves the dialog where the template puts it.
    const RECT zeroX = placedRect(0, {5, 5}, {0, 200});
    // The stored y of 200 is ignored along with the x of 0.
    EXPECT_EQ(zeroX.left, template0.left);
    EXPECT_EQ(zeroX.top, template0.top);
    // A minimised parent: centred over the desktop.
    ShowWindow(frame->m_hWnd, SW_MINIMIZE);
    const RECT overDesktop = placedRect(0x010, {5, 5});
    // Restored before the checks, because the work area part below needs the main window back in
    // its place.
    ShowWindow(frame->m_hWnd, SW_RESTORE);
    EXPECT_EQ(overDesktop.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    EXPECT_EQ(overDesktop.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);

    // A smaller work area: the dialog stays inside it even where the main window goes further.
    RECT smaller = work;
    smaller.bottom = 400;
    if (SystemParametersInfoW(SPI_SETWORKAREA, 0, &smaller, 0)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromPoint({370, 300}, MONITOR_DEFAULTTONEAREST), &monitor);
        // The check runs only when the monitor really reports the new work area, as a system may
        // accept the setting without applying it. Centred on y 390 the dialog would reach below
        // 400, so its top must be 400 - h although the main window extends to 580.
        if (monitor.rcWork.bottom == 400) {
            const RECT inWork = placedRect(5, {370, 390});
            EXPECT_EQ(inWork.top, 400 - h);
        }
        // The work area is a setting of the whole system, so it is put back whether or not the
        // check above ran.
        SystemParametersInfoW(SPI_SETWORKAREA, 0, &work, 0);
    }
}

TEST_F(DialogInputTest, AQuickReopenGoesWhereTheDialogWasClosedWhateverItsWord) {
    // Carries the closing position and time from one run to the next; the dialog fills it through
    // the pointer given to RunModal.
    DlgPlacement record{};
    TestDlg dialog(kPlainDlg);
    dialog.setPlacement(5);
    SetCursorPos(370, 300);
    Script script({[&] {
                       // The user moves it: the second move of the run is recorded.
                       SetWindowPos(dialog.m_hWnd, nullptr, 333, 222, 0, 0,
                                    SWP_NOSIZE | SWP_NOZORDER);
                       return true;
                   },
                   [&] {
                       click(dialog.item(IDCANCEL));
                       return true;
                   }});
    EXPECT_EQ(dialog.RunModal(0, &record), IDCANCEL);
    EXPECT_EQ(record.x, 333);
    EXPECT_EQ(record.y, 222);
    // Word 5 with the cursor at (500, 400) would centre the dialog there. A fresh record overrides
    // both and brings it back to (333, 222).
    const RECT again = placedRect(5, {500, 400}, {0, 0}, &record);
    EXPECT_EQ(again.left, 333);
    EXPECT_EQ(again.top, 222);
    record.closeTick = GetTickCount() - 1500; // closed long enough ago
    // Setting the close time back by 1500 ms saves a wait. The record is now too old to count, so
    // the placement word applies again and the left edge is no longer 333.
    const RECT later = placedRect(5, {500, 400}, {0, 0}, &record);
    EXPECT_NE(later.left, 333);
}

// A dialog nobody moves records where it stands when it closes, placed at the cursor or where its
// template put it, so a quick reopen comes back there.
TEST_F(DialogInputTest, ADialogThatWasNotMovedReopensWhereItWasClosed) {
    for (const uint32_t word : {5u, 0u}) {
        SCOPED_TRACE(word);
        DlgPlacement record{};
        const RECT first = placedRect(word, {370, 300}, {0, 0}, &record);
        EXPECT_EQ(record.x, first.left);
        EXPECT_EQ(record.y, first.top);
        // The cursor has moved to (500, 400) in between, so with word 5 a placement by the cursor
        // would land elsewhere; matching the first position shows that the record was used.
        const RECT again = placedRect(word, {500, 400}, {0, 0}, &record);
        EXPECT_EQ(again.left, first.left);
        EXPECT_EQ(again.top, first.top);
    }
}

// One drag by the caption with live dragging off moves the window once, at the release; that one
// move is the user's and is remembered.
TEST_F(DialogInputTest, ASingleDragOfTheDialogIsRemembered) {
    // The user's setting is kept here to be restored after the run; TRUE stands in if the query
    // fails.
    BOOL liveDragging = TRUE;
    SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &liveDragging, 0);
    SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, 0);
    DlgPlacement record{};
    TestDlg dialog(kPlainDlg);
    RECT before{}, after{};
    POINT grip{};
    Script script({[&] {
                       SetForegroundWindow(dialog.m_hWnd);
                       before = rectOf(dialog.m_hWnd);
                       // The grip point lies in the caption: 40 pixels in from the left edge, and
                       // below the top frame by half the caption height. Pressing anywhere else
                       // would not start a move.
                       grip = {before.left + 40, before.top + GetSystemMetrics(SM_CYFRAME) +
                                                     GetSystemMetrics(SM_CYCAPTION) / 2};
                       mouseAt(grip.x, grip.y, 0);
                       mouseAt(grip.x, grip.y, MOUSEEVENTF_LEFTDOWN);
                       return true;
                   },
                   [&] {
                       // Press, movement and release are separate steps, so that the dialog can
                       // process its messages between them.
                       mouseAt(grip.x + 30, grip.y + 20, 0);
                       mouseAt(grip.x + 61, grip.y + 47, 0);
                       return true;
                   },
                   [&] {
                       mouseAt(grip.x + 61, grip.y + 47, MOUSEEVENTF_LEFTUP);
                       return true;
                   },
                   [&] {
                       after = rectOf(dialog.m_hWnd);
                       // The release is handled some time after it was sent, so this step repeats
                       // until the window has left its old place.
                       if (after.left == before.left) return false;
                       click(dialog.item(IDCANCEL));
                       return true;
                   }});
    EXPECT_EQ(dialog.RunModal(0, &record), IDCANCEL);
    // The setting belongs to the whole system and is restored before any result is checked.
    SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, liveDragging, nullptr, 0);
    EXPECT_TRUE(script.finished());
    // The window moves by exactly the distance from the press to the release, (61, 47); the stop
    // at (30, 20) on the way leaves no trace.
    EXPECT_EQ(after.left, before.left + 61);
    EXPECT_EQ(after.top, before.top + 47);
    EXPECT_EQ(record.x, after.left);
    EXPECT_EQ(record.y, after.top);
}

TEST_F(DialogInputTest, AClickIntoTheMainWindowClosesTheDialogAsCancelUnlessItKeepsItself) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept open" : "closed");
        wchar_t text[32] = L"before";
        TestDlg dialog(kInputDlg, [&](TestDlg& self, int32_t, DlgEvent& event) -> int32_t {
            if (event.code == EV_INIT) self.BindField(kEdit, 0x001F0001, 0, text);
            // Answering 0 to the click-away event keeps the dialog open; the default answer lets
            // it close as cancel.
            if (event.code == EV_CLICKAWAY && keep) return 0;
            return kEventDefault;
        });
        // Asks for the top left corner at the cursor, (400, 60), so that the click at (150, 400)
        // falls on the main window to the left of the dialog.
        dialog.setPlacement(0x040 | 0x080);
        SetCursorPos(400, 60);
        bool openAfterClick = false;
        int ticks = 0;
        Script script({[&] {
                           SetForegroundWindow(dialog.m_hWnd);
                           SetFocus(dialog.item(kEdit));
                           SetWindowTextW(dialog.item(kEdit), L"typed");
                           return true;
                       },
                       [&] {
                           mouseAt(150, 400, 0);
                           mouseAt(150, 400, MOUSEEVENTF_LEFTDOWN);
                           mouseAt(150, 400, MOUSEEVENTF_LEFTUP);
                           return true;
                       },
                       [&] {
                           // Closing takes a few rounds of messages, so ten turns pass before the
                           // window is looked at. If the dialog closed, openAfterClick is false;
                           // if it kept itself open, the script has to cancel it or RunModal would
                           // not return.
                           if (++ticks < 10) return false;
                           openAfterClick = dialog.m_hWnd != nullptr;
                           if (openAfterClick) click(dialog.item(IDCANCEL));
                           return true;
                       }});
        EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
        // Both runs end with IDCANCEL, so openAfterClick is what tells them apart. A single click
        // must raise the event once, even when the dialog stays open.
        EXPECT_EQ(dialog.count(EV_CLICKAWAY), 1);
        EXPECT_EQ(openAfterClick, keep);
        // The edit still has the focus when the click comes, so its text is validated and stored
        // before the click-away event. That is why the bound text reads "typed" although the
        // dialog ends as cancelled.
        const int changed = indexOf(dialog, EV_CHANGED, kEdit);
        EXPECT_GE(changed, 0) << "the current field is validated first";
        EXPECT_LT(changed, indexOf(dialog, EV_CLICKAWAY, 0));
        EXPECT_STREQ(text, L"typed");
    }
}

TEST_F(DialogInputTest, TheWheelScrollsAListUnderTheCursorElseReachesTheHandler) {
    int topAfter = -1;
    TestDlg dialog(kInputDlg, [](TestDlg& self, int32_t, DlgEvent& event) {
        if (event.code == EV_INIT) {
            // Enough entries to overflow the list, as a list that fits its window could not
            // scroll.
            for (int i = 0; i < 30; ++i) {
                SendMessageW(self.item(kList), LB_ADDSTRING, 0, LPARAM(L"item"));
            }
        }
        return kEventDefault;
    });
    // Sends a wheel message for the current cursor position in screen coordinates. The signed
    // delta goes through WORD into the high half of wParam; 120 is one notch up, -120 one notch
    // down.
    const auto wheel = [&](short delta) {
        POINT at{};
        GetCursorPos(&at);
        dialog.SendMessageW(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                            MAKELPARAM(at.x, at.y));
    };
    Script script({[&] {
                       const RECT list = rectOf(dialog.item(kList));
                       SetCursorPos((list.left + list.right) / 2, (list.top + list.bottom) / 2);
                       wheel(-120);
                       topAfter =
                           static_cast<int>(SendMessageW(dialog.item(kList), LB_GETTOPINDEX, 0, 0));
                       const RECT edit = rectOf(dialog.item(kEdit));
                       // A point just below the edit, away from the list, so the next two notches
                       // have nothing to scroll.
                       SetCursorPos(edit.left + 2, edit.bottom + 20);
                       wheel(120);
                       wheel(-120);
                       return true;
                   },
                   [&] {
                       click(dialog.item(IDCANCEL));
                       return true;
                   }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    EXPECT_EQ(topAfter, 1);
    EXPECT_EQ(dialog.count(EV_WHEELUP, 0), 1);
    // Two notches down were sent but one event is expected: the first was used up by the list,
    // whose top entry moved from 0 to 1.
    EXPECT_EQ(dialog.count(EV_WHEELDOWN, 0), 1);
}

TEST_F(DialogInputTest, StepScrollAppliesTheLastRequestWithinTheRange) {
    int32_t position = 85;
    std::vector<bool> moved;
    std::vector<int32_t> positions;
    TestDlg dialog(kScrollDlg, [&](TestDlg& self, int32_t id, DlgEvent& event) -> int32_t {
        if (event.code == EV_INIT) self.SetScrollBar(kScrollBar, 100, 10, position);
        if (event.code == EV_COMMAND && id == kScrollBar) {
            // The arguments after the id are the range 100, the page 10, the line step 1 and the
            // position, which is updated in place. The result tells whether the position changed.
            moved.push_back(self.StepScroll(kScrollBar, 100, 10, 1, position));
            positions.push_back(position);
            return 0;
        }
        return kEventDefault;
    });
    int barPosition = -1;
    Script script({[&] {
                       const HWND bar = dialog.item(kScrollBar);
                       dialog.SendMessageW(WM_VSCROLL, SB_PAGEDOWN, LPARAM(bar));
                       dialog.SendMessageW(WM_VSCROLL, SB_PAGEDOWN, LPARAM(bar));
                       // The thumb position travels in the high word, next to the scroll code.
                       dialog.SendMessageW(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), LPARAM(bar));
                       // The wheel goes to the dialog's scroll bar wherever the cursor is.
                       dialog.SendMessageW(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
                       // Read while the dialog is open, as the scroll bar disappears with it.
                       barPosition = GetScrollPos(bar, SB_CTL);
                       return true;
                   },
                   [&] {
                       click(dialog.item(IDCANCEL));
                       return true;
                   }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    // From 85 a page down would give 95 but stops at 90, the range less one page. The second page
    // down changes nothing and answers false. The thumb then sets 40, and the wheel notch up takes
    // one line off, giving 39.
    EXPECT_EQ(moved, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(positions, (std::vector<int32_t>{90, 90, 40, 39}));
    EXPECT_EQ(barPosition, 39);
    // The notch was turned into a scroll request, so the handler gets no wheel event for it.
    EXPECT_EQ(dialog.count(EV_WHEELUP), 0);
}

TEST_F(DialogInputTest, TabWithASingleEditableFieldValidatesItAndCtrlAIsTakenByTheDialog) {
    wchar_t text[32] = L"";
    TestDlg dialog(kInputDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
        if (event.code == EV_INIT) {
            self.BindField(kEdit, 0x001F0001, 0, text);
            self.SetToolTip(kEdit, L"  the name  ");
        }
        return kEventDefault;
    });
    int tools = -1, toolsAfterRemoval = -1;
    std::wstring afterTab;
    Script script({[&] {
                       SetForegroundWindow(dialog.m_hWnd);
                       SetFocus(dialog.item(kEdit));
                       // Repeats until the edit really has the focus; keys sent earlier could go
                       // to another window.
                       return GetFocus() == dialog.item(kEdit);
                   },
                   [&] {
                       SetWindowTextW(dialog.item(kEdit), L"abc");
                       keys({{VK_TAB, false}, {VK_TAB, true}});
                       return true;
                   },
                   [&] {
                       if (GetFocus() == dialog.item(kEdit)) return false;
                       // Copied at once, because the B typed later changes the field again.
                       afterTab = text;
                       // Ctrl+A in the field: the dialog takes the character itself.
                       SetFocus(dialog.item(kEdit));
                       keys({{VK_CONTROL, false}, {'A', false}, {'A', true}, {VK_CONTROL, true}});
                       // The B also serves as a mark: input is handled in order, so once its
                       // character event arrives, Ctrl+A has been dealt with as well.
                       keys({{'B', false}, {'B', true}});
                       return true;
                   },
                   [&] {
                       if (dialog.count(EV_CHAR) == 0) return false;
                       const HWND tips =
                           dialog.context().tooltip ? dialog.context().tooltip->m_hWnd : nullptr;
                       tools = static_cast<int>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
                       // A text of blanks removes the tool tip, so the count drops from 1 to 0.
                       // Both counts are taken while the tip window exists.
                       dialog.SetToolTip(kEdit, L"   ");
                       toolsAfterRemoval =
                           static_cast<int>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
                       click(dialog.item(IDCANCEL));
                       return true;
                   }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    const int changed = indexOf(dialog, EV_CHANGED, kEdit);
    ASSERT_GE(changed, 0);
    // Validation has to come before the loss of focus is reported. A blur that never came would
    // give -1 and fail here too.
    EXPECT_LT(changed, indexOf(dialog, EV_BLUR, kEdit));
    EXPECT_EQ(afterTab, L"abc");
    EXPECT_EQ(tools, 1);
    EXPECT_EQ(toolsAfterRemoval, 0);
    int ctrlA = 0;
    // Ctrl+A arrives as character code 1, so the sum counts the events that slipped through to the
    // handler.
    for (const Seen& s : dialog.seen) ctrlA += s.code == EV_CHAR && s.value == 1 ? 1 : 0;
    EXPECT_EQ(ctrlA, 0) << "Ctrl+A is consumed";
    EXPECT_GE(dialog.count(EV_CHAR, kEdit), 1) << "other characters reach the field";
}

// The parent shows one page per tab; Ctrl+Tab and the tab control switch them.
class PagesDlg : public TestDlg {
  public:
    // The handler uses first and second, which are built after the base class, so it must not be
    // called before construction has finished.
    PagesDlg()
        : TestDlg(kPagesDlg, [this](TestDlg& self, int32_t id, DlgEvent& event) {
              return onEvent(self, id, event);
          }) {}
    // The page answers 0 for its own button and leaves the rest to the default handling, which is
    // how its OK reaches the outer dialog.
    TestDlg first{kFirstPageDlg, [](TestDlg&, int32_t id, DlgEvent& event) {
                      return event.code == EV_COMMAND && id == kPageButton ? 0 : kEventDefault;
                  }};
    TestDlg second{kSecondPageDlg, [](TestDlg&, int32_t id, DlgEvent& event) {
                       return event.code == EV_COMMAND && id == kSecondButton ? 0 : kEventDefault;
                   }};
    bool embedded = false;

  private:
    int32_t onEvent(TestDlg& self, int32_t id, DlgEvent& event) {
        if (event.code == EV_INIT) {
            const HWND tab = self.item(kTab);
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<wchar_t*>(L"One");
            ::SendMessageW(tab, TCM_INSERTITEMW, 0, LPARAM(&item));
            item.pszText = const_cast<wchar_t*>(L"Two");
            ::SendMessageW(tab, TCM_INSERTITEMW, 1, LPARAM(&item));
            // Done in the init event, when the tab control and the place exist. If the first page
            // fails to embed, the second is not tried and embedded stays false.
            embedded = first.EmbedPage(self, kPlace, kTab) && second.EmbedPage(self, kPlace, kTab);
            ShowPage(first);
        }
        if (event.code == EV_COMMAND && id == kTab) {
            // The selection is read from the tab control at the time of the event: index 0 shows
            // the first page, any other the second. Showing one page hides the other.
            ShowPage(::SendMessageW(self.item(kTab), TCM_GETCURSEL, 0, 0) == 0 ? first : second);
            return 0;
        }
        return kEventDefault;
    }
};

TEST_F(DialogInputTest, PagesInATabControlReceiveTheirEventsAndOkEndsTheOuterDialog) {
    PagesDlg dialog;
    bool firstVisible = false, secondVisible = false, focusInFirst = false;
    Script script(
        {[&] {
             SetForegroundWindow(dialog.m_hWnd);
             firstVisible = dialog.first.IsWindowVisible() != FALSE;
             // Taken before any click, so it shows the initial focus going into the embedded page.
             focusInFirst = GetFocus() == dialog.first.item(kPageEdit);
             click(dialog.first.item(kPageButton));
             return true;
         },
         [&] {
             // Waits for the button event before switching pages, so that the click is not
             // overtaken by Ctrl+Tab.
             if (dialog.first.count(EV_COMMAND, kPageButton) == 0) return false;
             keys({{VK_CONTROL, false}, {VK_TAB, false}, {VK_TAB, true}, {VK_CONTROL, true}});
             return true;
         },
         [&] {
             // The first page must be hidden by the time the second is visible, so one look at
             // both is enough.
             if (!dialog.second.IsWindowVisible()) return false;
             secondVisible = !dialog.first.IsWindowVisible();
             click(dialog.second.item(kSecondButton));
             return true;
         },
         [&] {
             if (dialog.second.count(EV_COMMAND, kSecondButton) == 0) return false;
             click(dialog.second.item(IDOK));
             return true;
         }});
    EXPECT_EQ(dialog.RunModal(0), IDOK);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(dialog.embedded);
    EXPECT_TRUE(firstVisible);
    EXPECT_TRUE(focusInFirst);
    EXPECT_TRUE(secondVisible);
    // Ctrl+Tab raises one tab command; inserting the tabs and showing the first page raise none.
    EXPECT_EQ(dialog.count(EV_COMMAND, kTab), 1);
    EXPECT_EQ(dialog.closingId(), IDOK);
}

// A page that shows a page of its own on its tab control: when the outer dialog shows it, the
// initial focus weighs the inner page's entries at the tab control, so its edit beats the check
// box beside the tab control.
TEST_F(DialogInputTest, TheInitialFocusWeighsThePageShownOnATabControl) {
    // Declared from the inside out, because each handler below refers to the dialog declared
    // before it.
    TestDlg inner(kInnerPageDlg);
    TestDlg page(kTabbedPageDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
        if (event.code == EV_INIT && inner.EmbedPage(self, kPageTab, kPageTab)) {
            self.ShowPage(inner);
        }
        return kEventDefault;
    });
    TestDlg dialog(kPagesDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
        if (event.code == EV_INIT && page.EmbedPage(self, kPlace, kTab)) self.ShowPage(page);
        return kEventDefault;
    });
    bool focusOnInnerEdit = false;
    Script script({[&] {
        focusOnInnerEdit = GetFocus() == inner.item(kInnerEdit);
        click(dialog.item(IDCANCEL));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    EXPECT_TRUE(focusOnInnerEdit);
}

// A page made from a template written for a window of its own (a popup with a caption) still
// becomes a child of the dialog it is embedded in, so its OK ends the outer dialog.
TEST_F(DialogInputTest, APageFromAPopupTemplateBecomesAChildWhoseOkEndsTheOuterDialog) {
    TestDlg page(kInputDlg);
    bool embedded = false;
    TestDlg dialog(kPagesDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
        // The assignment inside the condition keeps the result for the check after the run, and
        // the page is shown only if it was embedded.
        if (event.code == EV_INIT && (embedded = page.EmbedPage(self, kPlace, kTab))) {
            self.ShowPage(page);
        }
        return kEventDefault;
    });
    bool child = false;
    Script script({[&] {
                       const auto style =
                           static_cast<DWORD>(GetWindowLongW(page.m_hWnd, GWL_STYLE));
                       // The mask demands that the child style is set and that the popup and
                       // caption styles from the template are gone; other style bits are ignored.
                       child = (style & (WS_CHILD | WS_POPUP | WS_CAPTION)) == WS_CHILD &&
                               GetParent(page.m_hWnd) == dialog.m_hWnd;
                       click(page.item(IDOK));
                       return true;
                   },
                   [&] {
                       if (page.IsWindowVisible()) return false;
                       click(dialog.item(IDCANCEL)); // reached only when OK just hid the page
                       return true;
                   }});
    // IDOK can come only from the page's button, since the fallback step would end the dialog with
    // IDCANCEL.
    EXPECT_EQ(dialog.RunModal(0), IDOK);
    EXPECT_TRUE(embedded);
    EXPECT_TRUE(child);
}

} // namespace
