// The event queue, handler stack, message table, waits and input translation, driven through
// real windows and real messages.
#include "runtime_fixture.h"

#include "cursor_cross.h"
#include "event_ring.h"
#include "key_codes.h"
#include "message_table.h"
#include "screen_window.h"

#include <vector>

namespace {

Event keyEvent(int code, ScreenWindow* screen) {
    Event e;
    e.type = kEventKey;
    e.code = code;
    e.screen = screen;
    return e;
}

struct Recorder {
    std::vector<Event> events;
    int32_t answer = kEventHandled;
    static int32_t handle(Event* e, intptr_t user) {
        auto* r = reinterpret_cast<Recorder*>(user);
        // Stored by value, because the caller's event may be gone when the test looks at the log.
        r->events.push_back(*e);
        return r->answer;
    }
    intptr_t user() { return reinterpret_cast<intptr_t>(this); }
};

} // namespace

TEST_F(RuntimeWindowTest, FullQueueLosesTheEvent) {
    for (int i = 0; i < 63; ++i) ASSERT_EQ(PostEvent(keyEvent(i, CurrentScreen)), 1);
    EXPECT_EQ(PostEvent(keyEvent(64, CurrentScreen)), 0);
    EXPECT_EQ(queuedEventCount(), 63);
    EXPECT_EQ(PushKeys(L"x", CurrentScreen), 0);
}

TEST_F(RuntimeWindowTest, HandlerAnswersDecideWhoSeesTheEvent) {
    Recorder lower, upper;
    ASSERT_EQ(PushEventHandler(CurrentScreen, Recorder::handle, kEventKey, lower.user()), 1);
    ASSERT_EQ(PushEventHandler(CurrentScreen, Recorder::handle, kEventKey, upper.user()), 1);
    struct Case {
        int32_t upperAnswer;
        size_t lowerSees;
        int32_t result;
    } cases[] = {{kEventNotHandled, 1, kEventHandled},
                 {kEventHandled, 0, kEventHandled},
                 {kEventStop, 0, kEventStop}};
    for (const Case& c : cases) {
        lower.events.clear();
        upper.answer = c.upperAnswer;
        Event e = keyEvent(65, CurrentScreen);
        EXPECT_EQ(DeliverEvent(&e), c.result) << c.upperAnswer;
        EXPECT_EQ(lower.events.size(), c.lowerSees) << c.upperAnswer;
    }
    EXPECT_EQ(CurrentScreen->handledMask, kEventKey);
    EXPECT_EQ(PopEventHandler(CurrentScreen, kEventKey), 1);
    EXPECT_EQ(PopEventHandler(CurrentScreen, kEventKey), 1);
    EXPECT_EQ(PopEventHandler(CurrentScreen, kEventKey), 0);
    EXPECT_EQ(CurrentScreen->handledMask, 0u);
}

TEST_F(RuntimeWindowTest, ExclusiveEntrySwallowsItsWindowsOtherEvents) {
    Recorder below, exclusive;
    PushEventHandler(nullptr, Recorder::handle, kEventAll, below.user());
    PushEventHandler(CurrentScreen, Recorder::handle, kEventKey | kEventExclusive,
                     exclusive.user());
    Event click;
    click.type = kEventLeftDown;
    click.screen = CurrentScreen;
    EXPECT_EQ(DeliverEvent(&click), kEventHandled);
    EXPECT_TRUE(below.events.empty()) << "a click on the window stops at the exclusive entry";
    Event elsewhere = click;
    elsewhere.screen = &frame->screen;
    DeliverEvent(&elsewhere);
    EXPECT_EQ(below.events.size(), 1u) << "other windows' events pass";
    PopEventHandler(CurrentScreen, kEventKey | kEventExclusive);
    PopEventHandler(nullptr, kEventAll);
}

