// Framework dialogs run modally in this process under Xvfb, from dialog_test.rc, driven by a
// script of steps on a thread timer: messages where only routing matters, real keys through
// SendInput where the focus does. Every run has a watchdog that ends it in bounded time.
#include "colour_table.h"
#include "mfc_app.h"
#include "mfc_frame.h"
#include "mfc_controls.h"
#include "dialog_harness.h"
#include "zent_dlg.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace dialog_harness;

constexpr UINT kFieldsDlg = 600, kButtonsDlg = 601, kCloseDlg = 602, kSpinDlg = 603;
constexpr int kReadOnly = 1008, kFirst = 1001, kSecond = 1002, kOther = 1003, kCombo = 1004,
              kDropList = 1005, kList = 1006;

class DialogTest : public testing::Test {
  protected:
    // Runs once before the first test of the suite. The colour test compares system entries of the
    // colour table with GetSysColor, so the table has to hold the current system colours by then.
    static void SetUpTestSuite() { ReloadSystemColours(); }
};

// ---- ending and staying ----------------------------------------------------------------------

TEST_F(DialogTest, UnhandledCommandsEndWithTheButtonsIdButComboSelectionsNever) {
    struct Case {
        const char* name;
        int button;
        int32_t expected;
    };
    const Case cases[] = {{"OK", IDOK, 1}, {"Cancel", IDCANCEL, 2}, {"other", kOther, kOther}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each combo gets one string during initialisation, so that selecting index 0 in the
        // script has an item to select.
        TestDlg dialog(kFieldsDlg, [](TestDlg& self, int32_t, DlgEvent& event) {
            if (event.code == EV_INIT) {
                SendMessageW(self.item(kCombo), CB_ADDSTRING, 0, LPARAM(L"alpha"));
                SendMessageW(self.item(kDropList), CB_ADDSTRING, 0, LPARAM(L"beta"));
            }
            return kEventDefault;
        });
        bool openAfterSelections = false;
        // The steps run in order from the timer while RunModal blocks: a step that answers true is
        // finished, and one that answers false is tried again later.
        Script script({[&] {
                           // CB_SETCURSEL does not notify the parent by itself, so the selection
                           // change has to be reported separately.
                           SendMessageW(dialog.item(kCombo), CB_SETCURSEL, 0, 0);
                           notify(dialog, kCombo, CBN_SELCHANGE);
                           SendMessageW(dialog.item(kDropList), CB_SETCURSEL, 0, 0);
                           notify(dialog, kDropList, CBN_SELCHANGE);
                           return true;
                       },
                       [&] {
                           // A separate step, so that a dialog ended by one of the selections
                           // would be noticed here before the button is clicked.
                           openAfterSelections = dialog.IsWindowVisible() != FALSE;
                           click(dialog.item(c.button));
                           return true;
                       }});
        EXPECT_EQ(dialog.RunModal(0), c.expected);
        EXPECT_TRUE(openAfterSelections);
        EXPECT_EQ(dialog.count(EV_COMMAND, kCombo), 1);
        EXPECT_EQ(dialog.count(EV_COMMAND, kDropList), 1);
        EXPECT_EQ(dialog.closingId(), c.expected);
    }
}

