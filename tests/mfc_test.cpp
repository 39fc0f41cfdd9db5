// The framework stand-in with real windows under Xvfb: message dispatch and creation order, the
// document/frame/view trio from menu resource 128 (mfc_test.rc), command routing and menu state,
// frame layout and end, the application's loop, and the device-context wrappers.
#include "mfc.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The popup of the menu resource has to carry the same numbers: the template test compares the id
// at position 1 with ID_ALPHA, and the routes of the item-state test are keyed by these ids.
constexpr UINT ID_ALPHA = 1001, ID_BETA = 1002, ID_GAMMA = 1003, ID_DELTA = 1004;

// Removes everything waiting in this thread's queue (WM_QUIT included), so no test sees another's.
void drainQueue() {
    MSG msg;
    // The limit matters because Windows generates some messages for as long as their cause lasts.
    // A WM_PAINT comes back on every peek until the window's update region is validated, so an
    // unbounded loop might never end.
    const ULONGLONG deadline = GetTickCount64() + 2000;
    while (GetTickCount64() < deadline && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT belongs to no window, so taking it off the queue is enough. Everything else is
        // still dispatched, because a window may need the message to finish its work.
        if (msg.message != WM_QUIT) DispatchMessageW(&msg);
    }
}

// Pumps through the application until WM_QUIT, at most for the given time.
bool pumpUntilQuit(CWinApp& app, DWORD milliseconds) {
    // The result is true as soon as PumpMessage reports the quit and false when the time runs out
    // first.
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (GetTickCount64() < deadline) {
        MSG msg;
        // This only looks. PumpMessage has to take the message itself, since the pre-translation
        // walk and the recording of the quit code happen there.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Waits at most 50 ms for new input, so the deadline is checked again regularly even
            // if nothing arrives.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        if (!app.PumpMessage()) return true;
    }
    return false;
}

// All four numbers are passed whatever the pattern uses, and printf ignores the surplus ones. They
// are long, so a pattern must use %ld or %lx. Text beyond 127 characters is cut off.
std::string format(const char* pattern, long a = 0, long b = 0, long c = 0, long d = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

// A window that records what reaches it: every message in WindowProc, and the handlers called.
class Recorder : public CWnd {
  public:
    std::vector<UINT> messages;
    std::vector<std::string> calls;
    // Several windows can share one log, which makes the order between them visible. Null means no
    // logging.
    std::vector<std::string>* preTranslateLog = nullptr;
    const char* name = "";
    // What the handle map returns while the first message is being handled. It has to be taken at
    // that moment: after creation the window is mapped in any case, and the test could no longer
    // tell when that happened.
    CWnd* wrapperAtFirstMessage = nullptr;
    HWND handleAtFirstMessage = nullptr;
    void* createParam = nullptr;
    // Makes OnCreate return -1, on which Windows destroys the half-made window and CreateWindowEx
    // returns null.
    bool failCreate = false;
    UINT swallowed = 0; // PreTranslateMessage takes this message
    int postNcDestroyCalls = 0;
    // Runs inside WM_CREATE, before the base handler, so a test can create further windows while
    // this one's creation is still under way.
    std::function<void(Recorder&)> onCreate;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The empty list marks the first message, so this check has to stay ahead of the push_back
        // below.
        if (messages.empty()) {
            wrapperAtFirstMessage = FromHandlePermanent(m_hWnd);
            handleAtFirstMessage = m_hWnd;
        }
        // Recorded before the base handles it, so a message sent from inside a handler is listed
        // after the one that caused it.
        messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        // Logged before the decision, so a window that takes the message appears in the log as
        // well.
        if (preTranslateLog != nullptr) preTranslateLog->push_back(name);
        return msg->message == swallowed;
    }
    // Only counts. The tests hold a Recorder as a local variable, so it must not delete itself
    // here as Bar does.
    void PostNcDestroy() override { ++postNcDestroyCalls; }

    int OnCreate(CREATESTRUCTW* cs) override {
        createParam = cs->lpCreateParams;
        if (failCreate) return -1;
        if (onCreate) onCreate(*this);
        return CWnd::OnCreate(cs);
    }
    void OnSize(UINT type, int cx, int cy) override {
        // The UINT and int arguments are widened to long by format's parameters, which is why %ld
        // fits them.
        calls.push_back(format("OnSize %ld %ld %ld", type, cx, cy));
        CWnd::OnSize(type, cx, cy);
    }
    void OnMove(int x, int y) override { calls.push_back(format("OnMove %ld %ld", x, y)); }
    void OnTimer(UINT_PTR id) override { calls.push_back(format("OnTimer %ld", long(id))); }
    void OnHScroll(UINT code, UINT position, HWND) override {
        calls.push_back(format("OnHScroll %ld %ld", code, position));
    }
    void OnVScroll(UINT code, UINT position, HWND) override {
        calls.push_back(format("OnVScroll %ld %ld", code, position));
    }
    // TRUE says that the message has been handled; the dispatch test expects the same value back
    // from SendMessageW.
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override {
        calls.push_back(format("OnMouseWheel %ld %ld %ld %ld", flags, delta, point.x, point.y));
        return TRUE;
    }
    BOOL OnSetCursor(HWND, UINT hitTest, UINT message) override {
        calls.push_back(format("OnSetCursor %ld %ld", hitTest, message));
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        calls.push_back(format("OnCommand %ld %ld", LOWORD(wParam), HIWORD(wParam)));
        return TRUE;
    }
    // With TRUE returned, the value stored in result becomes the answer to the message: the case
    // table expects 77 from SendMessageW.
    BOOL OnNotify(WPARAM wParam, LPARAM, LRESULT* result) override {
        calls.push_back(format("OnNotify %ld", long(wParam)));
        *result = 77;
        return TRUE;
    }
    void OnSysCommand(UINT id, LPARAM) override { calls.push_back(format("OnSysCommand %lx", id)); }
    void OnInitMenuPopup(HMENU, UINT index, BOOL sysMenu) override {
        calls.push_back(format("OnInitMenuPopup %ld %ld", index, sysMenu));
    }
    void OnClose() override { calls.push_back("OnClose"); } // the window stays
    void OnDrawItem(int id, DRAWITEMSTRUCT*) override {
        calls.push_back(format("OnDrawItem %ld", id));
    }
    void OnMeasureItem(int id, MEASUREITEMSTRUCT*) override {
        calls.push_back(format("OnMeasureItem %ld", id));
    }
};