TEST_F(RuntimeWindowTest, HandlerStackHoldsSixteen) {
    Recorder r;
    // Doubles as the number that makes each mask different, so the loop below can remove exactly
    // these entries. The total reaches 16 only if the stack was empty at the start, which is why
    // tests pop what they push.
    int pushed = 0;
    while (PushEventHandler(nullptr, Recorder::handle, 0x40000000u + pushed, r.user())) ++pushed;
    EXPECT_EQ(pushed, 16);
    for (int i = pushed - 1; i >= 0; --i) EXPECT_EQ(PopEventHandler(nullptr, 0x40000000u + i), 1);
}

TEST_F(RuntimeWindowTest, UnroutedEventReachesEveryInterestedHandlerAndOtherWindowsOnce) {
    Recorder r;
    PushEventHandler(CurrentScreen, Recorder::handle, kEventKey, r.user());
    Event e;
    e.type = kEventKey;
    e.code = 7;
    PostEvent(e);
    EXPECT_EQ(queuedEventCount(), 2) << "one for the handler's window, one for the frame";
    ProcessEvents(0);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].screen, CurrentScreen);
    PopEventHandler(CurrentScreen, kEventKey);
}

TEST(MessageTableTest, RegistrationReplacesTakesFreeEntriesAndFillsUp) {
    auto mine = [](ScreenWindow*, UINT, WPARAM, LPARAM) -> LRESULT { return 5; };
    EXPECT_EQ(RegisterMessageHandler(WM_SIZE, mine), &noMessageHandler);
    EXPECT_EQ(dispatchScreenMessage(nullptr, WM_SIZE, 0, 0), 5);
    EXPECT_EQ(RegisterMessageHandler(WM_SIZE, nullptr), static_cast<MessageHandler>(mine));
    EXPECT_EQ(dispatchScreenMessage(nullptr, WM_SIZE, 0, 0), kMessageNotHandled);
    // Five free entries; messages from the application range that no window receives.
    for (UINT m = 0; m < 5; ++m) {
        EXPECT_EQ(RegisterMessageHandler(WM_APP + 0x3000 + m, mine), &noMessageHandler) << m;
    }
    EXPECT_EQ(RegisterMessageHandler(WM_APP + 0x3005, mine), nullptr);
    EXPECT_EQ(dispatchScreenMessage(nullptr, WM_APP + 0x3005, 0, 0), kMessageNotHandled);
    EXPECT_EQ(dispatchScreenMessage(nullptr, WM_APP + 0x3004, 0, 0), 5);
    EXPECT_EQ(dispatchScreenMessage(nullptr, 0x3E4, 0, 0), kMessageNotHandled) << "DDE range";
}

namespace {

int32_t outerWaitHandler(Event*, intptr_t) {
    return kEventNotHandled;
}

int32_t stopOnKey(Event* e, intptr_t user) {
    auto* log = reinterpret_cast<std::vector<int>*>(user);
    if (e->type != kEventKey) return kEventNotHandled;
    log->push_back(e->code);
    if (e->code == 'n') {
        // The inner wait ends at the q pushed in front; the outer one then goes on with a, b, x.
        PushKeys(L"ab", CurrentScreen);
        PushKey('q', CurrentScreen);
        WaitEvents(nullptr, 0);
        intptr_t restored = 0;
        if (currentWaitHandler(&restored) != outerWaitHandler || restored != 77) {
            log->push_back(-1);
        }
    }
    return e->code == 'q' ? kEventStop : kEventHandled;
}

} // namespace

TEST_F(RuntimeWindowTest, NestedWaitsEndIndependently) {
    std::vector<int> log;
    PushEventHandler(CurrentScreen, stopOnKey, kEventKey, reinterpret_cast<intptr_t>(&log));
    PushKeys(L"nxq", CurrentScreen);
    WaitEvents(outerWaitHandler, 77);
    PopEventHandler(CurrentScreen, kEventKey);
    EXPECT_EQ(log, (std::vector<int>{'n', 'q', 'a', 'b', 'x', 'q'}));
    EXPECT_EQ(KeyAvailable(CurrentScreen), nullptr);
    EXPECT_EQ(currentWaitHandler(nullptr), nullptr);
}

