// The message handler table with its initial contents and the dispatch that every screen window
// runs before the application framework sees a message.
#include "message_table.h"

#include "cursor_cross.h"
#include "input.h"
#include "key_codes.h"
#include "screen_window.h"

namespace {

// Finds the handler for a window message by a linear search of one fixed table and returns its
// answer to the caller. RegisterMessageHandler changes the same table while the program runs, so a
// new handler holds for all screen windows at once. An entry without work to do points to
// noMessageHandler, so dispatch can call what it finds without a null check.
struct MessageEntry {
    UINT message;
    MessageHandler handler;
};

MessageEntry table[kMessageTableCapacity] = {
    {WM_MOUSEMOVE, mouseMoveHandler},
    {WM_NCMOUSEMOVE, noMessageHandler},
    {WM_LBUTTONDOWN, translateMessageHandler},
    {WM_LBUTTONUP, translateMessageHandler},
    {WM_LBUTTONDBLCLK, translateMessageHandler},
    {WM_RBUTTONDOWN, translateMessageHandler},
    {WM_RBUTTONUP, translateMessageHandler},
    {WM_RBUTTONDBLCLK, translateMessageHandler},
    {WM_MBUTTONDOWN, translateMessageHandler},
    {WM_MBUTTONUP, translateMessageHandler},
    {WM_MBUTTONDBLCLK, translateMessageHandler},
    {WM_KEYDOWN, translateMessageHandler},
    {WM_KEYUP, translateMessageHandler},
    {WM_DEADCHAR, translateMessageHandler},
    {WM_CHAR, translateMessageHandler},
    {WM_QUERYNEWPALETTE, noMessageHandler},
    {WM_SETCURSOR, setWindowCursorMessage},
    {WM_ERASEBKGND, eraseBackground},
    {WM_ACTIVATEAPP, activateAppHandler},
    {WM_COMMNOTIFY, noMessageHandler},
    {WM_GETMINMAXINFO, noMessageHandler},
    {WM_WINDOWPOSCHANGED, noMessageHandler},
    {WM_COMMAND, commandHandler},
    {WM_SYSCOMMAND, sysCommandHandler},
    {WM_ENDSESSION, endSessionHandler},
    {WM_QUERYENDSESSION, queryEndSessionHandler},
    {WM_SIZE, noMessageHandler},
    {WM_CREATE, createHandler},
    {WM_MENUSELECT, menuSelectHandler},
    {WM_SYSCOLORCHANGE, sysColourChangeHandler},
    {WM_DISPLAYCHANGE, displayChangeHandler},
    {kHelpKeyMessage, noMessageHandler},
    {WM_NOTIFY, noMessageHandler},
    {kFreeMessageEntry, noMessageHandler},
    {kFreeMessageEntry, noMessageHandler},
    {kFreeMessageEntry, noMessageHandler},
    {kFreeMessageEntry, noMessageHandler},
    {kFreeMessageEntry, noMessageHandler},
};

constexpr UINT kDdeFirst = 0x3E0;
constexpr UINT kDdeLast = 0x3E8;

} // namespace

LRESULT noMessageHandler(ScreenWindow*, UINT, WPARAM, LPARAM) {
    return kMessageNotHandled;
}

MessageHandler RegisterMessageHandler(UINT message, MessageHandler handler) {
    for (MessageEntry& entry : table) {
        if (entry.message != message && entry.message != kFreeMessageEntry) continue;
        MessageHandler previous = entry.handler;
        entry.message = message;
        entry.handler = handler ? handler : noMessageHandler;
        return previous;
    }
    return nullptr;
}

LRESULT dispatchScreenMessage(ScreenWindow* screen, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSELEAVE) {
        pointerLeft(screen);
        return kMessageNotHandled;
    }
    if (message >= kDdeFirst && message <= kDdeLast) return kMessageNotHandled;
    for (const MessageEntry& entry : table) {
        if (entry.message == message) return entry.handler(screen, message, wParam, lParam);
    }
    return kMessageNotHandled;
}
