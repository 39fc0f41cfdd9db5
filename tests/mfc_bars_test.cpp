// The stand-in's dialogs, message boxes and frame bars with real windows under Xvfb, from the
// resources in mfc_bars_test.rc: dialog 500, menu 128 and the bitmap strip 200.
#include "mfc.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT IDD_STANDARD = 500, IDC_NAME = 1021;

// Removes everything waiting in this thread's queue (WM_QUIT included), so no test sees another's.
void drainQueue() {
    MSG msg;
    const ULONGLONG deadline = GetTickCount64() + 2000;
    while (GetTickCount64() < deadline && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) DispatchMessageW(&msg);
    }
}

// Ends a loop that waits for something that never came: the test fails instead of hanging.
void CALLBACK quitLoop(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostQuitMessage(99);
}

std::wstring windowText(HWND window) {
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

// ---- dialogs ---------------------------------------------------------------------------------

// Records what the dialog sees; its initialisation reads the OK button's font as the framework's
// standard-font dialog does.
class ProbeDialog : public CDialog {
  public:
    using CDialog::CDialog;
    std::vector<UINT> messages;
    LOGFONTW okFont{};
    bool fontRead = false;
    int postNcDestroyCalls = 0;
    std::function<void(ProbeDialog&)> onInit;
    std::function<void(ProbeDialog&, UINT_PTR)> onTimer;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        return CDialog::WindowProc(message, wParam, lParam);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        const auto font =
            reinterpret_cast<HFONT>(::SendMessageW(GetDlgItem(IDOK), WM_GETFONT, 0, 0));
        fontRead = font != nullptr && GetObjectW(font, sizeof okFont, &okFont) == sizeof okFont;
        if (onInit) onInit(*this);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override {
        if (onTimer) onTimer(*this, id);
    }
    void PostNcDestroy() override { ++postNcDestroyCalls; }
};

TEST(Dialog, ModelessFromTemplateIsOursFromInitDialogOn) {
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_STANDARD, nullptr));
    const HWND window = dialog.m_hWnd;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &dialog);
    ASSERT_FALSE(dialog.messages.empty());
    EXPECT_EQ(dialog.messages[0], static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(windowText(window), L"Dialog");
    EXPECT_EQ(GetFocus(), dialog.GetDlgItem(IDOK)); // OnInitDialog said TRUE: the first tab stop

    // Later messages reach WindowProc, and what the wrapper leaves alone the dialog manager does.
    dialog.messages.clear();
    EXPECT_EQ(LOWORD(dialog.SendMessageW(DM_GETDEFID)), IDOK);
    ASSERT_FALSE(dialog.messages.empty());
    EXPECT_EQ(dialog.messages[0], static_cast<UINT>(DM_GETDEFID));
    dialog.ShowWindow(SW_SHOWNORMAL);
    dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(dialog.GetDlgItem(IDCANCEL)));
    EXPECT_EQ(dialog.m_nModalResult, IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(window)); // ended modeless: hidden, not destroyed
    EXPECT_TRUE(IsWindow(window));

    ASSERT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_EQ(dialog.postNcDestroyCalls, 1);
}

// The framework's standard font comes from a throw-away dialog that ends in its initialisation.
TEST(Dialog, InitialisationReadsTheTemplatesFontAndMayEndAtOnce) {
    ProbeDialog dialog;
    dialog.onInit = [](ProbeDialog& self) { self.EndDialog(0); };
    ASSERT_TRUE(dialog.Create(IDD_STANDARD, nullptr));
    ASSERT_TRUE(dialog.fontRead);
    EXPECT_STREQ(dialog.okFont.lfFaceName, L"Tahoma");
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(dialog.okFont.lfHeight, -MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(dialog.m_nModalResult, 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST(Dialog, MissingTemplateFailsAndEndsInPostNcDestroy) {
    ProbeDialog dialog;
    EXPECT_FALSE(dialog.Create(4321, nullptr));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.postNcDestroyCalls, 1);
    ProbeDialog modal(4321);
    EXPECT_EQ(modal.DoModal(), -1);
}

TEST(Dialog, DestructorDestroysTheWindow) {
    HWND window = nullptr;
    {
        ProbeDialog dialog;
        ASSERT_TRUE(dialog.Create(IDD_STANDARD));
        window = dialog.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(window));
}

// A modal run ended from a timer in each way a user or the program ends it.
TEST(Dialog, DoModalReturnsHowTheDialogEnded) {
    CFrameWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               RECT{0, 0, 300, 200}, nullptr, 0));
    struct Case {
        const char* name;
        std::function<void(ProbeDialog&)> end;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"EndDialog", [](ProbeDialog& d) { d.EndDialog(42); }, 42},
        {"OK button", [](ProbeDialog& d) { d.PostMessageW(WM_COMMAND, IDOK); }, IDOK},
        {"close box", [](ProbeDialog& d) { d.PostMessageW(WM_CLOSE); }, IDCANCEL},
        // Through the modal loop's PreTranslateMessage and the dialog manager's key handling.
        {"Escape key",
         [](ProbeDialog& d) {
             PostMessageW(d.GetDlgItem(IDC_NAME), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
         },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeDialog dialog(IDD_STANDARD, &owner);
        bool ownerDisabled = false, visible = false;
        HWND window = nullptr;
        dialog.onInit = [&](ProbeDialog& self) { self.SetTimer(7, 50); };
        dialog.onTimer = [&](ProbeDialog& self, UINT_PTR id) {
            self.KillTimer(id);
            window = self.m_hWnd;
            ownerDisabled = !owner.IsWindowEnabled();
            visible = self.IsWindowVisible();
            c.end(self);
        };
        // Should the end never come, WM_QUIT ends the loop (and the test fails) in bounded time.
        const UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, quitLoop);
        EXPECT_EQ(dialog.DoModal(), c.expected);
        KillTimer(nullptr, watchdog);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(visible);
        EXPECT_TRUE(owner.IsWindowEnabled());
        EXPECT_NE(window, nullptr);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(dialog.m_hWnd, nullptr);
        drainQueue();
    }
    owner.DestroyWindow();
}