TEST_F(RuntimeWindowTest, PushedKeysComeBackInOrder) {
    // Single pushed keys go to the front and would come back reversed; PushKeys keeps the order of
    // its string.
    ASSERT_EQ(PushKeys(L"abc", CurrentScreen), 1);
    EXPECT_EQ(GetKey(CurrentScreen), 97);
    EXPECT_EQ(GetKey(CurrentScreen), 98);
    EXPECT_EQ(GetKey(CurrentScreen), 99);
}

TEST_F(RuntimeWindowTest, WaitForEventSwallowsOtherEventsOfTheWindow) {
    Recorder below;
    PushEventHandler(CurrentScreen, Recorder::handle, kEventAll, below.user());
    Event click;
    click.type = kEventLeftDown;
    click.screen = CurrentScreen;
    PostEvent(click);
    PostEvent(keyEvent(0x41, CurrentScreen));
    Event received;
    EXPECT_EQ(WaitForEvent(CurrentScreen, kEventKey, &received), static_cast<uint32_t>(kEventKey));
    EXPECT_EQ(received.code, 0x41);
    EXPECT_TRUE(below.events.empty());
    PopEventHandler(CurrentScreen, kEventAll);
}

TEST_F(RuntimeWindowTest, TerminateEndsAWaitWhoseHandlerNeverStops) {
    Recorder never;
    never.answer = kEventHandled;
    PushEventHandler(CurrentScreen, Recorder::handle, kEventAll, never.user());
    Event terminate;
    terminate.type = kEventSystem;
    terminate.code = kSystemTerminate;
    PostEvent(terminate);
    WaitEvents(Recorder::handle, never.user()); // returns because the frame's copy stops it
    PopEventHandler(CurrentScreen, kEventAll);
    // It returned for the terminate event, which the handler saw and claimed.
    ASSERT_FALSE(never.events.empty());
    EXPECT_EQ(never.events.back().type, static_cast<uint32_t>(kEventSystem));
    EXPECT_EQ(never.events.back().code, kSystemTerminate);
}

TEST_F(RuntimeWindowTest, CloseBoxBecomesTheCloseCommandAndEndsTheWait) {
    // Posted, not sent, so the message is still waiting when the wait starts and is translated by
    // the wait itself.
    frame->PostMessageW(WM_SYSCOMMAND, SC_CLOSE, 0);
    Recorder never;
    // The recorder answers EVENT_HANDLED and so does not ask for a stop; the close command ends
    // the wait regardless.
    WaitEvents(Recorder::handle, never.user());
    EXPECT_TRUE(IsWindow(frame->m_hWnd)) << "the window is not closed by the system";
    EXPECT_EQ(runtimeFlags().closing, 1);
}

TEST_F(RuntimeWindowTest, QueryCloseAsksTheHandlers) {
    Recorder refuse;
    refuse.answer = kEventHandled;
    PushEventHandler(nullptr, Recorder::handle, kEventSystem, refuse.user());
    EXPECT_EQ(queryClose(), 0);
    ASSERT_EQ(refuse.events.size(), 1u);
    EXPECT_EQ(refuse.events[0].code, kSystemQueryClose);
    PopEventHandler(nullptr, kEventSystem);
    EXPECT_EQ(queryClose(), 1);
}

namespace {

// One keyboard message with the event it should become. The key field holds a virtual key for
// WM_KEYDOWN and WM_KEYUP, and a character for WM_CHAR.
struct KeyCase {
    UINT message;
    WPARAM key;
    BYTE held; // VK_SHIFT, VK_CONTROL, VK_MENU or 0
    uint32_t type;
    int32_t code;
};

} // namespace

