// The demo program as a user meets it: a separate process with a real window that takes keys,
// opens its sample dialog from the menu, and ends on the close box or on its menu's close item.
#include "child_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr WPARAM kSampleDialogCommand = 101;
constexpr int kSampleCount = 1002;

bool isSampleDialog(HWND window) {
    wchar_t title[64] = L"";
    GetWindowTextW(window, title, 64);
    return IsWindowVisible(window) && std::wstring(title) == L"Beispieldialog";
}

// The demo's sample dialog once it is shown, or null after about 5 s.
HWND waitForSampleDialog(DWORD processId) {
    for (int i = 0; i < 200; ++i) {
        if (HWND w = pltest::findProcessWindow(processId, isSampleDialog)) return w;
        Sleep(25);
    }
    return nullptr;
}

bool waitUntilGone(HWND window) {
    for (int i = 0; i < 200 && IsWindow(window); ++i) Sleep(25);
    return !IsWindow(window);
}

std::wstring itemText(HWND dialog, int id) {
    wchar_t text[64] = L"";
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

HWND waitForWindow(const wchar_t* title) {
    for (int i = 0; i < 200; ++i) {
        if (HWND w = FindWindowW(nullptr, title)) return w;
        Sleep(25);
    }
    return nullptr;
}

} // namespace

TEST(ConsoleDemo, TakesKeysAndEndsOnEitherCloseCommand) {
    struct Case {
        const char* how;
        UINT message;
        WPARAM wParam;
    } cases[] = {{"close box", WM_SYSCOMMAND, SC_CLOSE}, {"menu item", WM_COMMAND, 9997}};
    for (const Case& c : cases) {
        pltest::Child demo = pltest::startSibling(L"console_demo.exe", L"");
        ASSERT_TRUE(demo) << c.how;
        HWND frame = waitForWindow(L"ConsoleDemo");
        if (!frame) {
            TerminateProcess(demo.process.get(), 99);
            FAIL() << c.how << ": no window";
        }
        HWND view = GetDlgItem(frame, 0xE900); // the view's id in its frame
        for (wchar_t key : {L'a', L'b'}) PostMessageW(view, WM_CHAR, key, 1);
        PostMessageW(view, WM_KEYDOWN, VK_F5, 1);
        // The window stays responsive while the main routine waits for keys.
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer));
        PostMessageW(frame, c.message, c.wParam, 0);
        if (WaitForSingleObject(demo.process.get(), 10000) != WAIT_OBJECT_0) {
            TerminateProcess(demo.process.get(), 99);
            FAIL() << c.how << ": the demo did not end";
        }
        DWORD code = 99;
        GetExitCodeProcess(demo.process.get(), &code);
        EXPECT_EQ(code, 0u) << c.how;
    }
}

TEST(ConsoleDemo, MenuOpensTheSampleDialogWhoseOkKeepsTheValuesAndCancelDropsThem) {
    pltest::Child demo = pltest::startSibling(L"console_demo.exe", L"");
    ASSERT_TRUE(demo);
    HWND frame = waitForWindow(L"ConsoleDemo");
    if (!frame) {
        TerminateProcess(demo.process.get(), 99);
        FAIL() << "no window";
    }
    // Typed text is evaluated and the field's range pulls the result into 1 to 99; what OK took
    // the next opening shows, what Cancel left it does not.
    struct Round {
        const char* how;
        const wchar_t* shown;
        const wchar_t* typed;
        int button;
    } rounds[] = {{"OK", L"12", L"7*20", IDOK},
                  {"Cancel", L"99", L"5", IDCANCEL},
                  {"after Cancel", L"99", nullptr, IDCANCEL}};
    for (const Round& r : rounds) {
        PostMessageW(frame, WM_COMMAND, kSampleDialogCommand, 0);
        HWND dialog = waitForSampleDialog(demo.id);
        if (!dialog) {
            TerminateProcess(demo.process.get(), 99);
            FAIL() << r.how << ": no sample dialog";
        }
        EXPECT_EQ(GetAncestor(GetWindow(dialog, GW_OWNER), GA_ROOT), frame) << r.how;
        EXPECT_EQ(itemText(dialog, kSampleCount), r.shown) << r.how;
        if (r.typed) {
            // As the user does it: into the field, then the text.
            HWND count = GetDlgItem(dialog, kSampleCount);
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(count), TRUE);
            SendMessageW(count, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(r.typed));
        }
        PostMessageW(GetDlgItem(dialog, r.button), BM_CLICK, 0, 0);
        EXPECT_TRUE(waitUntilGone(dialog)) << r.how;
    }
    PostMessageW(frame, WM_COMMAND, 9997, 0);
    if (WaitForSingleObject(demo.process.get(), 10000) != WAIT_OBJECT_0) {
        TerminateProcess(demo.process.get(), 99);
        FAIL() << "the demo did not end";
    }
    DWORD code = 99;
    GetExitCodeProcess(demo.process.get(), &code);
    EXPECT_EQ(code, 0u);
}
