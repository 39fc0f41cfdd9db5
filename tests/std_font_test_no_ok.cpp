// The standard dialog font when template 500 has no IDOK control (std_font_test_no_ok.rc): no font,
// the attempt is not repeated, and the throw-away dialog is gone all the same.
#include "std_font.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>

namespace {

int dialogsCreated = 0;
int dialogsDestroyed = 0;

bool isDialog(HWND window) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return std::wcscmp(name, L"#32770") == 0;
}

LRESULT CALLBACK countDialogs(int code, WPARAM wParam, LPARAM lParam) {
    const auto window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND && isDialog(window)) ++dialogsCreated;
    if (code == HCBT_DESTROYWND && isDialog(window)) ++dialogsDestroyed;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(StdFontWithoutOk, StaysNullAndIsNotTriedAgain) {
    const HHOOK hook = SetWindowsHookExW(WH_CBT, countDialogs, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(stdFontPending());

    EnsureStdFont();
    EXPECT_EQ(GetStdFont(), nullptr);
    EXPECT_FALSE(stdFontPending());
    EXPECT_EQ(dialogsCreated, 1);
    EXPECT_EQ(dialogsDestroyed, 1);

    EnsureStdFont();
    EXPECT_EQ(GetStdFont(), nullptr);
    EXPECT_EQ(dialogsCreated, 1);
    UnhookWindowsHookEx(hook);
}

} // namespace