// The members are left, top, right and bottom, so this is a window 200 wide and 150 high.
const RECT kSomeRect{10, 10, 210, 160};

// The null class name selects the layer's own window class, and param arrives in OnCreate as
// lpCreateParams.
bool createTopLevel(CWnd& wnd, void* param = nullptr) {
    return wnd.CreateEx(0, nullptr, L"mfc test", WS_OVERLAPPEDWINDOW, kSomeRect, nullptr, 0, param);
}

std::wstring className(HWND window) {
    // A class name has at most 256 characters, so 300 is enough. The buffer starts empty, and a
    // failing call therefore gives an empty string.
    wchar_t name[300] = L"";
    GetClassNameW(window, name, 300);
    return name;
}

std::wstring windowText(HWND window) {
    wchar_t text[128] = L"";
    GetWindowTextW(window, text, 128);
    return text;
}

// ---- window wrapper --------------------------------------------------------------------------

TEST(Window, SeesEveryMessageFromTheFirstAndIsMappedUntilNcDestroy) {
    Recorder wnd;
    int marker = 0;
    ASSERT_TRUE(createTopLevel(wnd, &marker));
    // Kept apart because m_hWnd is null again after DestroyWindow, while the checks at the end
    // still need the old handle.
    const HWND window = wnd.m_hWnd;

    // Attached before CreateWindowEx returned: the message before WM_NCCREATE came here already.
    ASSERT_FALSE(wnd.messages.empty());
    EXPECT_EQ(wnd.messages[0], static_cast<UINT>(WM_GETMINMAXINFO));
    EXPECT_EQ(wnd.wrapperAtFirstMessage, &wnd);
    EXPECT_EQ(wnd.handleAtFirstMessage, window);
    // Gives the index of a message's first arrival, or -1 if it never came. The chain below starts
    // with WM_GETMINMAXINFO at index 0, so a missing WM_NCCREATE or WM_CREATE puts -1 on the
    // right-hand side and the comparison fails.
    const auto at = [&](UINT message) {
        for (size_t i = 0; i < wnd.messages.size(); ++i) {
            if (wnd.messages[i] == message) return static_cast<int>(i);
        }
        return -1;
    };
    EXPECT_LT(at(WM_GETMINMAXINFO), at(WM_NCCREATE));
    EXPECT_LT(at(WM_NCCREATE), at(WM_CREATE));
    EXPECT_EQ(wnd.createParam, &marker);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &wnd);
    // A window that no wrapper created gives null; the lookup does not make up a wrapper for it.
    EXPECT_EQ(CWnd::FromHandlePermanent(GetDesktopWindow()), nullptr);

    // The layer's own class.
    EXPECT_EQ(className(window), L"PlMfcWnd");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"PlMfcWnd", &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_ARROW));
    // Without a class brush the default handling of WM_ERASEBKGND paints nothing, so windows of
    // this class have to fill their own background.
    EXPECT_EQ(wc.hbrBackground, nullptr);
    EXPECT_EQ(wc.lpfnWndProc, &mfcWindowProcedure);

    ASSERT_TRUE(wnd.DestroyWindow());
    // DestroyWindow sends its messages before it returns, so the list is complete here.
    // WM_NCDESTROY still reached WindowProc, which means that the wrapper was detached after that
    // message had been recorded and not before.
    EXPECT_EQ(wnd.messages.back(), static_cast<UINT>(WM_NCDESTROY));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_EQ(wnd.postNcDestroyCalls, 1);
}

TEST(Window, FailedCreationEndsInPostNcDestroy) {
    Recorder wnd;
    // The window exists when WM_CREATE is refused, so this failure comes after the wrapper was
    // attached and has to undo that too.
    wnd.failCreate = true;
    EXPECT_FALSE(createTopLevel(wnd));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(wnd.postNcDestroyCalls, 1);
    // CreateEx leaves no handle behind after the failure. The one noted during the first message
    // is the only way to ask about the destroyed window.
    ASSERT_NE(wnd.handleAtFirstMessage, nullptr);
    EXPECT_FALSE(IsWindow(wnd.handleAtFirstMessage));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.handleAtFirstMessage), nullptr);

    Recorder noClass; // no window at all: PostNcDestroy all the same
    EXPECT_FALSE(
        noClass.CreateEx(0, L"NoSuchClassHere", L"", WS_OVERLAPPED, kSomeRect, nullptr, 0));
    EXPECT_EQ(noClass.postNcDestroyCalls, 1);
}

