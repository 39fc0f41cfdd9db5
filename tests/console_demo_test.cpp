// The demo program as a user meets it: a separate process with a real window that takes keys and
// ends on the close box or on its menu's close item.
#include "child_process.h"

#include <gtest/gtest.h>

namespace {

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