TEST_F(DialogTest, CommandAnsweredZeroStaysAndReturnsTheFocusToTheCurrentField) {
    bool focusBack = false;
    TestDlg dialog(kFieldsDlg, [](TestDlg&, int32_t id, DlgEvent& event) {
        // Only the command of this one button is answered with 0; Cancel keeps its default
        // handling and can still end the run.
        return event.code == EV_COMMAND && id == kOther ? 0 : kEventDefault;
    });
    Script script({[&] {
                       SetFocus(dialog.item(kSecond));
                       return true;
                   },
                   [&] {
                       // Checked before the click, because this remembered field is the one the
                       // focus must come back to.
                       EXPECT_EQ(dialog.context().currentField, kSecond);
                       click(dialog.item(kOther));
                       return true;
                   },
                   [&] {
                       // The click may not have been handled yet. Looking at the focus before the
                       // command was counted could find it on the second field simply because it
                       // had not moved.
                       if (dialog.count(EV_COMMAND, kOther) == 0) return false;
                       focusBack = focusIs(dialog, kSecond);
                       click(dialog.item(IDCANCEL));
                       return true;
                   }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(focusBack);
}

TEST_F(DialogTest, AnyEventFromACommandEndsTheDialogWithItsAnswer) {
    TestDlg dialog(kFieldsDlg, [](TestDlg&, int32_t id, DlgEvent& event) {
        // The number 7 is the id of none of the controls used here, so as a result it can only
        // have come from this answer to a focus event.
        return event.code == EV_FOCUS && id == kSecond ? 7 : kEventDefault;
    });
    Script script({[&] {
        SetFocus(dialog.item(kSecond));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), 7);
    EXPECT_EQ(dialog.closingId(), 7);
}

// ---- captions, timer, runs -------------------------------------------------------------------

TEST_F(DialogTest, ButtonCaptionsComeFromSetButtonTextsAndCloseWithoutOk) {
    struct Case {
        UINT templateId;
        std::wstring ok, cancel;
    };
    // Runs one dialog from the given template, reads its captions and cancels it. The dash stays
    // in place where the template has no OK button, so a missing button can be told from an empty
    // caption.
    const auto captions = [](const Case& c) {
        std::wstring ok = L"-", cancel = L"-";
        TestDlg dialog(c.templateId);
        Script script({[&] {
            if (dialog.item(IDOK) != nullptr) ok = textOf(dialog.item(IDOK));
            cancel = textOf(dialog.item(IDCANCEL));
            click(dialog.item(IDCANCEL));
            return true;
        }});
        EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(cancel, c.cancel);
    };
    // Before the first call the template's captions stay.
    captions({kCloseDlg, L"-", L"Cancel"});
    // SetButtonTexts is called on no particular dialog and affects the runs after it, so the two
    // checks of the untouched captions have to come first.
    captions({kButtonsDlg, L"OK", L"Cancel"});
    // Static storage keeps the texts valid until the process ends, whatever SetButtonTexts holds
    // on to.
    static const wchar_t kOk[] = L"OK", kCancel[] = L"Abbrechen", kClose[] = L"Schließen";
    SetButtonTexts(kOk, kCancel, kClose);
    // The template without OK shows the third text on its Cancel button, while the one with both
    // buttons shows the second.
    captions({kCloseDlg, L"-", L"Schließen"});
    captions({kButtonsDlg, L"OK", L"Abbrechen"});
}

TEST_F(DialogTest, TickTimerRunsOnlyWithItsMode) {
    // The same dialog is run with and without the mode bit. The second run shows that ticks come
    // from the mode and not from the script's own timer.
    for (const uint32_t mode : {CZentDlg::kRunTickTimer, 0u}) {
        SCOPED_TRACE(mode);
        TestDlg dialog(kButtonsDlg);
        uint32_t timerId = 0;
        // An absence can only be checked over a span of time: 600 ms is enough for about a dozen
        // ticks, had the timer been running.
        const ULONGLONG end = GetTickCount64() + 600;
        Script script({[&] {
            // Read while the dialog is open, since the expectations are about the timer of the
            // running dialog.
            timerId = dialog.modal().timerId;
            // With the timer: until three ticks came; without: the same time span.
            const bool enough = mode != 0 ? dialog.count(EV_TIMER) >= 3 : GetTickCount64() > end;
            if (!enough) return false;
            click(dialog.item(IDCANCEL));
            return true;
        }});
        EXPECT_EQ(dialog.RunModal(mode), IDCANCEL);
        if (mode != 0) {
            EXPECT_GE(dialog.count(EV_TIMER, 0), 3);
            EXPECT_NE(timerId, 0u);
        } else {
            EXPECT_EQ(dialog.count(EV_TIMER), 0);
            EXPECT_EQ(timerId, 0u);
        }
    }
}

TEST_F(DialogTest, SecondRunRebuildsTheTableAndInitialisesAgain) {
    wchar_t name[256] = L"first";
    uint32_t counts[2] = {};
    // The handler writes to counts[run] through its reference capture, so the loop below has to
    // use this variable and not declare its own.
    int run = 0;
    TestDlg dialog(kFieldsDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
        if (event.code == EV_INIT) {
            counts[run] = self.context().fieldCount;
            // The binding is made in each run, because the field table is released when a run ends
            // and the new one knows nothing of the old binding.
            self.BindField(kFirst, 0x00FF0001, 0, name);
        }
        return kEventDefault;
    });
    for (run = 0; run < 2; ++run) {
        std::wstring shown;
        Script script({[&] {
            shown = textOf(dialog.item(kFirst));
            click(dialog.item(IDCANCEL));
            return true;
        }});
        EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
        EXPECT_EQ(shown, L"first");
        EXPECT_EQ(dialog.context().fieldCount, 0u); // released with the run
        EXPECT_EQ(dialog.context().fields, nullptr);
    }
    // The event log of the dialog object goes on over both runs, so one initialisation per run
    // adds up to two.
    EXPECT_EQ(dialog.count(EV_INIT, 0), 2);
    // Eleven both times: the second run starts with a fresh table and does not append to the first
    // one.
    EXPECT_EQ(counts[0], 11u);
    EXPECT_EQ(counts[1], 11u);
}

// The inner dialog runs inside the outer one's command handler. The script belongs to the thread,
// so its steps go on through the inner message loop and can work on either dialog.
TEST_F(DialogTest, NestedRunRestoresTheOuterDialogAsCurrent) {
    CZentDlg* currentInInner = nullptr;
    CZentDlg* currentAfterInner = nullptr;
    int32_t innerResult = 0;
    TestDlg inner(kButtonsDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
        if (event.code == EV_INIT) currentInInner = currentModalDialog();
        (void)self;
        return kEventDefault;
    });
    TestDlg outer(kFieldsDlg, [&](TestDlg&, int32_t id, DlgEvent& event) {
        if (event.code != EV_COMMAND || id != kOther) return kEventDefault;
        // Does not return until the inner dialog has closed; only then is the current dialog read
        // again.
        innerResult = inner.RunModal(0);
        currentAfterInner = currentModalDialog();
        return 0;
    });
    Script script({[&] {
                       click(outer.item(kOther));
                       return true;
                   },
                   [&] {
                       // The inner window does not exist until the outer command has been handled,
                       // so the step waits for its handle.
                       if (inner.m_hWnd == nullptr) return false;
                       click(inner.item(IDOK));
                       return true;
                   },
                   [&] {
                       // Set only after the inner run has returned, so a value here means that the
                       // outer dialog is active again and can be cancelled.
                       if (currentAfterInner == nullptr) return false;
                       click(outer.item(IDCANCEL));
                       return true;
                   }});
    // Checked before and after the runs, so that the nested runs are shown to leave no current
    // dialog behind.
    EXPECT_EQ(currentModalDialog(), nullptr);
    EXPECT_EQ(outer.RunModal(0), IDCANCEL);
    EXPECT_EQ(currentInInner, &inner);
    EXPECT_EQ(innerResult, IDOK);
    EXPECT_EQ(currentAfterInner, &outer);
    EXPECT_EQ(currentModalDialog(), nullptr);
}

// With a program's main window: the dialog is owned by it, centred over it (placement 0x010) and
// titled with the program's name; a dialog opened from that dialog is owned by the dialog, which
// waits disabled.
TEST_F(DialogTest, DialogsBelongToTheMainWindowOrTheDialogTheyWereOpenedFrom) {
    CWinApp app(L"DialogProbe");
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               RECT{100, 100, 700, 500}, nullptr, 0));
    // The dialogs find their owner and title through the application object, so the frame has to
    // be set before the first run.
    app.m_pMainWnd = &frame;
    HWND outerOwner = nullptr, innerOwner = nullptr, outerWindow = nullptr;
    bool outerDisabled = false;
    std::wstring title;
    POINT outerCentre{}, frameCentre{};
    TestDlg inner(kButtonsDlg);
    TestDlg outer(kFieldsDlg, [&](TestDlg&, int32_t id, DlgEvent& event) {
        // The comma expression runs the inner dialog first and then yields 0, which keeps the
        // outer one open.
        return event.code == EV_COMMAND && id == kOther ? inner.RunModal(0), 0 : kEventDefault;
    });
    outer.setPlacement(0x010);
    // The centre is taken in screen coordinates, so the centres of two different windows can be
    // compared directly.
    const auto centre = [](HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    Script script({[&] {
                       // The handle is saved for the comparison after the run, when the outer
                       // window no longer exists.
                       outerWindow = outer.m_hWnd;
                       outerOwner = GetWindow(outer.m_hWnd, GW_OWNER);
                       title = textOf(outer.m_hWnd);
                       outerCentre = centre(outer.m_hWnd);
                       frameCentre = centre(frame.m_hWnd);
                       click(outer.item(kOther));
                       return true;
                   },
                   [&] {
                       if (inner.m_hWnd == nullptr) return false;
                       innerOwner = GetWindow(inner.m_hWnd, GW_OWNER);
                       // Has to be read while the inner dialog is open, the only time the outer
                       // one is disabled.
                       outerDisabled = !outer.IsWindowEnabled();
                       click(inner.item(IDOK));
                       return true;
                   },
                   [&] {
                       // The outer dialog is disabled while the inner one runs, so its Cancel is
                       // clicked only when the inner window is gone.
                       if (inner.m_hWnd != nullptr) return false;
                       click(outer.item(IDCANCEL));
                       return true;
                   }});
    EXPECT_EQ(outer.RunModal(0), IDCANCEL);
    EXPECT_EQ(outerOwner, frame.m_hWnd);
    EXPECT_EQ(innerOwner, outerWindow);
    EXPECT_TRUE(outerDisabled);
    EXPECT_EQ(title, L"DialogProbe");
    // One pixel of tolerance covers the halving of odd sizes: a width of 301 halves to 150.
    EXPECT_LE(std::abs(outerCentre.x - frameCentre.x), 1);
    EXPECT_LE(std::abs(outerCentre.y - frameCentre.y), 1);
    // The application still points to the frame, so the pointer is cleared before the window is
    // destroyed.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
}