TEST_F(RuntimeWindowTest, KeyMessagesBecomeTableCodes) {
    const KeyCase cases[] = {
        {WM_KEYDOWN, VK_F5, 0, kEventKey, 319},
        {WM_KEYDOWN, VK_F1, VK_CONTROL, kEventKey, 350},
        {WM_KEYDOWN, VK_UP, VK_SHIFT, kEventKey, 56},
        {WM_KEYDOWN, VK_DELETE, VK_CONTROL, kEventKey, 403},
        {WM_KEYDOWN, VK_TAB, VK_MENU, kEventKey, 256},
        {WM_KEYDOWN, VK_F11, VK_MENU, kEventKey, 389},
        {WM_KEYDOWN, VK_CLEAR, 0, kEventKey, 256},
        {WM_KEYDOWN, VK_TAB, VK_SHIFT, kEventKey, 271},
        {WM_KEYUP, VK_SHIFT, 0, kEventModifierUp, 1},
        {WM_KEYDOWN, VK_CONTROL, 0, kEventModifierDown, 4},
        {WM_CHAR, L'a', 0, kEventKey, 'a'},
        {WM_CHAR, 0xE4, 0, kEventKey, 0x84}, // a-umlaut in the OEM code page
    };
    for (const KeyCase& c : cases) {
        BYTE state[256] = {};
        if (c.held) state[c.held] = 0x80;
        SetKeyboardState(state);
        view->PostMessageW(c.message, c.key, 1);
        Event received;
        received.type = 0;
        EXPECT_EQ(WaitForEvent(CurrentScreen, c.type, &received), c.type) << c.key;
        EXPECT_EQ(received.code, c.code) << "message " << c.message << " key " << c.key;
    }
    BYTE clear[256] = {};
    SetKeyboardState(clear);
    // Keys without a code and Tab as a character make no event.
    view->PostMessageW(WM_KEYDOWN, VK_PAUSE, 1);
    view->PostMessageW(WM_CHAR, 9, 1);
    pumpPending();
    EXPECT_EQ(queuedEventCount(), 0);
}

TEST_F(RuntimeWindowTest, HelpKeyModeTurnsF1IntoAMessage) {
    static int helpMessages = 0;
    auto countHelp = [](ScreenWindow*, UINT, WPARAM, LPARAM) -> LRESULT {
        ++helpMessages;
        return 0;
    };
    MessageHandler previous = RegisterMessageHandler(kHelpKeyMessage, countHelp);
    SetHelpKeyMode(1);
    view->PostMessageW(WM_KEYDOWN, VK_F1, 1);
    pumpPending();
    pumpPending();
    EXPECT_EQ(queuedEventCount(), 0);
    EXPECT_EQ(helpMessages, 1);
    SetHelpKeyMode(0);
    view->PostMessageW(WM_KEYDOWN, VK_F1, 1);
    EXPECT_EQ(GetKey(CurrentScreen), 315);
    RegisterMessageHandler(kHelpKeyMessage, previous);
}

TEST_F(RuntimeWindowTest, PointerMovesFoldIntoOneQueuedEventWithTheLatestPosition) {
    POINT origin{0, 0};
    ClientToScreen(view->m_hWnd, &origin);
    for (int i = 0; i < 20; ++i) {
        SetCursorPos(origin.x + 10 + i * 5, origin.y + 30 + i);
        // Only the translation runs: no delivery in between, as in a program that computes.
        MSG msg;
        while (PeekMessageW(&msg, view->m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
    ASSERT_EQ(queuedEventCount(), 1);
    Recorder r;
    PushEventHandler(CurrentScreen, Recorder::handle, kEventPointer, r.user());
    ProcessEvents(0);
    PopEventHandler(CurrentScreen, kEventPointer);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].code, 10 + 19 * 5);
    EXPECT_EQ(r.events[0].y, 30 + 19);
    int32_t x = 0, y = 0;
    GetMouseState(CurrentScreen, &x, &y);
    EXPECT_EQ(x, 10 + 19 * 5);
}

TEST_F(RuntimeWindowTest, ClicksAndDoubleClicksBecomeMouseEvents) {
    const struct {
        UINT message;
        uint32_t type;
        uint8_t buttons;
    } cases[] = {
        {WM_LBUTTONDOWN, kEventLeftDown, 1},     {WM_LBUTTONUP, kEventLeftUp, 0},
        {WM_LBUTTONDBLCLK, kEventLeftDouble, 0}, {WM_RBUTTONDOWN, kEventRightDown, 2},
        {WM_MBUTTONDOWN, kEventMiddleDown, 4},   {WM_MBUTTONDBLCLK, kEventMiddleDouble, 4}};
    for (const auto& c : cases) {
        view->PostMessageW(c.message, 0, MAKELPARAM(40, 25));
        Event received;
        EXPECT_EQ(WaitForEvent(CurrentScreen, c.type, &received), c.type);
        EXPECT_EQ(received.code, 40);
        EXPECT_EQ(received.y, 25);
        EXPECT_EQ(GetMouseState(CurrentScreen, nullptr, nullptr), c.buttons) << c.message;
    }
}

TEST_F(RuntimeWindowTest, RealInputReachesTheView) {
    POINT p{60, 70};
    ClientToScreen(view->m_hWnd, &p);
    SetForegroundWindow(frame->m_hWnd);
    SetFocus(view->m_hWnd);
    SetCursorPos(p.x, p.y);
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2u);
    Event received;
    EXPECT_EQ(WaitForEvent(CurrentScreen, kEventLeftUp, &received),
              static_cast<uint32_t>(kEventLeftUp));
    EXPECT_EQ(received.code, 60);
    EXPECT_EQ(received.y, 70);

    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_F5;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
    EXPECT_EQ(GetKey(CurrentScreen), 319);
}