TEST(Window, DestructorDestroysTheWindowItStillOwns) {
    HWND window = nullptr;
    {
        // The block ends while the window is alive, so the wrapper's destruction has to destroy
        // it. The Recorder and its counters are gone by then, and only the saved handle can be
        // checked.
        Recorder wnd;
        ASSERT_TRUE(createTopLevel(wnd));
        window = wnd.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

TEST(Window, MessagesReachTheirHandlersWithTheirArguments) {
    Recorder wnd;
    ASSERT_TRUE(createTopLevel(wnd));
    NMHDR notify{wnd.m_hWnd, 7, 0};
    DRAWITEMSTRUCT draw{};
    MEASUREITEMSTRUCT measure{};
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::string call;
        // What SendMessageW has to return: 0 for handlers without a result, TRUE for those that
        // report the message as handled, and for WM_NOTIFY the value the handler stored.
        LRESULT result;
    };
    // The packed halves must be taken apart in the right order and with the right sign.
    // MAKEWPARAM(SB_THUMBTRACK, 300) has the code 5 in its low word and the position 300 in its
    // high word. static_cast<WORD>(-5) is 65531 and must arrive in OnMove as -5 again; the wheel's
    // -240 travels as 65296 in the same way.
    const Case cases[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), "OnSize 0 120 80", 0},
        {WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(-5), 7), "OnMove -5 7", 0},
        {WM_TIMER, 42, 0, "OnTimer 42", 0},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 300), 0, "OnHScroll 5 300", 0},
        {WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0, "OnVScroll 1 0", 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-240)), MAKELPARAM(10, 20),
         "OnMouseWheel 4 -240 10 20", TRUE},
        {WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "OnSetCursor 1 512", TRUE},
        {WM_COMMAND, MAKEWPARAM(1234, 0), 0, "OnCommand 1234 0", 0},
        {WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&notify), "OnNotify 7", 77},
        {WM_SYSCOMMAND, 0x1230, 0, "OnSysCommand 1230", 0},
        {WM_INITMENUPOPUP, 0, MAKELPARAM(2, FALSE), "OnInitMenuPopup 2 0", 0},
        {WM_CLOSE, 0, 0, "OnClose", 0},
        {WM_DRAWITEM, 5, reinterpret_cast<LPARAM>(&draw), "OnDrawItem 5", TRUE},
        {WM_MEASUREITEM, 6, reinterpret_cast<LPARAM>(&measure), "OnMeasureItem 6", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Drops what the creation or the previous case logged, so that only this message's call is
        // counted.
        wnd.calls.clear();
        const LRESULT result = wnd.SendMessageW(c.message, c.wParam, c.lParam);
        // Exactly one entry: none means that the message missed its handler, two that it was
        // delivered twice. It also guards the access to calls[0].
        ASSERT_EQ(wnd.calls.size(), 1u);
        EXPECT_EQ(wnd.calls[0], c.call);
        EXPECT_EQ(result, c.result);
    }
    EXPECT_TRUE(IsWindow(wnd.m_hWnd)); // OnClose without the default keeps the window
}

// Default() works on the message being handled, even after a nested message to the same window.
class NestingWindow : public CWnd {
  public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GETTEXTLENGTH) {
            // The nested message passes through the same WindowProc and becomes the current one
            // for a while. Once it returns, the outer WM_GETTEXTLENGTH has to be current again, or
            // Default() below would repeat WM_SETTEXT.
            SendMessageW(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"nested text"));
            return Default(); // the length, not WM_SETTEXT's TRUE
        }
        // Takes no arguments: Default() has to know by itself which message is being handled.
        if (message == WM_SETTEXT) return Default();
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(Window, DefaultRunsTheCurrentMessageAfterANestedOne) {
    NestingWindow wnd;
    ASSERT_TRUE(createTopLevel(wnd));
    // The title was "mfc test" with 8 characters. 11 is the length of "nested text", so the nested
    // message took effect first and Default() then answered the outer one; a result of 1 would be
    // WM_SETTEXT's TRUE.
    EXPECT_EQ(GetWindowTextLengthW(wnd.m_hWnd), 11);
    EXPECT_EQ(windowText(wnd.m_hWnd), L"nested text");
}

TEST(Window, SystemControlIsCreatedThroughASuperclassAndKeepsItsBehaviour) {
    Recorder parent;
    // Declared after the parent and therefore destroyed before it, so the child's wrapper still
    // has its window when its turn comes.
    Recorder box;
    parent.onCreate = [&](Recorder& self) {
        // Created while the parent's own creation runs: the nested creation attaches correctly.
        EXPECT_TRUE(box.CreateEx(0, L"BUTTON", L"Box", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                 RECT{5, 5, 105, 30}, &self, 77));
    };
    ASSERT_TRUE(createTopLevel(parent));
    // A failed expectation inside the callback does not end this test, so the handle is checked
    // before it is used.
    ASSERT_NE(box.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(box.m_hWnd), &box);
    EXPECT_EQ(CWnd::FromHandlePermanent(parent.m_hWnd), &parent);
    EXPECT_EQ(box.wrapperAtFirstMessage, &box);
    EXPECT_EQ(box.GetParent(), &parent);
    // The control's class name shows that the layer registered a class of its own on top of
    // BUTTON. That lets the wrapper see the first message, which replacing the procedure after
    // creation could not do.
    EXPECT_EQ(className(box.m_hWnd), L"PlMfcSub:BUTTON");
    EXPECT_EQ(windowText(box.m_hWnd), L"Box");
    box.SendMessageW(BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(box.SendMessageW(BM_GETCHECK), BST_CHECKED); // only the button's own procedure knows
    EXPECT_EQ(GetDlgCtrlID(box.m_hWnd), 77);
}

TEST(Window, RegisteredClassesAreNamedByTheirAttributesAndMadeOnce) {
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // A window class accepts a system colour in place of a brush, given as the colour's index plus
    // one.
    const auto brush = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    const wchar_t* first = AfxRegisterWndClass(CS_HREDRAW | CS_OWNDC, arrow, brush);
    const wchar_t* again = AfxRegisterWndClass(CS_HREDRAW | CS_OWNDC, arrow, brush);
    const wchar_t* other = AfxRegisterWndClass(CS_VREDRAW);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    // Compares the pointers, not the texts: the same attributes must give the very same string,
    // which therefore has to stay valid after the call.
    EXPECT_EQ(first, again);
    EXPECT_NE(std::wstring(first), std::wstring(other));
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(std::wstring(first).rfind(L"PlMfc:", 0), 0u);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), first, &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_OWNDC));
    EXPECT_EQ(wc.hCursor, arrow);
    EXPECT_EQ(wc.hbrBackground, brush);
    EXPECT_EQ(wc.lpfnWndProc, &mfcWindowProcedure);

    Recorder wnd;
    ASSERT_TRUE(wnd.CreateEx(0, first, L"", WS_OVERLAPPED, kSomeRect, nullptr, 0));
    // Windows of a class registered this way are also attached before their first message, since
    // they share the layer's window procedure.
    EXPECT_EQ(wnd.wrapperAtFirstMessage, &wnd);
}