// ---- fields and focus ------------------------------------------------------------------------

TEST_F(DialogTest, InitialFocusFollowsThePriorityUnlessTheDialogChoseOne) {
    struct Case {
        const char* name;
        UINT templateId;
        int32_t focusInInit; // 0: none
        int expected;
    };
    // The first two rows leave the choice to the priority rule. The third asks for -1 when no
    // field has had the focus yet, so the rule still decides, and the last one overrides it with
    // the second field.
    const Case cases[] = {
        {"first editable field, read-only skipped", kFieldsDlg, 0, kFirst},
        {"OK before Cancel and check boxes", kButtonsDlg, 0, IDOK},
        {"last focused before any focus does nothing", kFieldsDlg, -1, kFirst},
        {"the dialog's own choice", kFieldsDlg, kSecond, kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDlg dialog(c.templateId, [&](TestDlg& self, int32_t, DlgEvent& event) {
            // The focus request is made during initialisation, so the last two rows check that the
            // automatic choice respects it.
            if (event.code == EV_INIT && c.focusInInit != 0) self.FocusField(c.focusInInit);
            return kEventDefault;
        });
        bool focused = false;
        Script script({[&] {
            focused = focusIs(dialog, c.expected);
            click(dialog.item(IDCANCEL));
            return true;
        }});
        EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
        EXPECT_TRUE(focused);
    }
}

// Typed text reaches the variable only when the user leaves the field; a refused value takes the
// focus back to its field.
TEST_F(DialogTest, TextFieldIsReadWhenLeftAndARefusalKeepsTheFocus) {
    // The handler's answer to the change event decides: 0 refuses the value and 1 accepts it.
    for (const int32_t answer : {0, 1}) {
        SCOPED_TRACE(answer);
        wchar_t name[256] = L"";
        std::wstring beforeLeaving = L"-";
        TestDlg dialog(kFieldsDlg, [&](TestDlg& self, int32_t id, DlgEvent& event) {
            // 0x00FF0001 binds type 1 with a limit of 255 characters, which leaves room for the
            // terminator in the 256 elements of name.
            if (event.code == EV_INIT) self.BindField(kFirst, 0x00FF0001, 0, name);
            if (event.code == EV_CHANGED && id == kFirst) return answer;
            return kEventDefault;
        });
        bool focusReturned = false;
        Script script({[&] {
                           // Real keys go to the focused window, so nothing is typed before the
                           // field has the focus.
                           if (!focusIs(dialog, kFirst)) return false;
                           EXPECT_EQ(SendMessageW(dialog.item(kFirst), EM_GETLIMITTEXT, 0, 0), 255);
                           SetForegroundWindow(dialog.m_hWnd);
                           // The codes are virtual keys pressed without Shift, so the field
                           // receives lower-case letters.
                           for (const WORD key : {'A', 'B', 'C'}) pressKey(key);
                           return true;
                       },
                       [&] {
                           // Input is handled only after the step returns, so the next step waits
                           // for all three letters before it moves on with Tab.
                           if (textOf(dialog.item(kFirst)) != L"abc") return false;
                           // Taken just before the field is left, to show that typing alone has
                           // not changed the bound variable.
                           beforeLeaving = name;
                           pressKey(VK_TAB);
                           return true;
                       },
                       [&] {
                           // The second field must have received the focus once before the check,
                           // otherwise the first field could appear to have it back when it never
                           // lost it.
                           if (dialog.count(EV_FOCUS, kSecond) == 0) return false;
                           focusReturned = focusIs(dialog, kFirst);
                           click(dialog.item(IDCANCEL));
                           return true;
                       }});
        EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(beforeLeaving, L"");
        // Holds for both answers: the variable is already written when the change is reported, and
        // a refusal only brings the focus back.
        EXPECT_STREQ(name, L"abc");
        EXPECT_EQ(dialog.count(EV_CHANGED, kFirst), 1);
        EXPECT_EQ(focusReturned, answer == 0);
    }
}

// Classes, options and the procedures put in front of the controls, seen through the table.
TEST_F(DialogTest, FieldTableClassifiesAndSubclassesTheControls) {
    wchar_t name[128] = L"x";
    LRESULT query[3] = {};
    TestDlg dialog(kFieldsDlg, [&](TestDlg& self, int32_t id, DlgEvent& event) {
        // The parameter 0x7F allows 127 characters, one less than the array holds.
        if (event.code == EV_INIT) self.BindField(kFirst, 0x007F0001, 0, name);
        // Characters and context menus of the combo's edit are swallowed by answering 0.
        if ((event.code == EV_CHAR || event.code == EV_CONTEXTMENU) && id == kCombo) return 0;
        return kEventDefault;
    });
    Script script({[&] {
        const DlgContext& context = dialog.context();
        const FieldEntry* combo = context.find(kCombo);
        const FieldEntry* dropList = context.find(kDropList);
        const FieldEntry* list = context.find(kList);
        const FieldEntry* label = context.find(1009);
        // The combo with an edit part has a procedure put in front of it, so its old one is kept.
        // The drop list has no edit and keeps its own procedure, which leaves oldProc null.
        EXPECT_TRUE(combo && combo->has(FieldOption::EditCapable) && combo->oldProc != nullptr);
        EXPECT_TRUE(dropList && dropList->has(FieldOption::ListLike) &&
                    !dropList->has(FieldOption::EditCapable) && dropList->oldProc == nullptr);
        EXPECT_TRUE(list && list->has(FieldOption::ListLike));
        EXPECT_TRUE(label && label->controlClass == kClassStatic);
        // The template's blanks are kept as they are; only a text set through SetItemText is
        // trimmed at both ends.
        EXPECT_EQ(textOf(dialog.item(1009)), L"  Label  ");
        dialog.SetItemText(1009, L"  Label  ");
        EXPECT_EQ(textOf(dialog.item(1009)), L"Label");

        // The edit is a child window inside the combo, found here by a point near the combo's top
        // left corner. Its messages must still be reported under the combo's id, which the counts
        // below check.
        const HWND comboEdit = ChildWindowFromPoint(dialog.item(kCombo), POINT{4, 4});
        SendMessageW(comboEdit, WM_CHAR, L'q', 0);
        SendMessageW(comboEdit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(comboEdit),
                     MAKELPARAM(10, 20));
        // A bound field answers with its parameter in the high word and its type in the low one,
        // here 0x7F and 1. A field without a binding answers 1 and an id without a field 0.
        query[0] = dialog.SendMessageW(CZentDlg::kQueryFieldMessage, kFirst);
        query[1] = dialog.SendMessageW(CZentDlg::kQueryFieldMessage, kSecond);
        query[2] = dialog.SendMessageW(CZentDlg::kQueryFieldMessage, 4321);
        click(dialog.item(IDCANCEL));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    EXPECT_EQ(dialog.count(EV_CHAR, kCombo), 1);
    EXPECT_EQ(dialog.count(EV_CONTEXTMENU, kCombo), 1);
    EXPECT_EQ(query[0], (0x7F << 16) + 1);
    EXPECT_EQ(query[1], 1);
    EXPECT_EQ(query[2], 0);
}

// The stand-in's control wrappers attached by data exchange to a framework dialog's controls.
TEST_F(DialogTest, ControlWrappersSpeakToTheTemplatesControls) {
    class WrappedDlg : public TestDlg {
      public:
        using TestDlg::TestDlg;
        CEdit edit;
        CComboBox combo;
        CListBox list;
        CButton check;
        // Has no entry in the data exchange below, because the template has no such control; the
        // script creates it on the open dialog.
        CSpinButtonCtrl spin;
        void DoDataExchange(CDataExchange* dx) override {
            DDX_Control(dx, kFirst, edit);
            DDX_Control(dx, kCombo, combo);
            DDX_Control(dx, kList, list);
            DDX_Control(dx, 1007, check);
        }
    } dialog(kFieldsDlg);
    wchar_t item[16] = L"";
    int selStart = -1, selEnd = -1, position = 0, checked = 0;
    std::wstring edited;
    Script script({[&] {
        // The permanent map returns the very wrapper object, which shows that data exchange
        // attached the dialog's member and not a temporary.
        EXPECT_EQ(CWnd::FromHandlePermanent(dialog.item(kFirst)), &dialog.edit);
        dialog.combo.AddString(L"one");
        dialog.combo.AddString(L"two");
        // Index 1 is the second string, so the text read back must be "two".
        dialog.combo.SetCurSel(1);
        dialog.combo.GetLBText(dialog.combo.GetCurSel(), item, 16);
        dialog.list.AddString(L"x");
        EXPECT_EQ(dialog.list.GetCount(), 1);
        dialog.check.SetCheck(BST_CHECKED);
        checked = dialog.check.GetCheck();
        dialog.edit.SetWindowTextW(L"abcd");
        // Characters 1 and 2 are selected, the "bc" of "abcd"; replacing them with X gives "aXd".
        dialog.edit.SetSel(1, 3);
        dialog.edit.GetSel(selStart, selEnd);
        dialog.edit.ReplaceSel(L"X");
        edited = textOf(dialog.item(kFirst));
        // If the spin cannot be created, position keeps its 0 and the expectation after the run
        // fails.
        if (dialog.spin.Create(WS_CHILD | UDS_SETBUDDYINT, RECT{0, 0, 10, 10}, &dialog, 1099)) {
            dialog.spin.SetRange32(0, 50);
            dialog.spin.SetBuddy(dialog.item(kSecond));
            SendMessageW(dialog.spin.m_hWnd, UDM_SETPOS32, 0, 42);
            position = dialog.spin.GetPos32();
        }
        click(dialog.item(IDCANCEL));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    EXPECT_STREQ(item, L"two");
    EXPECT_EQ(checked, BST_CHECKED);
    EXPECT_EQ(selStart, 1);
    EXPECT_EQ(selEnd, 3);
    EXPECT_EQ(edited, L"aXd");
    EXPECT_EQ(position, 42);
    EXPECT_EQ(dialog.edit.m_hWnd, nullptr); // gone with the dialog
}

// The initial-settings table and SetItemColors decide the colours the controls are given.
TEST_F(DialogTest, SettingsAndItemColoursComeFromTheColourTable) {
    // In the first row the id takes the low word and the colour attribute 0x1E starts at bit 16:
    // text 14 on background 1. The row with id 0 ends the table. The table is static because the
    // dialog receives it by address in its constructor.
    static const FieldSetting kSettings[] = {
        {kFirst | (0x1Eu << 16) | kSettingKeepFocus, 0, 0, 0, 0},
        {1009 | kSettingTransparent | kSettingEdge, 1, 2, 3, 4},
        {4321 | kSettingEdge, 0, 0, 0, 0}, // no such control: skipped
        {0, 0, 0, 0, 0},
    };
    struct Answer {
        HBRUSH brush;
        COLORREF text, back;
    };
    // Plays the part of a control about to paint: the dialog sets the colours in the given device
    // context and answers with the brush. The colours live in that context, so they have to be
    // read before it is released.
    const auto ask = [](HWND dialog, int id) {
        const HWND control = GetDlgItem(dialog, id);
        const HDC dc = GetDC(control);
        Answer answer{};
        answer.brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLOREDIT,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(control)));
        answer.text = GetTextColor(dc);
        answer.back = GetBkColor(dc);
        ReleaseDC(control, dc);
        return answer;
    };
    // The settings table is given to the constructor, as a derived dialog would.
    class WithSettings : public CZentDlg {
      public:
        WithSettings() : CZentDlg(kFieldsDlg, kSettings) {}
        // Filled in after construction, because the handler needs locals that are declared later
        // than the dialog.
        std::function<void(WithSettings&)> onInit;
        int32_t OnEvent(int32_t, DlgEvent& event) override {
            if (event.code == EV_INIT && onInit) onInit(*this);
            return kEventDefault;
        }
    } dialog;
    Answer first{}, second{}, recoloured{};
    bool keepFocus = false, edge = false, transparentAgain = false;
    dialog.onInit = [&](WithSettings& self) {
        const FieldEntry* entry = self.context().find(kFirst);
        keepFocus = entry != nullptr && entry->has(FieldOption::KeepFocus);
        const FieldEntry* label = self.context().find(1009);
        // The last of the row's four numbers, 4, is the one expected in bmpH.
        edge = label != nullptr && label->has(FieldOption::Edge) && label->bmpH == 4;
        // The high word is the text colour and the low word the background, where 0xFFFF means no
        // change. The label must therefore still be transparent afterwards.
        self.SetItemColors(1009, 0x0004FFFF, false); // text 4, background kept
        transparentAgain = label != nullptr && label->backColour == kTransparentColourCode &&
                           label->textColour == colourCode(4);
        first = ask(self.m_hWnd, kFirst);
        second = ask(self.m_hWnd, kSecond);
        // 0x000C0002 sets text 12 on background 2. The field was asked for its colours just
        // before, so the second answer has to show the change and not a remembered brush.
        self.SetItemColors(kSecond, 0x000C0002, true);
        recoloured = ask(self.m_hWnd, kSecond);
        // Posted during initialisation, so the dialog closes as soon as its message loop takes the
        // message; no script is needed.
        self.PostMessageW(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    EXPECT_TRUE(keepFocus);
    EXPECT_TRUE(edge);
    EXPECT_TRUE(transparentAgain);
    EXPECT_EQ(first.text, GetColour(14));
    EXPECT_EQ(first.back, GetColour(1));
    EXPECT_EQ(first.brush, GetColourBrush(1));
    // The second field has no settings row, so its first answer consists of the system's window
    // colours.
    EXPECT_EQ(second.text, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(second.brush, GetColourBrush(kSystemColourFirst + COLOR_WINDOW));
    EXPECT_EQ(recoloured.text, GetColour(12));
    EXPECT_EQ(recoloured.brush, GetColourBrush(2));
}

// ---- numeric fields ---------------------------------------------------------------------------

HWND spinOf(HWND dialog, HWND field, int* count) {
    *count = 0;
    // Stays null when no spin has the field as its buddy, and callers have to check for that.
    HWND found = nullptr;
    // Walks the direct children of the dialog only, which is where the spins of its fields are
    // placed.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = L"";
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, L"msctls_updown32") != 0) continue;
        // Counts all spins of the dialog and not only the field's own, so a second one left over
        // from an earlier binding would show up.
        ++*count;
        if (reinterpret_cast<HWND>(SendMessageW(child, UDM_GETBUDDY, 0, 0)) == field) {
            found = child;
        }
    }
    return found;
}

// A ranged integer field gets one spin, kept when bound again with a new range; numbers are
// shown in their type's form.
TEST_F(DialogTest, RangedIntegerFieldsGetOneSpinAndNumbersShowTheirForm) {
    int16_t count = 5;
    int16_t hundredths = -150;
    TestDlg dialog(kFieldsDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
        if (event.code == EV_INIT) {
            self.BindField(kFirst, 2, 0x000A0001, &count); // 1 to 10
            self.BindField(kFirst, 2, 0x00140002, &count); // again: 2 to 20
            // Type 9 keeps hundredths in an integer, so -150 is shown as -1.50.
            self.BindField(kSecond, 9, 0, &hundredths);
        }
        return kEventDefault;
    });
    int spins = 0;
    int low = 0, high = 0;
    std::wstring first, second;
    Script script({[&] {
        const HWND spin = spinOf(dialog.m_hWnd, dialog.item(kFirst), &spins);
        // The message writes both limits through the pointers given as its parameters, the lower
        // one first.
        if (spin != nullptr) SendMessageW(spin, UDM_GETRANGE32, WPARAM(&low), LPARAM(&high));
        first = textOf(dialog.item(kFirst));
        second = textOf(dialog.item(kSecond));
        click(dialog.item(IDCANCEL));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    // Two bindings of the same field leave one spin, and its range is that of the second binding,
    // 2 to 20.
    EXPECT_EQ(spins, 1);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 20);
    EXPECT_EQ(first, L"5");
    EXPECT_EQ(second, L"-1.50");
}

// A spin that the template already gives the field is the one that gets the range.
TEST_F(DialogTest, RangedFieldTakesTheSpinItsTemplateGivesIt) {
    // A dialog template can only create controls of registered classes, so the class must exist
    // before the run starts.
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_UPDOWN_CLASS}; // for the template
    ASSERT_TRUE(InitCommonControlsEx(&classes));
    int16_t count = 5;
    TestDlg dialog(kSpinDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
        if (event.code == EV_INIT) self.BindField(kFirst, 2, 0x00300003, &count); // 3 to 48
        return kEventDefault;
    });
    int spins = 0;
    int low = 0, high = 0, spinId = 0;
    Script script({[&] {
        const HWND spin = spinOf(dialog.m_hWnd, dialog.item(kFirst), &spins);
        // The id tells the template's spin from one that the binding might have created itself.
        spinId = GetDlgCtrlID(spin);
        if (spin != nullptr) SendMessageW(spin, UDM_GETRANGE32, WPARAM(&low), LPARAM(&high));
        click(dialog.item(IDCANCEL));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    EXPECT_EQ(spins, 1);
    EXPECT_EQ(spinId, 1099);
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 48);
}

// Typed numbers are evaluated when the field is left: stored, corrected into the range, or
// refused with the old value shown again; only a stored value is reported as changed.
TEST_F(DialogTest, NumericFieldsStoreCorrectOrRefuseWhenLeft) {
    struct Case {
        const char* name;
        uint32_t format;
        uint32_t range;
        bool allowUndefined;
        double before;
        const wchar_t* typed;
        double stored;
        const wchar_t* shown;
        int changedEvents;
    };
    // A value corrected to the limit is stored without a change event, as with 12 becoming 10. The
    // word 0x0005FFFB has the minimum -5 and so counts as no range; 40000 is then above the 16-bit
    // maximum of 32767 and refused. The ratio 1:50 is stored as minus one fiftieth, -0.02, and 180
    // degrees as pi.
    const Case cases[] = {
        {"clamped into 1..10", 2, 0x000A0001, false, 3, L"12", 10, L"10", 0},
        {"halves to even", 2, 0x000A0001, false, 3, L"2.5", 2, L"2", 1},
        {"negative min: no range, 16-bit limit", 2, 0x0005FFFB, false, 3, L"40000", 3, L"3", 0},
        {"undefined refused", 3, 0, false, 7, L"###", 7, L"7", 0},
        {"undefined allowed", 3, 0, true, 7, L"###", 32232, L"###", 1},
        {"empty is zero", 3, 0, false, 7, L"", 0, L"0", 1},
        {"hundredths", 9, 0, false, -150, L"12.34", 1234, L"12.34", 1},
        {"angle in degrees", 8, 0, false, 0, L"180", 3.141592653589793, L"180", 1},
        {"closing parenthesis added", 5, 0, false, 0, L"2*(3+1", 8, L"8", 1},
        {"ratio", 7, 0, false, 1, L"1:50", -0.02, L"1:50", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three variables start with the same value, and only the one that fits the format's
        // type is bound.
        int16_t narrow = static_cast<int16_t>(c.before);
        int32_t wide = static_cast<int32_t>(c.before);
        double real = c.before;
        // The type is the low byte of the format word, the same split that the binding itself
        // uses.
        const uint8_t type = static_cast<uint8_t>(c.format);
        // The dialog writes through an untyped pointer, so the variable must have the width its
        // type calls for: 16 bits for types 2 and 9, 32 bits for type 3 and a double for the rest.
        void* storage = type == 2 || type == 9 ? static_cast<void*>(&narrow)
                        : type == 3            ? static_cast<void*>(&wide)
                                               : static_cast<void*>(&real);
        TestDlg dialog(kFieldsDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
            if (event.code == EV_INIT) {
                self.BindField(kFirst, c.format, c.range, storage);
                // Called after the binding, on a field that already has its type and variable.
                if (c.allowUndefined) self.AllowUndefined(kFirst);
            }
            return kEventDefault;
        });
        std::wstring shown;
        Script script({[&] {
                           if (!focusIs(dialog, kFirst)) return false;
                           SetWindowTextW(dialog.item(kFirst), c.typed);
                           // Moving the focus away is what starts the evaluation; replacing the
                           // text alone stores nothing.
                           SetFocus(dialog.item(kSecond));
                           return true;
                       },
                       [&] {
                           // Read in the step after the move, when the field has been evaluated
                           // and a refused or corrected text has been replaced.
                           shown = textOf(dialog.item(kFirst));
                           click(dialog.item(IDCANCEL));
                           return true;
                       }});
        EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
        // The bound variable is found by its address and widened to double, so one comparison
        // serves all types.
        const double stored = storage == &narrow ? narrow : storage == &wide ? wide : real;
        EXPECT_DOUBLE_EQ(stored, c.stored);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dialog.count(EV_CHANGED, kFirst), c.changedEvents);
    }
}

// A text the evaluator refuses, or one that gives no finite number, is not stored: the old value
// reappears, no change is reported and the focus goes back to the field.
TEST_F(DialogTest, UnreadableNumbersAreRefusedAndTheFocusReturnsToTheField) {
    struct Case {
        const char* name;
        uint32_t format;
        const wchar_t* typed;
        const wchar_t* shown;
    };
    // Has to stay alive as long as the cases, since the last row points into it.
    const std::wstring tooLong(300, L'1');
    const Case cases[] = {
        {"division by zero", 3, L"1/0", L"7"},
        {"not finite", 5, L"sqrt(-1)", L"7"},
        {"longer than the evaluator reads", 3, tooLong.c_str(), L"7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t wide = 7;
        double real = 7;
        // Format 3 writes a 32-bit integer and format 5 a double, so each gets a variable of its
        // own kind. The one left unbound keeps its 7 in any case.
        void* storage = c.format == 3 ? static_cast<void*>(&wide) : static_cast<void*>(&real);
        TestDlg dialog(kFieldsDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
            if (event.code == EV_INIT) self.BindField(kFirst, c.format, 0, storage);
            return kEventDefault;
        });
        std::wstring shown;
        bool focusBack = false;
        Script script({[&] {
                           if (!focusIs(dialog, kFirst)) return false;
                           SetWindowTextW(dialog.item(kFirst), c.typed);
                           SetFocus(dialog.item(kSecond));
                           return true;
                       },
                       [&] {
                           shown = textOf(dialog.item(kFirst));
                           // The focus was moved to the second field in the step before, so
                           // finding it here means that the refusal brought it back.
                           focusBack = focusIs(dialog, kFirst);
                           click(dialog.item(IDCANCEL));
                           return true;
                       }});
        EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
        EXPECT_EQ(wide, 7);
        EXPECT_EQ(real, 7);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(focusBack);
        EXPECT_EQ(dialog.count(EV_CHANGED, kFirst), 0);
    }
}

// Alt+X after hexadecimal digits and Alt+D after decimal ones, typed for real.
TEST_F(DialogTest, AltXAndAltDEnterCharactersByCode) {
    wchar_t text[64] = L"";
    TestDlg dialog(kFieldsDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
        // The limit of 63 characters leaves one element of the array for the terminator.
        if (event.code == EV_INIT) self.BindField(kFirst, 0x003F0001, 0, text);
        return kEventDefault;
    });
    // Sends a full chord in one batch: Alt down, key down, key up, Alt up. Releasing Alt last
    // makes the key arrive as an Alt combination, and releasing it at all keeps the digits typed
    // later from becoming chords too.
    const auto alt = [](WORD key) {
        INPUT keys[4] = {};
        for (INPUT& k : keys) k.type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[3].ki.wVk = VK_MENU;
        keys[1].ki.wVk = keys[2].ki.wVk = key;
        keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(4, keys, sizeof(INPUT));
    };
    std::wstring afterX, afterD;
    Script script({[&] {
                       if (!focusIs(dialog, kFirst)) return false;
                       SetForegroundWindow(dialog.m_hWnd);
                       for (const WORD key : {'0', '0', 'E', '4'}) pressKey(key);
                       return true;
                   },
                   [&] {
                       // The conversion works on the text in the field, so all four digits must
                       // have arrived before the chord is sent.
                       if (textOf(dialog.item(kFirst)) != L"00e4") return false;
                       alt('X');
                       return true;
                   },
                   [&] {
                       afterX = textOf(dialog.item(kFirst));
                       // An unchanged text means that the chord has not been handled yet.
                       // Hexadecimal 00e4 must then have become a single character.
                       if (afterX == L"00e4") return false;
                       for (const WORD key : {'6', '5'}) pressKey(key);
                       return true;
                   },
                   [&] {
                       // The converted character and the two new digits make three; with fewer, a
                       // digit is still missing.
                       if (textOf(dialog.item(kFirst)).size() < 3) return false;
                       alt('D');
                       return true;
                   },
                   [&] {
                       afterD = textOf(dialog.item(kFirst));
                       // While there are still three characters the chord is pending. Decimal 65
                       // turns into the letter A, which leaves two characters and keeps the one
                       // entered first.
                       if (afterD.size() == 3) return false;
                       click(dialog.item(IDCANCEL));
                       return true;
                   }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    // A run ended by the watchdog would leave steps undone, so the result alone does not show that
    // both chords were tried.
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(afterX, L"\u00e4");
    EXPECT_EQ(afterD, L"\u00e4A");
}

} // namespace