namespace {

// At file scope because recordCommand ignores its user value. It lasts between tests and is
// cleared before each dispatch that is checked.
std::vector<uint32_t> commandLog;
int32_t recordCommand(ScreenWindow*, uint32_t code, intptr_t) {
    commandLog.push_back(code);
    return 1;
}

} // namespace

TEST_F(RuntimeWindowTest, MenuAndCommandMessagesBecomeCommandCodes) {
    frame->screen.commandCallback = recordCommand;
    const struct {
        UINT message;
        WPARAM wParam;
        uint32_t code;
        LRESULT result;
    } cases[] = {
        {WM_COMMAND, 100, 0x3EC0064, kMessageNotHandled},
        {WM_COMMAND, 0xE141, 0x3EC0000 + 9997, 0},
        {WM_MENUSELECT, MAKEWPARAM(3, MF_POPUP), 0x3EA0003, 1},
        {WM_MENUSELECT, MAKEWPARAM(120, 0), 0x3EB0078, 1},
        {WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0x3EA0000, 1}, // the menu closed
        {WM_SYSCOMMAND, SC_CLOSE, 0x3EC0000 + 9997, 0},
    };
    for (const auto& c : cases) {
        commandLog.clear();
        EXPECT_EQ(dispatchScreenMessage(&frame->screen, c.message, c.wParam, 0), c.result);
        ASSERT_EQ(commandLog.size(), 1u) << c.message;
        EXPECT_EQ(commandLog[0], c.code) << c.message;
    }
    commandLog.clear();
    EXPECT_EQ(dispatchScreenMessage(&frame->screen, WM_COMMAND, 0x7DE8, 0), kMessageNotHandled);
    EXPECT_TRUE(commandLog.empty());
    frame->screen.noMinimise = 1;
    EXPECT_EQ(dispatchScreenMessage(&frame->screen, WM_SYSCOMMAND, SC_MINIMIZE, 0), 1);
    frame->screen.commandCallback = nullptr;
}

TEST_F(RuntimeWindowTest, EndOfSessionEndsTheWaitWhateverTheHandlerAnswers) {
    Recorder never;
    PushEventHandler(CurrentScreen, Recorder::handle, kEventAll, never.user());
    EXPECT_EQ(frame->SendMessageW(WM_QUERYENDSESSION, 0, 0), 0) << "the handler claims the query";
    frame->PostMessageW(WM_ENDSESSION, 1, 0);
    WaitEvents(Recorder::handle, never.user());
    PopEventHandler(CurrentScreen, kEventAll);
    EXPECT_EQ(runtimeFlags().closing, 1);
}