TEST(Dialog, ExtendedDialogPaintsItsBackgroundColour) {
    class Colourful : public CDialogEx {
      public:
        using CDialogEx::CDialogEx;
    } dialog;
    ASSERT_TRUE(dialog.Create(IDD_STANDARD));
    const HDC dc = GetDC(dialog.m_hWnd);
    const auto ask = [&] {
        return reinterpret_cast<HBRUSH>(dialog.SendMessageW(
            WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog.m_hWnd)));
    };
    const HBRUSH system = ask();
    dialog.SetBackgroundColor(RGB(10, 20, 30));
    const HBRUSH own = ask();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, system);
    LOGBRUSH brush{};
    ASSERT_EQ(GetObjectW(own, sizeof brush, &brush), static_cast<int>(sizeof brush));
    EXPECT_EQ(brush.lbColor, RGB(10, 20, 30));
    dialog.SetBackgroundColor(CDialogEx::noColour);
    EXPECT_EQ(ask(), system);
    ReleaseDC(dialog.m_hWnd, dc);
}

// ---- message boxes ---------------------------------------------------------------------------

// Answers the first message box of this thread with IDNO from a timer of the box's own loop, and
// records its caption and owner. Should no box appear, WM_QUIT ends the box's loop in bounded time.
struct BoxAnswer {
    static inline std::wstring caption;
    static inline HWND owner = nullptr;
    static inline int ticks = 0;
    static BOOL CALLBACK findBox(HWND window, LPARAM found) {
        wchar_t name[16] = L"";
        GetClassNameW(window, name, 16);
        if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&box));
        if (box != nullptr) {
            caption = windowText(box);
            owner = GetWindow(box, GW_OWNER);
            PostMessageW(box, WM_COMMAND, IDNO, 0);
            KillTimer(nullptr, id);
        } else if (++ticks > 100) {
            KillTimer(nullptr, id);
            PostQuitMessage(98);
        }
    }
    static int run(const std::function<int()>& show) {
        caption.clear();
        owner = nullptr;
        ticks = 0;
        SetTimer(nullptr, 0, 50, tick);
        const int result = show();
        drainQueue();
        return result;
    }
};

TEST(MessageBoxes, CaptionIsTheApplicationsNameUnlessGiven) {
    EXPECT_EQ(BoxAnswer::run([] { return AfxMessageBox(L"Continue?", MB_YESNO); }), IDNO);
    EXPECT_EQ(BoxAnswer::caption, std::wstring(AfxGetAppName()));
    EXPECT_EQ(BoxAnswer::caption, L"mfc_bars_test");

    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               RECT{0, 0, 300, 200}, nullptr, 0));
    EXPECT_EQ(BoxAnswer::run([&] { return frame.MessageBoxW(L"Save?", L"Own title", MB_YESNO); }),
              IDNO);
    EXPECT_EQ(BoxAnswer::caption, L"Own title");
    EXPECT_EQ(BoxAnswer::owner, frame.m_hWnd);
    EXPECT_EQ(BoxAnswer::run([&] { return frame.MessageBoxW(L"Save?", nullptr, MB_YESNO); }), IDNO);
    EXPECT_EQ(BoxAnswer::caption, L"mfc_bars_test");
    frame.DestroyWindow();
}

} // namespace