// ---- document, frame, view -------------------------------------------------------------------

// Which target answers which command, and what it does to the item's state on an update.
struct Route {
    const char* target;
    UINT id;
    // May be empty, as in the routing test; the target then answers an update without changing the
    // item.
    std::function<void(CCmdUI*)> update;
};
// Global because the document, view and frame are made by the template through factories, and a
// test cannot hand them anything. The fixture clears the routes before and after each test.
std::vector<Route> routes;
std::vector<std::string> ran; // "target command id" or "target update id"
// Kept outside the objects, since frame and view delete themselves and their deletion is counted
// after they are gone.
int framesDeleted = 0, viewsDeleted = 0, initialUpdates = 0, newDocuments = 0;

std::string entry(const std::string& target, const char* kind, UINT id) {
    return target + " " + kind + " " + std::to_string(id);
}

// Shared by all four targets. TRUE ends the walk along the command route, FALSE lets the next
// target be asked. An answer is logged and a refusal is not, so ran shows who took a command. ui
// may be null for CN_COMMAND, because it is passed on only for updates.
BOOL answer(const char* target, UINT id, int call, CCmdUI* ui) {
    for (const Route& route : routes) {
        // Compared as strings, since two equal literals need not have the same address.
        if (route.id != id || std::string(route.target) != target) continue;
        ran.push_back(entry(target, call == CN_COMMAND ? "command" : "update", id));
        if (call == CN_UPDATE_COMMAND_UI && route.update) route.update(ui);
        return TRUE;
    }
    return FALSE;
}

class TestDoc : public CDocument {
  public:
    // The comma operator counts the call and then returns TRUE, which accepts the new document.
    BOOL OnNewDocument() override { return ++newDocuments, TRUE; }
    BOOL HandleCmdMsg(UINT id, int call, CCmdUI* ui) override {
        return answer("doc", id, call, ui);
    }
};

class TestView : public CView {
  public:
    COLORREF fill = RGB(0, 128, 255);
    HDC paintDc = nullptr;
    ~TestView() override { ++viewsDeleted; }
    void OnInitialUpdate() override {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnDraw(CDC* dc) override {
        // Kept only as proof that OnDraw ran with a context. The handle must not be drawn to after
        // painting has ended.
        paintDc = dc->m_hDC;
        RECT rect{};
        GetClientRect(&rect);
        dc->FillSolidRect(rect, fill);
    }
    BOOL HandleCmdMsg(UINT id, int call, CCmdUI* ui) override {
        return answer("view", id, call, ui);
    }
};

class TestFrame : public CFrameWnd {
  public:
    ~TestFrame() override { ++framesDeleted; }
    BOOL HandleCmdMsg(UINT id, int call, CCmdUI* ui) override {
        return answer("frame", id, call, ui);
    }
};

class TestApp : public CWinApp {
  public:
    using CWinApp::CWinApp;
    std::vector<LONG> idleCounts;
    // Declines at once by default, so a loop goes straight back to waiting for messages unless a
    // test sets its own function.
    std::function<BOOL(LONG)> idle = [](LONG) { return FALSE; };
    BOOL OnIdle(LONG count) override {
        idleCounts.push_back(count);
        return idle(count);
    }
    BOOL OnCmdMsg(UINT id, int call, CCmdUI* ui) override {
        // The test's routes are asked first and the base only if they refuse. With no routes set,
        // ID_FILE_NEW and ID_APP_EXIT therefore still reach the application's own handlers.
        return answer("app", id, call, ui) || CWinApp::OnCmdMsg(id, call, ui);
    }
};

class DocView : public ::testing::Test {
  protected:
    void SetUp() override {
        routes.clear();
        ran.clear();
        framesDeleted = viewsDeleted = initialUpdates = newDocuments = 0;
        app_ = std::make_unique<TestApp>(L"MfcTest");
        // The fixture never deletes the template and uses this pointer only while app_ exists.
        docTemplate_ = new CSingleDocTemplate(128, &createObject<TestDoc, CDocument>,
                                              &createObject<TestFrame, CFrameWnd>,
                                              &createObject<TestView, CView>);
        // A failed assertion in SetUp skips the test body, so the tests can use the pointers set
        // below without checking them. TearDown runs all the same.
        ASSERT_TRUE(app_->AddDocTemplate(docTemplate_));
        // The file-new command through the application's route, as a program's start does.
        ASSERT_TRUE(app_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr));
        // The cast also proves that the template used the factory given for the frame; the casts
        // below do the same for view and document.
        frame_ = dynamic_cast<TestFrame*>(app_->m_pMainWnd);
        ASSERT_NE(frame_, nullptr);
        view_ = dynamic_cast<TestView*>(frame_->GetActiveView());
        ASSERT_NE(view_, nullptr);
        doc_ = dynamic_cast<TestDoc*>(frame_->GetActiveDocument());
        ASSERT_NE(doc_, nullptr);
        popup_ = GetSubMenu(frame_->GetMenu(), 0);
        ASSERT_NE(popup_, nullptr);
    }
    void TearDown() override {
        // The main window is null if the setup failed early or the test closed the frame itself,
        // since closing resets m_pMainWnd. Otherwise the frame goes first, while the application
        // it belongs to still exists.
        if (app_ && app_->m_pMainWnd != nullptr) app_->m_pMainWnd->DestroyWindow();
        // Has to run before the application is released: dispatched messages may still ask for it,
        // and a quit left by the closed frame must not reach the next test.
        drainQueue();
        app_.reset();
        // The update callbacks hold references to local variables of the test body, so they must
        // not be left for a later test to call.
        routes.clear();
    }
    void initMenuPopup() {
        // Sends what Windows sends just before a popup opens: the popup's handle, its index 0 in
        // the menu bar, and 0 for not being the system menu. No menu appears on the screen.
        frame_->SendMessageW(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup_), MAKELPARAM(0, 0));
    }

    std::unique_ptr<TestApp> app_;
    CSingleDocTemplate* docTemplate_ = nullptr;
    TestFrame* frame_ = nullptr;
    TestView* view_ = nullptr;
    TestDoc* doc_ = nullptr;
    HMENU popup_ = nullptr;
};

