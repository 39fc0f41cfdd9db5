// The stand-in's dialogs, message boxes and frame bars with real windows under Xvfb, from the
// resources in mfc_bars_test.rc: dialog 500, menu 128 and the bitmap strip 200.
#include "mfc.h"
#include "unique_handle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT IDD_STANDARD = 500, IDC_NAME = 1021;

// Removes everything waiting in this thread's queue (WM_QUIT included), so no test sees another's.
void drainQueue() {
    MSG msg;
    // A window that does not validate its paint region would keep WM_PAINT coming, so the loop is
    // bounded at two seconds rather than running until the queue is empty.
    const ULONGLONG deadline = GetTickCount64() + 2000;
    while (GetTickCount64() < deadline && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is taken out and dropped; left in the queue, it would end the next modal loop on
        // this thread at once.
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
    // Holds message numbers in order of arrival, recorded before CDialog handles them; tests clear
    // it to look at a later stretch.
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
        // A control using the system font answers WM_GETFONT with null, and GetObjectW returns the
        // number of bytes it wrote. Both are checked, so okFont is to be read only while fontRead
        // is true.
        fontRead = font != nullptr && GetObjectW(font, sizeof okFont, &okFont) == sizeof okFont;
        // Runs last so that a test may end the dialog here and still find the font read.
        if (onInit) onInit(*this);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override {
        if (onTimer) onTimer(*this, id);
    }
    // The dialogs live on the tests' stacks, so nothing is freed here; the count lets a test check
    // that the end is reported exactly once.
    void PostNcDestroy() override { ++postNcDestroyCalls; }
};

TEST(Dialog, ModelessFromTemplateIsOursFromInitDialogOn) {
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_STANDARD, nullptr));
    const HWND window = dialog.m_hWnd;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &dialog);
    ASSERT_FALSE(dialog.messages.empty());
    // Windows sends WM_SETFONT to a new dialog ahead of WM_INITDIALOG. That the latter is the
    // first entry shows that the object sees nothing before initialisation.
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

    // The cancel click left the window alive, so a modeless dialog needs this separate step. The
    // saved handle is used below because m_hWnd is null by then.
    ASSERT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_EQ(dialog.postNcDestroyCalls, 1);
}