TEST_F(RuntimeWindowTest, CrossFollowsThePointerAndHidesAndShowsBalanced) {
    RECT client;
    view->GetClientRect(&client);
    setCrossLimitsFromArea(*CurrentSurface);
    CurrentScreen->pointerX = 50;
    CurrentScreen->pointerY = 40;
    // Row 100 lies 60 pixels below the pointer, so only the full cross's vertical line can change
    // this pixel. The colour is taken before any cross exists.
    COLORREF before = pixel(50, 100);
    SetWindowCursor(CurrentScreen, 22);
    EXPECT_EQ(pixel(50, 100), before) << "a new window starts hidden";
    ShowCross(CurrentScreen);
    EXPECT_NE(pixel(50, 100), before) << "full cross through the pointer";
    // The horizontal line runs along row 40 to the right edge, so there the row just below it must
    // differ.
    EXPECT_NE(pixel(client.right - 2, 40), pixel(client.right - 2, 41));
    HideCross(CurrentScreen);
    EXPECT_EQ(pixel(50, 100), before);
    ShowCross(CurrentScreen);
    SetWindowCursor(CurrentScreen, 23);
    EXPECT_EQ(pixel(50, 100), before) << "the small cross reaches 16 pixels only";
    // The small cross around y = 40 reaches down to 56: row 52 is on it and row 100 is not.
    EXPECT_NE(pixel(50, 52), before);
    frame->PostMessageW(WM_NULL);
    view->SendMessageW(WM_MOUSELEAVE);
    EXPECT_EQ(pixel(50, 52), before) << "leaving the window erases the cross";
    // One hide is enough to erase the cross, and the counter stands at 1 afterwards, so a single
    // ShowCross would bring it back.
    EXPECT_EQ(CurrentScreen->hideCount, 1);
    SetWindowCursor(CurrentScreen, 0);
}

