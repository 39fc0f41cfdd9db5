// PLUtil's state against its threads, inside one process: the client library's callback runs on
// the library's listener thread, and the utility's state belongs to its user-interface thread.
#include "util_state.h"

#include <gtest/gtest.h>

#include <windows.h>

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
    state.serviceInstalled = kServiceCheckAgain;
    state.serviceState = 0;

    const HANDLE listener = CreateThread(nullptr, 0, reportLoss, nullptr, 0, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(WaitForSingleObject(listener, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(listener);
    EXPECT_EQ(state.serviceState, 0) << "written on the listener thread";

    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, frame, kServerLostMessage, kServerLostMessage, PM_REMOVE));
    onServerLost(nullptr, message.message, message.wParam, message.lParam);
    EXPECT_EQ(state.serviceState, kServiceCheckAgain) << "checked again at the next menu update";
    EXPECT_NE(state.reconnectTimer, 0u);

    KillTimer(nullptr, state.reconnectTimer);
    state.reconnectTimer = 0;
    state.frame = nullptr;
    DestroyWindow(frame);
}