// The framework's standard font comes from a throw-away dialog that ends in its initialisation.
TEST(Dialog, InitialisationReadsTheTemplatesFontAndMayEndAtOnce) {
    ProbeDialog dialog;
    // EndDialog is called while Create is still running, and Create must succeed all the same,
    // with the dialog staying hidden.
    dialog.onInit = [](ProbeDialog& self) { self.EndDialog(0); };
    ASSERT_TRUE(dialog.Create(IDD_STANDARD, nullptr));
    ASSERT_TRUE(dialog.fontRead);
    EXPECT_STREQ(dialog.okFont.lfFaceName, L"Tahoma");
    const HDC screen = GetDC(nullptr);
    // A negative lfHeight means character height in pixels. Ten points at 96 dots per inch are 10
    // * 96 / 72 = 13.3, rounded by MulDiv to 13, so -13 is expected there.
    EXPECT_EQ(dialog.okFont.lfHeight, -MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(dialog.m_nModalResult, 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST(Dialog, MissingTemplateFailsAndEndsInPostNcDestroy) {
    ProbeDialog dialog;
    EXPECT_FALSE(dialog.Create(4321, nullptr));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    // No window ever existed, yet the object is told of its end once, so code that cleans up in
    // PostNcDestroy also runs after a failed Create.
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
    // The end function is run inside the dialog's timer handler. EndDialog is called on the spot,
    // whereas the posted messages come back through the modal loop, so both ways out are covered.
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
             // Posted to a child control rather than to the dialog: if the loop did not offer it
             // to the dialog manager, the key would go to the control and the dialog would stay
             // open.
             PostMessageW(d.GetDlgItem(IDC_NAME), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
         },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeDialog dialog(IDD_STANDARD, &owner);
        bool ownerDisabled = false, visible = false;
        HWND window = nullptr;
        // The timer is delivered once the modal loop runs, so its handler sees the dialog shown
        // and the owner disabled, rather than a state midway through initialisation.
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
        // Timer messages or a WM_QUIT left by this case must not reach the next one's loop.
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
    // Asks as Windows does before it erases a dialog: the message goes to the dialog itself and
    // the answer is the brush to paint with.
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
    dialog.SetBackgroundColor(CDialogEx::kNoColour);
    EXPECT_EQ(ask(), system);
    ReleaseDC(dialog.m_hWnd, dc);
}

// ---- message boxes ---------------------------------------------------------------------------

// Answers the first message box of this thread with IDNO from a timer of the box's own loop, and
// records its caption and owner. Should no box appear, WM_QUIT ends the box's loop in bounded time.
struct BoxAnswer {
    // Static, because a timer procedure gets no user pointer. run resets them at its start, so the
    // results hold until the next run.
    static inline std::wstring caption;
    static inline HWND owner = nullptr;
    static inline int ticks = 0;
    static BOOL CALLBACK findBox(HWND window, LPARAM found) {
        wchar_t name[16] = L"";
        GetClassNameW(window, name, 16);
        // "#32770" is the window class of Windows dialogs, message boxes included. The visibility
        // test passes over a box still being built. TRUE goes on with the enumeration, FALSE below
        // ends it.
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
            // Posted, not sent, so the box handles the answer in its own loop after this procedure
            // has returned.
            PostMessageW(box, WM_COMMAND, IDNO, 0);
            KillTimer(nullptr, id);
        } else if (++ticks > 100) {
            // Reached on the 101st tick without a box, about five seconds at 50 ms a tick.
            KillTimer(nullptr, id);
            PostQuitMessage(98);
        }
    }
    static int run(const std::function<int()>& show) {
        caption.clear();
        owner = nullptr;
        ticks = 0;
        // Set before show, which blocks until the box closes; the box's own loop dispatches the
        // ticks.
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

// ---- frame bars ------------------------------------------------------------------------------

constexpr UINT ID_OPEN = 2001, ID_SECOND = 2003, ID_HELP_TOP = 2004, IDB_STRIP = 200;
// Indexed by image number. The buttons use images 1 and 2, so green and blue are the ones looked
// for; red is image 0, which has no button.
constexpr COLORREF kImageColours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};

// The strip of the resource holds its square images stacked; the shared list wants them side by
// side, as the framework's tool bar builder lays them out.
HBITMAP sideBySide(HBITMAP stacked) {
    BITMAP info{};
    GetObjectW(stacked, sizeof info, &info);
    // The images are square, so the width gives the side: a strip of 16 by 48 pixels makes a side
    // of 16 and 3 images.
    const int side = info.bmWidth, count = info.bmHeight / side;
    const plwin::WindowDc screen(nullptr);
    // Made for the screen DC, because a bitmap compatible with a fresh memory DC would be
    // monochrome.
    const HBITMAP row = CreateCompatibleBitmap(screen.get(), side * count, side);
    const plwin::UniqueMemoryDc from(CreateCompatibleDC(screen.get()));
    const plwin::UniqueMemoryDc to(CreateCompatibleDC(screen.get()));
    // Locals are destroyed in reverse order, so the two selections end before the DCs they refer
    // to.
    const plwin::SelectedObject fromSelected(from.get(), stacked);
    const plwin::SelectedObject toSelected(to.get(), row);
    // Image k moves from y = k * side to x = k * side; with a side of 16, image 2 goes from (0,
    // 32) to (32, 0).
    for (int k = 0; k < count; ++k)
        BitBlt(to.get(), k * side, 0, side, side, from.get(), 0, k * side, SRCCOPY);
    return row;
}

class TipToolBar : public CMFCToolBar {
  public:
    BOOL OnGetToolTipText(UINT commandId, wchar_t* buffer, int size) override {
        swprintf(buffer, static_cast<size_t>(size), L"tip %u", commandId);
        return TRUE;
    }
};

std::vector<UINT> framesCommands;

class PlainView : public CView {};

// A main frame as the framework builds it: visual manager, status bar, menu bar, tool bar.
class BarFrame : public CFrameWnd {
  public:
    CMFCStatusBar statusBar;
    CMFCMenuBar menuBar;
    TipToolBar toolBar;
    void PostNcDestroy() override {} // the test owns the object

    int OnCreate(CREATESTRUCTW* cs) override {
        CMFCVisualManagerOffice2007::SetStyle(CMFCVisualManagerOffice2007::Office2007_Silver);
        CMFCVisualManager::SetDefaultManager(new CMFCVisualManagerOffice2007());
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        const UINT indicators[] = {0};
        if (!statusBar.Create(this) || !statusBar.SetIndicators(indicators, 1)) return -1;
        if (!menuBar.Create(this)) return -1;
        // A bar is docked only where it has been permitted, so the permission is given to the bar
        // and to the frame before DockControlBar is called.
        menuBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&menuBar);
        if (!toolBar.Create(this, AFX_DEFAULT_TOOLBAR_STYLE, 512)) return -1;
        toolBar.SetPaneStyle(toolBar.GetPaneStyle() | CBRS_TOOLTIPS | CBRS_FLYBY |
                             CBRS_SIZE_DYNAMIC);
        toolBar.EnableDocking(CBRS_ALIGN_ANY);
        // The buttons are 23 pixels square with images of 16. From this the layout tests expect a
        // bar of 23 + 4 = 27 pixels.
        CMFCToolBar::SetSizes(SIZE{23, 23}, SIZE{16, 16});
        // The image list is shared and outlives the frame. The tests of this fixture create a new
        // frame apiece in one process, so without this condition the strip would be added again
        // and the count of 3 would no longer hold.
        if (CMFCToolBar::GetImages()->GetCount() == 0) {
            const HBITMAP stacked = static_cast<HBITMAP>(
                LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_STRIP), IMAGE_BITMAP, 0,
                           0, LR_CREATEDIBSECTION));
            const HBITMAP row = sideBySide(stacked);
            CMFCToolBar::GetImages()->AddImage(row, 3);
            DeleteObject(row);
            DeleteObject(stacked);
        }
        toolBar.RemoveAllButtons();
        // Entry 0 stands for a separator; another number is both command id and image index. The
        // result is button 1, separator, button 2, separator, at indexes 0 to 3.
        for (const UINT entry : {1u, 0u, 2u, 0u}) {
            if (entry == 0) {
                toolBar.InsertSeparator();
            } else {
                toolBar.InsertButton(entry, static_cast<int>(entry));
            }
        }
        toolBar.AdjustLayout();
        const RECT where{0, 0, 1000, 16};
        DockControlBar(&toolBar, AFX_IDW_DOCKBAR_TOP, &where);
        toolBar.ShowWindow(SW_SHOW);
        return 0;
    }
    BOOL HandleCmdMsg(UINT id, int call, CCmdUI*) override {
        // Commands are recorded and answered as handled; other notifications are answered as not
        // handled.
        if (call == CN_COMMAND) framesCommands.push_back(id);
        return call == CN_COMMAND;
    }
};