TEST_F(DocView, TemplateMakesDocumentFrameFromResourceAndView) {
    const HWND frame = frame_->m_hWnd;
    EXPECT_EQ(AfxGetMainWnd(), frame_);
    EXPECT_EQ(windowText(frame), L"MfcTest");
    EXPECT_FALSE(IsWindowVisible(frame)); // the application shows it
    const LONG style = GetWindowLongW(frame, GWL_STYLE);
    // WS_OVERLAPPEDWINDOW is several bits together, so the masked value is compared with the whole
    // mask; a test for non-zero would pass with one of them.
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(GetMenuItemCount(frame_->GetMenu()), 1);
    EXPECT_EQ(GetMenuItemCount(popup_), 8);
    EXPECT_EQ(GetMenuItemID(popup_, 1), ID_ALPHA);

    EXPECT_EQ(GetParent(view_->m_hWnd), frame);
    EXPECT_EQ(GetDlgCtrlID(view_->m_hWnd), static_cast<int>(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(GetWindowLongW(view_->m_hWnd, GWL_STYLE) & (WS_CHILD | WS_VISIBLE),
              WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(view_->GetDocument(), doc_);
    EXPECT_EQ(doc_->GetFirstView(), view_);
    EXPECT_EQ(doc_->m_pDocTemplate, docTemplate_);
    EXPECT_EQ(docTemplate_->document(), doc_);
    EXPECT_EQ(newDocuments, 1);
    EXPECT_EQ(initialUpdates, 1);
    // Client rectangles start at 0,0, so right and bottom are the sizes to compare.
    RECT client{}, viewRect{};
    GetClientRect(frame, &client);
    GetClientRect(view_->m_hWnd, &viewRect);
    EXPECT_EQ(viewRect.right, client.right); // the view fills a frame without bars
    EXPECT_EQ(viewRect.bottom, client.bottom);

    // A second file-new starts the same document again in the same frame.
    app_->OnFileNew();
    EXPECT_EQ(app_->m_pMainWnd, frame_);
    EXPECT_EQ(frame_->GetActiveDocument(), doc_);
    EXPECT_EQ(newDocuments, 2);
    EXPECT_EQ(initialUpdates, 2);
}

TEST_F(DocView, CommandsGoViewDocumentFrameApplication) {
    struct Case {
        UINT id;
        std::vector<const char*> handlers;
        std::string first; // empty: nobody
    };
    // Each row takes away the target that answered the row before, so the next one along has to
    // step in: view, document, frame, application, and at last nobody.
    const Case cases[] = {
        {2001, {"view", "doc", "frame", "app"}, "view"},
        {2002, {"doc", "frame", "app"}, "doc"},
        {2003, {"frame", "app"}, "frame"},
        {2004, {"app"}, "app"},
        {2005, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        routes.clear();
        for (const char* target : c.handlers) routes.push_back({target, c.id, nullptr});
        ran.clear();
        // A high word and lParam of 0 are what a menu selection sends, as opposed to a control's
        // notification.
        frame_->SendMessageW(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        CCmdUI ui; // an update without a menu takes the same route
        ui.m_nID = c.id;
        EXPECT_EQ(frame_->OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &ui), !c.first.empty());
        // The whole log is compared, so a command that also reached a second target would show up
        // as an extra entry. For id 2002 it is "doc command 2002" followed by "doc update 2002".
        const std::vector<std::string> expected =
            c.first.empty() ? std::vector<std::string>{}
                            : std::vector<std::string>{entry(c.first, "command", c.id),
                                                       entry(c.first, "update", c.id)};
        EXPECT_EQ(ran, expected);
    }
}

TEST_F(DocView, PopupItemsGetTheirStateFromTheRoute) {
    bool second = false; // the second round turns every mark off again
    // Each item is answered by a different target, so the menu update is seen to follow the full
    // route. The callbacks read second by reference and change their answer when it is switched
    // below.
    routes = {
        {"view", ID_ALPHA,
         [&](CCmdUI* ui) {
             ui->Enable(second);
             ui->SetText(second ? L"&Alpha" : L"Alpha &changed");
         }},
        {"doc", ID_BETA, [&](CCmdUI* ui) { ui->SetCheck(second ? 0 : 1); }},
        {"frame", ID_GAMMA, [&](CCmdUI* ui) { ui->SetRadio(!second); }},
    };
    struct Item {
        // The position in the popup, counted from 0, not the command id.
        UINT index;
        bool grayed, checked, radio;
        const wchar_t* text;
    };
    const auto expectItems = [&](std::initializer_list<Item> items) {
        for (const Item& item : items) {
            SCOPED_TRACE(item.index);
            const UINT state = GetMenuState(popup_, item.index, MF_BYPOSITION);
            EXPECT_EQ((state & MF_GRAYED) != 0, item.grayed);
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            // Only the members asked for are filled in. The radio mark is a type flag and the
            // check a state flag, so both are needed; a radio item in use has both, as Gamma
            // shows.
            info.fMask = MIIM_FTYPE | MIIM_STATE;
            ASSERT_TRUE(GetMenuItemInfoW(popup_, item.index, TRUE, &info));
            EXPECT_EQ((info.fState & MFS_CHECKED) != 0, item.checked);
            EXPECT_EQ((info.fType & MFT_RADIOCHECK) != 0, item.radio);
            wchar_t text[64] = L"";
            GetMenuStringW(popup_, item.index, text, 64, MF_BYPOSITION);
            EXPECT_STREQ(text, item.text);
        }
    };

    // Without auto-disable an item nobody knows is left as it is.
    frame_->m_bAutoMenuEnable = FALSE;
    initMenuPopup();
    expectItems({{4, false, false, false, L"&Delta"}});

    frame_->m_bAutoMenuEnable = TRUE;
    initMenuPopup();
    expectItems({
        {0, false, false, false, L"&New"}, // the application's file-new: answered, enabled
        {1, true, false, false, L"Alpha &changed"},
        {2, false, true, false, L"&Beta"}, // a check alone leaves the item enabled
        {3, false, true, true, L"&Gamma"},
        {4, true, false, false, L"&Delta"}, // nobody: greyed
        {7, false, false, false, L"E&xit"},
    });

    // Every change has to be reversible: the grey state, the text, the check, and the radio type
    // along with its check.
    second = true;
    initMenuPopup();
    expectItems({
        {1, false, false, false, L"&Alpha"},
        {2, false, false, false, L"&Beta"},
        {3, false, false, false, L"&Gamma"},
    });
}

class Bar : public CControlBar {
  public:
    LONG wanted = -1; // -1: the base's answer, the window's own size
    // A square shows which side the layout uses: a bar at the top or bottom takes its height from
    // cy, one at the left or right its width from cx, and the other measure comes from the frame.
    SIZE CalcFixedLayout(const RECT& available) override {
        if (wanted < 0) return CControlBar::CalcFixedLayout(available);
        return SIZE{wanted, wanted};
    }
    // The test makes bars with new and never deletes them; the end of the window frees the object.
    // A bar must therefore not be a local variable, nor be used after the frame is destroyed.
    void PostNcDestroy() override { delete this; }
};

TEST_F(DocView, LayoutPutsBarsAtTheirEdgesAndTheViewBetween) {
    const auto makeBar = [&](DockSide side, LONG wanted, DWORD visible, RECT rect) {
        Bar* bar = new Bar();
        bar->m_dockSide = side;
        bar->wanted = wanted;
        EXPECT_TRUE(bar->CreateEx(0, nullptr, L"", WS_CHILD | visible, rect, frame_, 0));
        EXPECT_TRUE(frame_->AddControlBar(bar));
        return bar;
    };
    // The base's answer is the window's own size, so this bar keeps the 20 of its rectangle as
    // height and its width of 50 is stretched.
    Bar* top = makeBar(DockSide::kTop, -1, WS_VISIBLE, RECT{0, 0, 50, 20});
    Bar* hidden = makeBar(DockSide::kLeft, 40, 0, RECT{0, 0, 40, 40});
    Bar* bottom = makeBar(DockSide::kBottom, 30, WS_VISIBLE, RECT{0, 0, 50, 50});
    Bar* right = makeBar(DockSide::kRight, 25, WS_VISIBLE, RECT{0, 0, 10, 10});

    // Sizing the frame lays it out again.
    SetWindowPos(frame_->m_hWnd, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    // 400 by 300 is the outer size. Borders, caption and menu take their part, so the expected
    // places are worked out from the real client area.
    GetClientRect(frame_->m_hWnd, &client);
    const LONG w = client.right, h = client.bottom;
    // The top and bottom bars need 20 + 30 = 50, so more than 100 leaves the view a real height.
    ASSERT_GT(h, 100);
    const auto placed = [&](CWnd* wnd) {
        RECT rect{};
        GetWindowRect(wnd->m_hWnd, &rect);
        // Treats the rectangle as two points and turns screen coordinates into the frame's client
        // coordinates.
        MapWindowPoints(nullptr, frame_->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom};
    };
    EXPECT_EQ(placed(top), (std::vector<LONG>{0, 0, w, 20}));
    EXPECT_EQ(placed(bottom), (std::vector<LONG>{0, h - 30, w, h}));
    // The right bar gets only the height between the other two, from 20 to h - 30, while top and
    // bottom span the full width.
    EXPECT_EQ(placed(right), (std::vector<LONG>{w - 25, 20, w, h - 30}));
    EXPECT_EQ(placed(view_), (std::vector<LONG>{0, 20, w - 25, h - 30}));
    EXPECT_EQ(placed(hidden), (std::vector<LONG>{0, 0, 40, 40})); // hidden: takes no room

    // A removed bar gives its room back.
    frame_->RemoveControlBar(top);
    // Removing the bar does not change the frame's size, so the layout is asked for explicitly.
    // The view's top edge then moves from 20 to 0.
    frame_->RecalcLayout();
    EXPECT_EQ(placed(view_), (std::vector<LONG>{0, 0, w - 25, h - 30}));
}

TEST_F(DocView, ClosingTheMainFrameDeletesFrameAndViewAndQuits) {
    // Both handles are taken beforehand, because frame_ and view_ point to deleted objects once
    // the loop has ended.
    const HWND frame = frame_->m_hWnd;
    const HWND view = view_->m_hWnd;
    // The exit command through the frame's route reaches the application, which closes the frame.
    frame_->SendMessageW(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
    ASSERT_TRUE(pumpUntilQuit(*app_, 5000));
    EXPECT_EQ(app_->quitCode(), 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsWindow(view));
    EXPECT_EQ(framesDeleted, 1);
    EXPECT_EQ(viewsDeleted, 1);
    // TearDown relies on this null to keep from destroying the frame a second time.
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(frame), nullptr);
    EXPECT_EQ(docTemplate_->document()->GetFirstView(), nullptr); // the document stays
}

TEST_F(DocView, FocusOnTheFrameGoesToTheView) {
    frame_->ShowWindow(SW_SHOW);
    // SetFocus sends its messages directly, so the frame has passed the focus on by the time it
    // returns and no message loop is needed.
    SetFocus(frame_->m_hWnd);
    EXPECT_EQ(GetFocus(), view_->m_hWnd);
}

TEST_F(DocView, ViewPaintsThroughOnDrawWithAPaintContext) {
    frame_->ShowWindow(SW_SHOW);
    view_->Invalidate(TRUE);
    // Sends WM_PAINT to the view at once instead of waiting for the queue, so the result can be
    // checked on the next line.
    view_->UpdateWindow();
    ASSERT_NE(view_->paintDc, nullptr);
    RECT update{};
    // FALSE means that nothing is left to paint. Were the region not validated, Windows would
    // generate WM_PAINT again and again.
    EXPECT_FALSE(GetUpdateRect(view_->m_hWnd, &update, FALSE)); // the paint context validated it
    CClientDC dc(view_->m_hWnd);
    ASSERT_NE(dc.m_hDC, nullptr);
    EXPECT_EQ(GetPixel(dc, 5, 5), view_->fill);
}

// ---- application ------------------------------------------------------------------------------

void CALLBACK endLoop(HWND, UINT, UINT_PTR, DWORD) {
    // Differs from the 5 the loop test expects, so a loop ended by the timer shows up as a wrong
    // result instead of hanging.
    PostQuitMessage(99);
}

class ApplicationTest : public ::testing::Test {
  protected:
    void TearDown() override { drainQueue(); }
};

TEST_F(ApplicationTest, PumpMessageDispatchesAndReportsQuitWithItsCode) {
    TestApp app;
    Recorder wnd;
    ASSERT_TRUE(createTopLevel(wnd));
    // Removes what the creation left in the queue, so the message posted next is the one
    // PumpMessage takes.
    drainQueue();
    wnd.PostMessageW(WM_APP + 3);
    ASSERT_TRUE(app.PumpMessage());
    EXPECT_EQ(wnd.messages.back(), static_cast<UINT>(WM_APP + 3));
    PostQuitMessage(7);
    EXPECT_FALSE(app.PumpMessage());
    EXPECT_EQ(app.quitCode(), 7);
    EXPECT_EQ(app.ExitInstance(), 7);
}

TEST_F(ApplicationTest, RunCallsOnIdleWithCountsUntilItDeclinesAndAgainAfterAMessage) {
    TestApp app;
    Recorder wnd;
    ASSERT_TRUE(createTopLevel(wnd));
    drainQueue();
    int phase = 0;
    // The loop calls with 0, 1 and 2; at 2 this posts a message and declines. Once that message is
    // dispatched the count starts again at 0, and the second phase asks for the quit. This gives
    // the sequence 0, 1, 2, 0 checked below.
    app.idle = [&](LONG count) {
        if (phase == 0 && count == 2) { // the first idle phase ends with a message for the window
            phase = 1;
            wnd.PostMessageW(WM_APP + 4);
            return FALSE;
        }
        if (phase == 1) { // the second phase ends the loop
            PostQuitMessage(5);
            return FALSE;
        }
        return TRUE;
    };
    // Should the loop not end, a thread timer ends it.
    const UINT_PTR failsafe = SetTimer(nullptr, 0, 10000, endLoop);
    const int result = app.Run();
    KillTimer(nullptr, failsafe);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(app.idleCounts, (std::vector<LONG>{0, 1, 2, 0}));
    EXPECT_EQ(wnd.messages.back(), static_cast<UINT>(WM_APP + 4));
}

TEST_F(ApplicationTest, PreTranslateWalksFromTheWindowThroughItsParents) {
    TestApp app;
    std::vector<std::string> log;
    Recorder parent, child;
    parent.name = "parent";
    child.name = "child";
    // One log for both windows, so the order child before parent can be read from it.
    parent.preTranslateLog = child.preTranslateLog = &log;
    parent.swallowed = WM_APP + 1;
    ASSERT_TRUE(createTopLevel(parent));
    ASSERT_TRUE(child.CreateEx(0, nullptr, L"", WS_CHILD, RECT{0, 0, 10, 10}, &parent, 1));
    drainQueue();

    child.PostMessageW(WM_APP + 1); // the parent swallows it
    // A swallowed message still gives TRUE, because FALSE is kept for the quit.
    ASSERT_TRUE(app.PumpMessage());
    EXPECT_EQ(log, (std::vector<std::string>{"child", "parent"}));
    EXPECT_NE(child.messages.back(), static_cast<UINT>(WM_APP + 1));

    log.clear();
    child.PostMessageW(WM_APP + 2); // nobody does: dispatched
    ASSERT_TRUE(app.PumpMessage());
    EXPECT_EQ(log, (std::vector<std::string>{"child", "parent"}));
    EXPECT_EQ(child.messages.back(), static_cast<UINT>(WM_APP + 2));
}

class StartApp : public CWinApp {
  public:
    BOOL initResult = TRUE;
    std::vector<std::string> steps;
    BOOL InitInstance() override {
        steps.push_back("init");
        // Posted before Run starts, so the loop finds its end waiting. After a failed start
        // nothing is posted, as no loop will run to take it.
        if (initResult) PostQuitMessage(4);
        return initResult;
    }
    int Run() override {
        steps.push_back("run");
        return CWinApp::Run();
    }
    int ExitInstance() override {
        steps.push_back("exit");
        // The arithmetic shows that both values come through: quit code 4 gives 4 * 10 + 1 = 41.
        // After a failed start the quit code is 0, which gives 1.
        return CWinApp::ExitInstance() * 10 + 1;
    }
};

TEST_F(ApplicationTest, WinMainRunsInitRunExitOrExitAloneAfterAFailedStart) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    struct Case {
        BOOL initResult;
        std::vector<std::string> steps;
        int exitCode;
    };
    const Case cases[] = {
        {TRUE, {"init", "run", "exit"}, 41}, // Run's quit code 4 through ExitInstance
        {FALSE, {"init", "exit"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initResult);
        drainQueue();
        // The constructor makes this the current application and the destructor withdraws it, so
        // each case needs its own object and only one may exist at a time.
        StartApp app;
        app.initResult = c.initResult;
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(AfxWinMain(instance, SW_SHOWMINIMIZED), c.exitCode);
        EXPECT_EQ(app.steps, c.steps);
        EXPECT_EQ(app.m_hInstance, instance);
        EXPECT_EQ(app.m_nCmdShow, SW_SHOWMINIMIZED);
        EXPECT_STREQ(app.m_pszAppName, L"mfc_test"); // no name: the program file's
        EXPECT_EQ(AfxGetInstanceHandle(), instance);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST_F(ApplicationTest, SettingsKeyIsMadeUnderTheRegistryKeyAndApplicationName) {
    TestApp app(L"MfcTest");
    EXPECT_EQ(app.GetAppRegistryKey(), nullptr); // no registry key yet
    app.SetRegistryKey(L"PlMfcTestKey");
    HKEY key = app.GetAppRegistryKey();
    ASSERT_NE(key, nullptr);
    const DWORD value = 12;
    EXPECT_EQ(RegSetValueExW(key, L"Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value),
              ERROR_SUCCESS);
    // The key was opened for the caller, who has to close it.
    RegCloseKey(key);
    DWORD read = 0, size = sizeof read;
    // Read back by the full path instead of through the application, which proves where the key
    // was created.
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\PlMfcTestKey\\MfcTest", L"Value",
                           RRF_RT_REG_DWORD, nullptr, &read, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(read, value);
    // The tree has to go first, since RegDeleteKeyW refuses a key that still has subkeys.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\PlMfcTestKey");
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\PlMfcTestKey");
}

// ---- device contexts and GDI objects -----------------------------------------------------------

TEST(Gdi, ObjectsDeleteWhatTheyMadeAndNotWhatWasAttached) {
    HGDIOBJ made = nullptr;
    {
        CBrush brush(RGB(1, 2, 3));
        made = brush.GetSafeHandle();
        EXPECT_EQ(GetObjectType(made), static_cast<DWORD>(OBJ_BRUSH));
    }
    // GetObjectType gives 0 for a handle that no longer names an object, which makes it a check
    // for deletion here and in the tests below.
    EXPECT_EQ(GetObjectType(made), 0u);

    // Attach only lends the handle to the wrapper: the pen outlives the CPen, and the test deletes
    // it itself.
    HPEN foreign = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    {
        CPen pen;
        EXPECT_TRUE(pen.Attach(foreign));
        EXPECT_EQ(static_cast<HPEN>(pen), foreign);
    }
    EXPECT_EQ(GetObjectType(foreign), static_cast<DWORD>(OBJ_PEN));
    DeleteObject(foreign);

    CBrush detached(RGB(4, 5, 6));
    // After Detach the wrapper holds nothing, and deleting the brush is up to the caller.
    HGDIOBJ kept = detached.Detach();
    EXPECT_EQ(detached.GetSafeHandle(), nullptr);
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
    DeleteObject(kept);
}

TEST(Gdi, MemoryContextFillsSelectsAndIsDeletedWithItsWrapper) {
    // A null window gives a context for the whole screen.
    CClientDC screen(nullptr);
    ASSERT_NE(screen.m_hDC, nullptr);
    CBitmap bitmap;
    // Made for the screen and not for the memory context: a fresh memory context holds a
    // monochrome bitmap, and a bitmap compatible with that would lose the colours.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(screen, 16, 16));
    HDC memory = nullptr;
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
        memory = dc.m_hDC;
        // The bitmap that was selected before is kept so it can be put back; a bitmap cannot be
        // used elsewhere while a context still holds it.
        HGDIOBJ before = dc.SelectObject(&bitmap);
        ASSERT_NE(before, nullptr);
        dc.FillSolidRect(RECT{0, 0, 16, 16}, RGB(255, 255, 255));
        dc.SetBkColor(RGB(1, 1, 1));
        dc.FillSolidRect(RECT{4, 4, 8, 8}, RGB(200, 10, 30));
        EXPECT_EQ(GetPixel(dc, 5, 5), RGB(200, 10, 30));
        EXPECT_EQ(GetPixel(dc, 8, 8), RGB(255, 255, 255)); // right and bottom edges excluded
        EXPECT_EQ(dc.GetBkColor(), RGB(1, 1, 1));          // the caller's colour is back
        // Selecting the old bitmap again returns the one it displaces, which has to be ours.
        EXPECT_EQ(dc.SelectObject(before), static_cast<HGDIOBJ>(bitmap));
        EXPECT_EQ(GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));
    }
    EXPECT_EQ(GetObjectType(memory), 0u);

    CDC attached; // an attached context is not the wrapper's to delete
    attached.Attach(screen.m_hDC);
    // The same handle comes back, and screen still owns it and releases it at the end.
    EXPECT_EQ(attached.Detach(), screen.m_hDC);
}

TEST(Gdi, ClientContextDrawsIntoTheWindowAndIsReleased) {
    Recorder wnd;
    ASSERT_TRUE(createTopLevel(wnd));
    // A hidden window has no visible region, so drawing would leave nothing for GetPixel to read.
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    {
        CClientDC dc(wnd.m_hWnd);
        ASSERT_NE(dc.m_hDC, nullptr);
        CBrush brush(RGB(10, 200, 40));
        HGDIOBJ before = dc.SelectObject(&brush);
        dc.PatBlt(0, 0, 20, 20, PATCOPY);
        // The brush is declared after the context and so destroyed before it. GDI does not delete
        // a brush that is still selected, so the old one goes back first.
        dc.SelectObject(before);
        EXPECT_EQ(GetPixel(dc, 10, 10), RGB(10, 200, 40));
    }
    // Released: a new context of the window sees the same pixels.
    CClientDC again(wnd.m_hWnd);
    EXPECT_EQ(GetPixel(again, 10, 10), RGB(10, 200, 40));
}

} // namespace
