// PLUtil's pieces inside one process: its state against the client library's listener thread
// (the callback runs there, the state belongs to the user-interface thread), the state line at its
// longest, and the account dialog from the utility's own resources, where what the process's
// memory holds can be read.
#include "about_dialog.h"
#include "account_dialog.h"
#include "dialog_harness.h"
#include "dlg_fields.h"
#include "field_formats.h"
#include "pl2dll.h"
#include "program.h"
#include "std_font.h"
#include "ui_texts.h"
#include "util_state.h"
#include "unique_handle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cwchar>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

DWORD WINAPI reportLoss(void*) {
    onNotification(0, -102); // what the listener calls when the server has gone
    return 0;
}

} // namespace

TEST(PLUtilThreads, TheListenerOnlyPostsTheLossAndTheStateChangesOnTheWindowsThread) {
    const HWND frame = CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPED, 0, 0, 100, 100,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(frame, nullptr);
    UtilState& state = utilState();
    state.frame = frame;
    state.serviceInstalled = ServiceState::kCheckAgain;
    state.serviceState = ServiceState::kDisabled;

    const HANDLE listener = CreateThread(nullptr, 0, reportLoss, nullptr, 0, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(WaitForSingleObject(listener, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(listener);
    EXPECT_EQ(state.serviceState, ServiceState::kDisabled) << "written on the listener thread";

    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, frame, kServerLostMessage, kServerLostMessage, PM_REMOVE));
    onServerLost(nullptr, message.message, message.wParam, message.lParam);
    EXPECT_EQ(state.serviceState, ServiceState::kCheckAgain)
        << "checked again at the next menu update";
    EXPECT_NE(state.reconnectTimer, 0u);

    KillTimer(nullptr, state.reconnectTimer);
    state.reconnectTimer = 0;
    state.frame = nullptr;
    DestroyWindow(frame);
}

namespace {

constexpr wchar_t kSecret[] = L"Wq3#Kennwort-nur-hier!";

// The account dialog with a step of the test after each of its own answers.
class WatchedAccountDialog : public CUsrPwDlg {
  public:
    using After = std::function<void(WatchedAccountDialog&, int32_t, DlgEvent&)>;
    explicit WatchedAccountDialog(After after) : after_(std::move(after)) {}
    int32_t OnEvent(int32_t controlId, DlgEvent& event) override {
        const int32_t answer = CUsrPwDlg::OnEvent(controlId, event);
        after_(*this, controlId, event);
        return answer;
    }
    using CUsrPwDlg::BindField;

  private:
    After after_;
};

// The committed part of the calling thread's stack below the address (the part that calls made
// from there have used and left behind).
std::pair<const char*, const char*> usedStackBelow(const void* address) {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(address, &info, sizeof info);
    const char* at = static_cast<const char*>(info.AllocationBase);
    const char* top = static_cast<const char*>(address);
    while (VirtualQuery(at, &info, sizeof info) == sizeof info) {
        const char* end = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
        if (top < end) {
            const bool usable = info.State == MEM_COMMIT && (info.Protect & PAGE_GUARD) == 0;
            return {usable ? static_cast<const char*>(info.BaseAddress) : top, top};
        }
        at = end;
    }
    return {top, top};
}

// How many times the text lies in [low, high), read directly: inlined, so that no call of its own
// writes into the part of the stack that it reads.
[[gnu::always_inline]] inline int copiesIn(const char* low, const char* high, const wchar_t* text,
                                           size_t length) {
    int found = 0;
    const auto* cells = reinterpret_cast<const volatile wchar_t*>(low);
    const size_t count = static_cast<size_t>(high - low) / sizeof(wchar_t);
    for (size_t i = 0; i + length <= count; ++i) {
        size_t n = 0;
        while (n < length && cells[i + n] == text[n]) ++n;
        found += n == length ? 1 : 0;
    }
    return found;
}

} // namespace

// A changed field that loses the focus is read and shown again through copies of its text on
// the stack; for a password field those copies are wiped before the framework returns.
TEST(PLUtilAccountDialog, ValidatingThePasswordLeavesNoCopyOnTheStack) {
    WatchedAccountDialog dialog([](WatchedAccountDialog&, int32_t, DlgEvent&) {});
    int copies = -1;
    dialog_harness::Script script({
        [&] {
            const HWND edit = dialog.GetDlgItem(kPasswordEdit);
            if (edit == nullptr) return false;
            ::SetWindowTextW(edit, kSecret); // as typed: the field is now changed
            return true;
        },
        [&] {
            volatile char here = 0;
            const auto [low, high] = usedStackBelow(const_cast<const char*>(&here));
            FieldEntry* entry = dialog.context().find(kPasswordEdit);
            if (entry == nullptr || !entry->has(FieldOption::Modified)) return true;
            (void)Validate(dialog.context(), kPasswordEdit, false);
            copies = copiesIn(low, high, kSecret, wcslen(kSecret));
            dialog.PostMessageW(WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    });
    EXPECT_EQ(dialog.RunModal(CZentDlg::kRunTickTimer), IDCANCEL);
    EXPECT_EQ(copies, 0);
}

// When the dialog closes, the password control no longer holds the password, and what the user
// typed has been taken into the dialog's field before.
TEST(PLUtilAccountDialog, ClosingEmptiesThePasswordControlAndKeepsWhatWasTyped) {
    for (const int end : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(end);
        std::wstring atClosing = L"(no closing)";
        WatchedAccountDialog dialog([&](WatchedAccountDialog& self, int32_t, DlgEvent& event) {
            if (event.code == EV_CLOSING)
                atClosing = dialog_harness::textOf(self.GetDlgItem(kPasswordEdit));
        });
        dialog_harness::Script script({
            [&] {
                const HWND edit = dialog.GetDlgItem(kPasswordEdit);
                if (edit == nullptr) return false;
                dialog.SendMessageW(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
                for (const wchar_t* c = kSecret; *c; ++c) ::SendMessageW(edit, WM_CHAR, *c, 1);
                return true;
            },
            [&] {
                dialog.PostMessageW(WM_COMMAND, end,
                                    reinterpret_cast<LPARAM>(dialog.GetDlgItem(end)));
                return true;
            },
        });
        EXPECT_EQ(dialog.RunModal(CZentDlg::kRunTickTimer), end);
        EXPECT_EQ(atClosing, L"");
        if (end == IDOK) {
            EXPECT_STREQ(dialog.password, kSecret);
        }
    }
}

namespace {

// The size that the static control's own drawing needs for the text (a right-aligned static
// breaks lines at words and expands tabs), measured with the control's font.
SIZE neededFor(HWND control, const std::wstring& text, LONG width) {
    const plwin::WindowDc dc(control);
    const plwin::SelectedObject fontSelected(
        dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT box{0, 0, width, 0};
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS);
    return {box.right - box.left, box.bottom - box.top};
}

class RecordedAboutDialog : public CAboutDlg {
  public:
    std::function<void(RecordedAboutDialog&)> afterInit;
    int32_t OnEvent(int32_t controlId, DlgEvent& event) override {
        const int32_t answer = CAboutDlg::OnEvent(controlId, event);
        if (event.code == EV_INIT && afterInit) afterInit(*this);
        return answer;
    }
};

} // namespace

// The version lines fit their control: the ones the box shows and the widest the server gives
// (the reference server's version number with a file date), each line whole, all three seen.
TEST(PLUtilAboutBox, TheVersionLinesFitTheirControlWithinTheDialog) {
    EnsureStdFont(); // as at the program's start: every control of a dialog gets this font
    ASSERT_NE(GetStdFont(), nullptr);
    RecordedAboutDialog dialog;
    std::wstring shown;
    RECT client{}, control{}, inside{};
    std::vector<SIZE> needed;
    dialog.afterInit = [&](RecordedAboutDialog& self) {
        const HWND versions = self.GetDlgItem(kAboutVersions);
        shown = dialog_harness::textOf(versions);
        GetClientRect(versions, &client);
        GetWindowRect(versions, &control);
        GetClientRect(self.m_hWnd, &inside);
        MapWindowPoints(nullptr, self.m_hWnd, reinterpret_cast<POINT*>(&control), 2);
        for (const std::wstring& text :
             {shown, std::wstring(L"2021,07,19\nDLL:3/26,12,31\nSVR:30104/26,12,31")})
            needed.push_back(neededFor(versions, text, client.right));
        self.PostMessageW(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(dialog.RunModal(0), IDOK);
    ASSERT_EQ(needed.size(), 2u);
    EXPECT_EQ(shown.rfind(L"2021,07,19\nDLL:3", 0), 0u) << "the texts as the box gives them";
    for (const SIZE& size : needed) {
        EXPECT_LE(size.cx, client.right) << "a line is cut";
        EXPECT_LE(size.cy, client.bottom) << "a line is missing";
    }
    EXPECT_TRUE(control.left >= 0 && control.top >= 0 && control.right <= inside.right &&
                control.bottom <= inside.bottom)
        << "inside the dialog";
}

namespace {

// Every text of the state line at its longest, as an options file may make it.
void applyLongestTexts() {
    for (const wchar_t* key : {L"STCO", L"STVR", L"STNS", L"STRF", L"STRE"}) {
        std::wstring line = std::wstring(key) + L":";
        if (std::wstring(key) == L"STVR") line += L"%d";
        if (std::wstring(key) == L"STNS" || std::wstring(key) == L"STRE") line += L"%s";
        if (std::wstring(key) == L"STRF") line += L"%s%d";
        line += std::wstring(static_cast<std::size_t>(63) - (line.size() - 5), L'x');
        ASSERT_TRUE(applyOptionsLine(UiTextTable, kUiTextCount, line.c_str()));
    }
}

} // namespace

// The refresh's code is shown with the client library's text for it, looked up in this process as
// the program does; the line with every part at its longest fits the framework's status text
// whole, and a smaller buffer takes it cut, never beyond its end.
TEST(PLUtilStateLine, TheRefreshsCodeComesWithItsTextAndTheLongestLineStaysInItsBuffer) {
    UtilState& state = utilState();
    const UtilState saved = state;
    for (const int32_t code : {0, -102, 901, 7}) {
        SCOPED_TRACE(code);
        noteRefresh(code);
        wchar_t expected[kResultTextChars] = L"";
        PL_GetErrStrW(code, expected);
        ASSERT_NE(expected[0], L'\0');
        wchar_t line[kCommandTextChars];
        stateLine(line, kCommandTextChars);
        const std::wstring tail = L"Ergebnis " + std::to_wstring(code) + L" (" + expected + L")";
        const std::wstring shown = line;
        EXPECT_TRUE(shown.size() >= tail.size() &&
                    shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0)
            << testing::PrintToString(shown);
    }

    applyLongestTexts();
    state.connected = 1;
    state.versionKnown = 1;
    state.serverVersion = INT32_MIN;
    state.serviceMissing = 1;
    state.refreshResult = INT32_MIN;
    std::wstring longest(kResultTextChars - 1, L'y');
    std::wcscpy(state.refreshResultText, longest.c_str());
    wchar_t whole[kCommandTextChars];
    stateLine(whole, kCommandTextChars);
    const std::wstring shown = whole;
    EXPECT_LT(shown.size(), static_cast<std::size_t>(kCommandTextChars) - 1) << "not cut";
    const std::wstring end = longest + std::wstring(61, L'x'); // "%s" and the rest of STRE
    ASSERT_GT(shown.size(), end.size());
    EXPECT_EQ(shown.substr(shown.size() - end.size()), end)
        << "the library's whole text at the end";
    EXPECT_NE(shown.find(L"Quennalux2"), std::wstring::npos);
    for (const std::size_t capacity : {std::size_t{1}, std::size_t{40}, shown.size()}) {
        SCOPED_TRACE(capacity);
        std::vector<wchar_t> buffer(capacity + 8, L'#');
        stateLine(buffer.data(), capacity);
        EXPECT_EQ(std::wstring(buffer.data()), shown.substr(0, capacity - 1));
        EXPECT_EQ(
            std::wstring(buffer.begin() + static_cast<std::ptrdiff_t>(capacity), buffer.end()),
            std::wstring(8, L'#'))
            << "written beyond the capacity";
    }
    resetUiTexts();
    state = saved;
}