RECT rectIn(HWND window, HWND parent) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // GetWindowRect gives screen coordinates. Mapping both corners as two points turns them into
    // the parent's client coordinates, so results can be compared with each other and with the
    // client rectangle.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Reads what is on the window now, so the caller has to have it shown and painted first; outside
// the clipping region GetPixel gives CLR_INVALID.
COLORREF pixel(HWND window, int x, int y) {
    const HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

class Bars : public ::testing::Test {
  protected:
    void SetUp() override {
        framesCommands.clear();
        CCreateContext context;
        context.m_pNewViewClass = createObject<PlainView, CView>;
        ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, &context));
        SetWindowPos(frame.m_hWnd, HWND_TOP, 20, 20, 500, 360, SWP_SHOWWINDOW);
        frame.UpdateWindow();
        // Showing and sizing can leave messages waiting; they are handled here so that the tests
        // begin with a settled frame.
        drainQueue();
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT in SetUp, when there may be no window.
        if (frame.m_hWnd != nullptr) frame.DestroyWindow();
        // The manager is global, so the default is restored once the frame that painted with it
        // has gone.
        CMFCVisualManager::SetDefaultManager(nullptr);
        drainQueue();
    }
    HWND view() const { return frame.GetActiveView()->m_hWnd; }
    BarFrame frame;
};

