// The process-wide table of window-message handlers that every screen window consults before the
// application framework sees a message. Handlers answer 2 to let the framework process the
// message, any other value is the message's result.
#pragma once

#include <windows.h>

struct ScreenWindow;

constexpr int kMessageTableCapacity = 38;
constexpr UINT kFreeMessageEntry = 0x7DE8;
constexpr LRESULT kMessageNotHandled = 2;

using MessageHandler = LRESULT (*)(ScreenWindow* screen, UINT message, WPARAM wParam,
                                   LPARAM lParam);

// Takes the entry of the message, or the first free one; returns the entry's previous handler,
// or null when the table has no room (nothing changes then).
MessageHandler RegisterMessageHandler(UINT message, MessageHandler handler);
// The message's result, or kMessageNotHandled.
LRESULT dispatchScreenMessage(ScreenWindow* screen, UINT message, WPARAM wParam, LPARAM lParam);
// The handler that does nothing (answers 2).
LRESULT noMessageHandler(ScreenWindow* screen, UINT message, WPARAM wParam, LPARAM lParam);