TEST_F(RuntimeWindowTest, CrossFollowsCoalescedPointerMoves) {
    setCrossLimitsFromArea(*CurrentSurface);
    CurrentScreen->pointerX = 50;
    CurrentScreen->pointerY = 40;
    const COLORREF oldLine = pixel(50, 200), newLine = pixel(120, 200);
    SetWindowCursor(CurrentScreen, 22);
    ShowCross(CurrentScreen);
    ASSERT_NE(pixel(50, 200), oldLine);
    POINT origin{0, 0};
    ClientToScreen(view->m_hWnd, &origin);
    // Two moves before any delivery: the second folds into the first's queued event, whose
    // position is then read again when it is delivered.
    for (POINT to : {POINT{100, 80}, POINT{120, 90}}) {
        SetCursorPos(origin.x + to.x, origin.y + to.y);
        MSG msg;
        while (PeekMessageW(&msg, view->m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
    ASSERT_EQ(queuedEventCount(), 1);
    ProcessEvents(0);
    EXPECT_EQ(CurrentScreen->pointerX, 120);
    EXPECT_EQ(pixel(50, 200), oldLine) << "the cross left the old position";
    EXPECT_NE(pixel(120, 200), newLine) << "and is drawn at the new one";
    SetWindowCursor(CurrentScreen, 0);
}

namespace {

// A message-only window whose first message changes the event queue as the case says and whose
// second shows whether the same pump went on to it.
void (*firstMessageAction)() = nullptr;
// Set by the second message. If the pump stops after the first, that message stays in the thread's
// queue and this stays false.
bool secondMessagePumped = false;

// The first message runs the action of the current case from inside the pump, and the second only
// leaves a trace.
LRESULT CALLBACK pairProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 1) {
        firstMessageAction();
        return 0;
    }
    if (message == WM_APP + 2) {
        secondMessagePumped = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Owns a window that is never shown and only receives messages. It cannot be copied, because two
// owners would destroy the same handle. The class name is fixed, and a registered class keeps its
// first procedure, so users have to pass the same one.
struct MessageOnlyWindow {
    HWND handle = nullptr;
    explicit MessageOnlyWindow(WNDPROC procedure) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"RuntimeEventsPair";
        RegisterClassW(&windowClass); // fails harmlessly when a repeated run registered it
        handle = CreateWindowW(L"RuntimeEventsPair", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               windowClass.hInstance, nullptr);
    }
    ~MessageOnlyWindow() {
        if (handle) DestroyWindow(handle);
    }
    MessageOnlyWindow(const MessageOnlyWindow&) = delete;
    MessageOnlyWindow& operator=(const MessageOnlyWindow&) = delete;
};

} // namespace

TEST_F(RuntimeWindowTest, PumpingStopsOnlyWhenAMessageAppendedAnEvent) {
    MessageOnlyWindow pair(pairProcedure);
    ASSERT_NE(pair.handle, nullptr);
    const struct {
        const char* name;
        void (*action)();
        bool secondPumped;
    } cases[] = {
        {"a key pushed in front", [] { PushKey('k', CurrentScreen); }, true},
        {"an event appended while a nested delivery took the older one",
         [] {
             // With 'a' already queued, the count goes from 1 to 2 and back to 1 when the older
             // event is taken. The pump must still notice that 'b' was appended, so comparing
             // counts is not enough. In the first case the count grows, but nothing was appended.
             PostEvent(keyEvent('b', CurrentScreen));
             Event older;
             if (takeQueuedEvent(older)) DeliverEvent(&older);
         },
         false},
    };
    for (const auto& c : cases) {
        // Clears a second message left over from the case before. It has to come before the flag
        // is reset, since that message would set it, and before the flush, since pumping may
        // create events.
        pumpPending();
        FlushEvents();
        PostEvent(keyEvent('a', CurrentScreen));
        firstMessageAction = c.action;
        secondMessagePumped = false;
        PostMessageW(pair.handle, WM_APP + 1, 0, 0);
        PostMessageW(pair.handle, WM_APP + 2, 0, 0);
        PumpMessages();
        EXPECT_EQ(secondMessagePumped, c.secondPumped) << c.name;
    }
}

namespace {

// Posts a key to a window after a few seconds unless stopped before: the end of a wait that
// nothing else would end.
class LateKey {
  public:
    // The thread starts here and reads the members through this, so they are set first and the
    // object must not be copied or moved. If the event or the thread cannot be created, thread_
    // stays null and the object tests false.
    LateKey(HWND window, wchar_t key) : window_(window), key_(key) {
        stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (stop_) thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
    }
    ~LateKey() {
        if (thread_) {
            // Wakes the thread early and then waits for it, because it still uses stop_ and the
            // members. The handles are closed only after it has ended.
            SetEvent(stop_);
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        if (stop_) CloseHandle(stop_);
    }
    LateKey(const LateKey&) = delete;
    LateKey& operator=(const LateKey&) = delete;
    explicit operator bool() const { return thread_ != nullptr; }

  private:
    static DWORD WINAPI run(void* self) {
        auto* me = static_cast<LateKey*>(self);
        // Only the timeout posts the key; a signalled stop ends the thread silently. Posting puts
        // the key in the queue of the window's own thread, so no event state is touched from here.
        if (WaitForSingleObject(me->stop_, 3000) == WAIT_TIMEOUT) {
            PostMessageW(me->window_, WM_CHAR, me->key_, 1);
        }
        return 0;
    }
    HWND window_;
    wchar_t key_;
    HANDLE stop_ = nullptr;
    HANDLE thread_ = nullptr;
};

// Runs when the timer message is dispatched, so its key appears only if the wait keeps pumping
// messages.
void CALLBACK timerKey(HWND, UINT, UINT_PTR, DWORD) {
    PostEvent(keyEvent('t', CurrentScreen));
}

} // namespace

TEST_F(RuntimeWindowTest, QuitDuringAWaitLetsTimersThroughAndStaysPendingAfterIt) {
    LateKey late(view->m_hWnd, L'w');
    ASSERT_TRUE(late);
    PostQuitMessage(5);
    UINT_PTR timer = SetTimer(nullptr, 0, 100, timerKey);
    Event received;
    EXPECT_EQ(WaitForEvent(CurrentScreen, kEventKey, &received), static_cast<uint32_t>(kEventKey));
    KillTimer(nullptr, timer);
    EXPECT_EQ(received.code, 't') << "the timer's key, not the late one";
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is kept";
    EXPECT_EQ(msg.wParam, 5u);
}