TEST_F(Bars, MenuItemTextsAreFoundByIdAtAnyDepth) {
    ASSERT_EQ(frame.menuBar.GetHMenu(), GetMenu(frame.m_hWnd));
    ASSERT_NE(frame.menuBar.GetHMenu(), nullptr);
    const HMENU file = GetSubMenu(frame.menuBar.GetHMenu(), 0);
    // Position 1 of the first popup opens a further popup, whose position 1 opens the one holding
    // ID_SECOND. The cases thus cover three levels down, one level down and the bar itself.
    const HMENU older = GetSubMenu(GetSubMenu(file, 1), 1);
    struct Case {
        UINT id;
        HMENU menu;
        UINT position;
    };
    for (const Case& c : {Case{ID_SECOND, older, 0}, Case{ID_OPEN, file, 0},
                          Case{ID_HELP_TOP, frame.menuBar.GetHMenu(), 1}}) {
        SCOPED_TRACE(c.id);
        const std::wstring text = L"&Renamed " + std::to_wstring(c.id);
        EXPECT_TRUE(frame.menuBar.SetMenuItemText(c.id, text.c_str()));
        wchar_t read[64] = L"";
        // Read from Windows first and then through the bar, so a text kept just in the wrapper
        // would be noticed.
        GetMenuStringW(c.menu, c.position, read, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(read), text);
        wchar_t again[64] = L"";
        EXPECT_TRUE(frame.menuBar.GetMenuItemText(c.id, again, 64));
        EXPECT_EQ(std::wstring(again), text);
    }
    EXPECT_FALSE(frame.menuBar.SetMenuItemText(4711, L"none"));
    // Starts as "x" so that the empty string afterwards proves the failing call has cleared the
    // buffer.
    wchar_t none[8] = L"x";
    EXPECT_FALSE(frame.menuBar.GetMenuItemText(4711, none, 8));
    EXPECT_EQ(none[0], L'\0');
    // The menu is the window's; the bar takes no room of the client area.
    EXPECT_EQ(frame.menuBar.CalcFixedLayout(RECT{0, 0, 400, 300}).cy, 0);
}

TEST_F(Bars, MenuBuiltAtRunTimeIsShownAsACopy) {
    // The caller's menu stays the caller's; its popups go with it.
    const plwin::UniqueMenu owned(CreateMenu());
    const HMENU built = owned.get(), popup = CreatePopupMenu(), inner = CreatePopupMenu();
    AppendMenuW(inner, MF_STRING | MF_GRAYED, 3001, L"&Deep");
    AppendMenuW(popup, MF_STRING | MF_CHECKED, 3002, L"&Checked");
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), L"&Inner");
    AppendMenuW(built, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"&Run time");
    frame.menuBar.CreateFromMenu(built, TRUE, TRUE);
    const HMENU shown = frame.menuBar.GetHMenu();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, built);
    EXPECT_EQ(GetMenu(frame.m_hWnd), shown);
    const HMENU shownPopup = GetSubMenu(shown, 0);
    ASSERT_NE(shownPopup, nullptr);
    EXPECT_NE(shownPopup, popup);
    // Check marks and greying belong to the items, so a copy that took over texts and ids alone
    // would lose them.
    EXPECT_EQ(GetMenuState(shownPopup, 3002, MF_BYCOMMAND) & MF_CHECKED,
              static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(GetSubMenu(shownPopup, 1), 3001, MF_BYCOMMAND) & MF_GRAYED,
              static_cast<UINT>(MF_GRAYED));
    // 3001 lies in the copy's inner popup; a copy sharing that popup with the caller would change
    // the caller's text too.
    EXPECT_TRUE(frame.menuBar.SetMenuItemText(3001, L"&Changed"));
    wchar_t text[32] = L"";
    GetMenuStringW(inner, 0, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&Deep");        // the caller's menu is untouched
    frame.menuBar.CreateFromMenu(built); // a second copy replaces (and frees) the first
    EXPECT_FALSE(IsMenu(shown));
}

