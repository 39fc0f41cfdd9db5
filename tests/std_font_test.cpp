// The standard dialog font from template 500 (11-point Tahoma, std_font_test.rc): the font made
// is a copy of the IDOK control's font that outlives the throw-away dialog, that dialog is never
// shown and is gone afterwards, and later calls make no dialog and keep the same font.
#include "std_font.h"
#include "unique_handle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// Dialog windows of this thread created, destroyed and shown while it is installed.
class DialogRecorder {
  public:
    DialogRecorder() noexcept {
        current = this;
        cbt_ = SetWindowsHookExW(WH_CBT, cbt, nullptr, GetCurrentThreadId());
        calls_ = SetWindowsHookExW(WH_CALLWNDPROC, calls, nullptr, GetCurrentThreadId());
    }
    ~DialogRecorder() {
        if (cbt_ != nullptr) UnhookWindowsHookEx(cbt_);
        if (calls_ != nullptr) UnhookWindowsHookEx(calls_);
        current = nullptr;
    }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    [[nodiscard]] bool installed() const noexcept { return cbt_ != nullptr && calls_ != nullptr; }
    int created = 0;
    int destroyed = 0;
    int shown = 0;

  private:
    static bool isDialog(HWND window) noexcept {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        return std::wcscmp(name, L"#32770") == 0;
    }
    static LRESULT CALLBACK cbt(int code, WPARAM wParam, LPARAM lParam) {
        const auto window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_CREATEWND && isDialog(window)) ++current->created;
        if (code == HCBT_DESTROYWND && isDialog(window)) ++current->destroyed;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK calls(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam &&
            isDialog(message->hwnd)) {
            ++current->shown;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline DialogRecorder* current = nullptr;
    HHOOK cbt_ = nullptr;
    HHOOK calls_ = nullptr;
};

TEST(StdFont, IsACopyOfTheTemplateFontMadeOnce) {
    EXPECT_TRUE(stdFontPending());
    EXPECT_EQ(GetStdFont(), nullptr);
    {
        DialogRecorder recorder;
        ASSERT_TRUE(recorder.installed());
        EnsureStdFont();
        EXPECT_EQ(recorder.created, 1);
        EXPECT_EQ(recorder.destroyed, 1);
        EXPECT_EQ(recorder.shown, 0);
    }
    EXPECT_FALSE(stdFontPending());
    const HFONT font = GetStdFont();
    ASSERT_NE(font, nullptr);

    // The template's font went with the dialog; this one is still a font of the template's face
    // and size.
    LOGFONTW description{};
    ASSERT_EQ(GetObjectW(font, sizeof description, &description),
              static_cast<int>(sizeof description));
    EXPECT_STREQ(description.lfFaceName, L"Tahoma");
    const plwin::WindowDc screen(nullptr);
    ASSERT_NE(screen.get(), nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen.get(), LOGPIXELSY);
    EXPECT_EQ(description.lfHeight, -MulDiv(11, pixelsPerInch, 72));

    // It is a usable font of that size (Wine may draw the face with a substitute).
    TEXTMETRICW metrics{};
    {
        const plwin::UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
        ASSERT_NE(memory.get(), nullptr);
        const plwin::SelectedObject selected(memory.get(), font);
        GetTextMetricsW(memory.get(), &metrics);
    }
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, MulDiv(11, pixelsPerInch, 72));

    DialogRecorder again;
    ASSERT_TRUE(again.installed());
    EnsureStdFont();
    EXPECT_EQ(again.created, 0);
    EXPECT_EQ(GetStdFont(), font);
}

} // namespace