// A copy the frame's own menu pushed off the window is the bar's still: the next copy frees it,
// and the frame's menu, shown again meanwhile, stays the frame's.
TEST_F(Bars, ACopyPushedOffTheWindowIsFreedByTheNextOne) {
    const plwin::UniqueMenu built(CreateMenu());
    AppendMenuW(built.get(), MF_STRING, 3003, L"&Copied");
    frame.menuBar.CreateFromMenu(built.get());
    const HMENU firstCopy = frame.menuBar.GetHMenu();
    ASSERT_NE(firstCopy, nullptr);
    const HMENU framesOwn = CreateMenu();
    AppendMenuW(framesOwn, MF_STRING, 3004, L"&Own");
    ASSERT_TRUE(frame.SetDefaultMenu(framesOwn));
    EXPECT_EQ(GetMenu(frame.m_hWnd), framesOwn);
    EXPECT_TRUE(IsMenu(firstCopy)); // off the window, not yet freed
    frame.menuBar.CreateFromMenu(built.get());
    EXPECT_FALSE(IsMenu(firstCopy));
    EXPECT_TRUE(IsMenu(framesOwn));
    EXPECT_NE(frame.menuBar.GetHMenu(), framesOwn);
}

TEST_F(Bars, StatusBarAtTheBottomToolBarAtTheTopViewBetween) {
    for (const SIZE size : {SIZE{500, 360}, SIZE{640, 300}}) {
        SCOPED_TRACE(size.cx);
        SetWindowPos(frame.m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        frame.RecalcLayout();
        RECT client{};
        frame.GetClientRect(&client);
        const RECT status = rectIn(frame.statusBar.m_hWnd, frame.m_hWnd);
        const RECT tools = rectIn(frame.toolBar.m_hWnd, frame.m_hWnd);
        const RECT pane = rectIn(view(), frame.m_hWnd);
        EXPECT_EQ(status.bottom, client.bottom);
        EXPECT_EQ(status.left, 0);
        EXPECT_EQ(status.right, client.right);
        EXPECT_GT(status.bottom - status.top, 10);
        EXPECT_EQ(tools.top, 0);
        EXPECT_EQ(tools.bottom - tools.top, 23 + 4);
        EXPECT_EQ(pane.top, tools.bottom);
        EXPECT_EQ(pane.bottom, status.top);
        EXPECT_EQ(pane.right, client.right);
    }
}

TEST_F(Bars, StatusPaneTextIsSetAndRead) {
    ASSERT_EQ(frame.statusBar.GetCount(), 1);
    EXPECT_EQ(frame.statusBar.GetItemID(0), 0u);
    ASSERT_TRUE(frame.statusBar.SetPaneText(0, L"Ready to go"));
    wchar_t control[64] = L"";
    const LRESULT answer =
        frame.statusBar.SendMessageW(SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(LOWORD(answer), 11);
    EXPECT_STREQ(control, L"Ready to go");
    wchar_t shortBuffer[6] = L"";
    // Six places hold "Ready" and the terminator, while the result is still the full length, 11,
    // so a caller can see that the text was cut.
    EXPECT_EQ(frame.statusBar.GetPaneText(0, shortBuffer, 6), 11);
    EXPECT_STREQ(shortBuffer, L"Ready");
    EXPECT_EQ(frame.statusBar.GetPaneText(1, shortBuffer, 6), -1);
    EXPECT_FALSE(frame.statusBar.SetPaneText(1, L"no pane"));

    // Two text panes share the width.
    const UINT two[] = {0, 0};
    ASSERT_TRUE(frame.statusBar.SetIndicators(two, 2));
    int edges[2] = {};
    ASSERT_EQ(frame.statusBar.SendMessageW(SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges)), 2);
    RECT client{};
    frame.statusBar.GetClientRect(&client);
    // The width less a scroll bar's breadth is halved, with one pixel allowed for rounding: a
    // client of 484 and a scroll bar of 17 give (484 - 17) / 2 = 233.
    EXPECT_NEAR(edges[0], (client.right - GetSystemMetrics(SM_CXVSCROLL)) / 2, 1);
    // -1 is how a status control says that a part reaches to the right end.
    EXPECT_EQ(edges[1], -1);
}

// The bar's bottom-right corner is the size grip of the sizable frame, as the status control's
// was: the system's hit test finds the frame's corner there, and the pane elsewhere.
TEST_F(Bars, StatusBarCornerIsTheFramesSizeGrip) {
    RECT bar{};
    GetWindowRect(frame.statusBar.m_hWnd, &bar);
    const auto hit = [&](int x, int y) {
        // WM_NCHITTEST takes screen coordinates, which is why the corner comes from GetWindowRect.
        return frame.statusBar.SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(x, y));
    };
    EXPECT_EQ(hit(bar.right - 2, bar.bottom - 2), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(bar.left + 10, bar.bottom - 2), HTCLIENT);
    RECT pane{};
    ASSERT_TRUE(frame.statusBar.SendMessageW(SB_GETRECT, 0, reinterpret_cast<LPARAM>(&pane)));
    EXPECT_EQ(pane.left, 0);
    EXPECT_EQ(pane.right, bar.right - bar.left);
    EXPECT_FALSE(frame.statusBar.SendMessageW(SB_GETRECT, 1, reinterpret_cast<LPARAM>(&pane)));
}

// The pane's text is drawn where the pane lies after the frame has given the bar its size: dark
// text pixels inside the pane's left half, where "Ready to go" starts.
TEST_F(Bars, StatusPaneTextIsDrawnInTheSizedBar) {
    ASSERT_TRUE(frame.statusBar.SetPaneText(0, L"Ready to go"));
    RECT client{};
    frame.statusBar.GetClientRect(&client);
    ASSERT_GT(client.right, 100);
    frame.statusBar.UpdateWindow();
    const HDC dc = GetDC(frame.statusBar.m_hWnd);
    int text = 0;
    for (int y = client.top; y < client.bottom; ++y) {
        // The comparison adds 1 for a pixel of exactly the text colour. Smoothed edges do not
        // count, so the test asks for more than 20 pixels rather than an exact number.
        for (int x = 0; x < 80; ++x) text += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
    }
    ReleaseDC(frame.statusBar.m_hWnd, dc);
    EXPECT_GT(text, 20);
}

TEST_F(Bars, ToolBarButtonsFromEntriesWithTheirImages) {
    ASSERT_EQ(frame.toolBar.GetCount(), 4);
    const UINT ids[] = {1, 0, 2, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.toolBar.GetItemID(i), ids[i]) << i;
    EXPECT_EQ(CMFCToolBar::GetImages()->GetCount(), 3);
    frame.toolBar.UpdateWindow();
    for (const int index : {0, 2}) {
        RECT button{};
        ASSERT_TRUE(frame.toolBar.GetItemRect(index, &button));
        EXPECT_EQ(button.right - button.left, 23);
        const COLORREF centre = pixel(frame.toolBar.m_hWnd, (button.left + button.right) / 2,
                                      (button.top + button.bottom) / 2);
        // The item's id is also its image index: index 0 has id 1 and shows green, index 2 has id
        // 2 and shows blue.
        EXPECT_EQ(centre, kImageColours[frame.toolBar.GetItemID(index)]) << index;
    }
    // Right of the buttons the bar shows the visual manager's face.
    RECT client{};
    frame.toolBar.GetClientRect(&client);
    EXPECT_EQ(pixel(frame.toolBar.m_hWnd, client.right - 5, client.bottom / 2),
              CMFCVisualManager::GetInstance()->GetFaceColour());
}

TEST_F(Bars, ClickOnAButtonReachesTheFramesRoute) {
    RECT button{};
    ASSERT_TRUE(frame.toolBar.GetItemRect(2, &button));
    const LPARAM at =
        MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    // Sent straight to the bar in its client coordinates, so the real cursor plays no part.
    frame.toolBar.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, at);
    frame.toolBar.SendMessageW(WM_LBUTTONUP, 0, at);
    // Empties the queue so that a command the bar has posted rather than sent is counted too.
    drainQueue();
    ASSERT_EQ(framesCommands.size(), 1u);
    EXPECT_EQ(framesCommands[0], 2u);
}

TEST_F(Bars, ToolTipTextComesFromTheOverrideWhileTheStyleAsksForIt) {
    const auto tooltips = reinterpret_cast<HWND>(frame.toolBar.SendMessageW(TB_GETTOOLTIPS));
    ASSERT_NE(tooltips, nullptr);
    const auto ask = [&](UINT id) {
        NMTTDISPINFOW info{};
        // ask puts together the question a tool-tip control sends for a tool, with the command id
        // as the tool's id.
        info.hdr.hwndFrom = tooltips;
        info.hdr.idFrom = id;
        info.hdr.code = TTN_GETDISPINFOW;
        frame.toolBar.SendMessageW(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
        // An answer may come as a pointer or in the structure's own buffer; with neither, the
        // zeroed szText gives an empty string.
        return std::wstring(info.lpszText != nullptr ? info.lpszText : info.szText);
    };
    EXPECT_EQ(ask(2), L"tip 2");
    // The control's own question, through the tool-tip control.
    wchar_t text[80] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = frame.toolBar.m_hWnd;
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(tooltips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"tip 1");

    frame.toolBar.SetPaneStyle(frame.toolBar.GetPaneStyle() & ~CBRS_TOOLTIPS);
    EXPECT_EQ(ask(2), L"");
}

TEST_F(Bars, DockingPutsTheBarAtTheNamedEdge) {
    ASSERT_TRUE(frame.DockControlBar(&frame.toolBar, AFX_IDW_DOCKBAR_LEFT));
    RECT client{};
    frame.GetClientRect(&client);
    const RECT tools = rectIn(frame.toolBar.m_hWnd, frame.m_hWnd);
    const RECT pane = rectIn(view(), frame.m_hWnd);
    const RECT status = rectIn(frame.statusBar.m_hWnd, frame.m_hWnd);
    EXPECT_EQ(tools.left, 0);
    EXPECT_EQ(tools.right - tools.left, 23 + 4);
    EXPECT_EQ(tools.bottom, status.top);
    EXPECT_EQ(pane.left, tools.right);
    EXPECT_EQ(pane.top, 0);
    RECT first{}, second{};
    frame.toolBar.GetItemRect(0, &first);
    frame.toolBar.GetItemRect(2, &second);
    EXPECT_EQ(first.left, second.left); // a column
    EXPECT_GT(second.top, first.top);

    struct Case {
        UINT dockBar;
        DWORD allowed;
        BOOL docked;
        DockSide side;
    };
    // The rows build on one another. A dock bar of 0 lets the permitted edges decide, and with
    // right and bottom permitted it gives bottom. The last two rows are refused, one for want of
    // permission, one for its dock bar id, and the bar stays at the bottom.
    const Case cases[] = {
        {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_ANY, TRUE, DockSide::kBottom},
        {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_ANY, TRUE, DockSide::kRight},
        {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_ANY, TRUE, DockSide::kTop},
        {0, CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM, TRUE, DockSide::kBottom},
        {0, 0, FALSE, DockSide::kBottom},
        {0xE81F, CBRS_ALIGN_ANY, FALSE, DockSide::kBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dockBar);
        frame.toolBar.EnableDocking(c.allowed);
        EXPECT_EQ(frame.DockControlBar(&frame.toolBar, c.dockBar), c.docked);
        EXPECT_EQ(frame.toolBar.m_dockSide, c.side);
    }
}

TEST_F(Bars, BarsTakeTheVisualManagersFace) {
    using Office = CMFCVisualManagerOffice2007;
    EXPECT_EQ(Office::GetStyle(), Office::Office2007_Silver);
    EXPECT_NE(dynamic_cast<Office*>(CMFCVisualManager::GetInstance()), nullptr);
    const COLORREF silver = CMFCVisualManager::GetInstance()->GetFaceColour();
    const auto statusFace = [&] {
        RECT client{};
        frame.statusBar.GetClientRect(&client);
        // UpdateWindow paints just what is marked invalid, so the sample shows the new colour only
        // if the change of style or manager has invalidated the bar.
        frame.statusBar.UpdateWindow();
        return pixel(frame.statusBar.m_hWnd, client.right / 2, client.bottom / 2);
    };
    EXPECT_EQ(statusFace(), silver);
    Office::SetStyle(Office::Office2007_LunaBlue);
    EXPECT_NE(CMFCVisualManager::GetInstance()->GetFaceColour(), silver);
    EXPECT_EQ(statusFace(), CMFCVisualManager::GetInstance()->GetFaceColour());
    Office::SetStyle(42); // not a style: ignored
    EXPECT_EQ(Office::GetStyle(), Office::Office2007_LunaBlue);
    // Without a manager set, GetInstance still gives one, whose face is the system's button
    // colour.
    CMFCVisualManager::SetDefaultManager(nullptr);
    EXPECT_EQ(CMFCVisualManager::GetInstance()->GetFaceColour(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(statusFace(), GetSysColor(COLOR_BTNFACE));
}

} // namespace
