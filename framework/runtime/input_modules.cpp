// The keyboard and mouse input modules: window messages of a screen window become key and mouse
// events, and the mouse filter keeps each window's button state and pointer position.
#include "input.h"

#include "cursor_cross.h"
#include "events.h"
#include "key_codes.h"
#include "runtime_state.h"
#include "screen_window.h"

namespace {

uint8_t helpKeySetting = 1;
constexpr unsigned kVkF1Key = 0x70;
constexpr unsigned kAltScanCode = 0x38;

// One modifier wins when several are held: Shift before Ctrl before Alt. The number picks the
// column of the key table, so Shift and Ctrl with F2 give 1 and the code 341.
int heldModifier() noexcept {
    if (GetKeyState(VK_SHIFT) < 0) return 1;
    if (GetKeyState(VK_CONTROL) < 0) return 2;
    if (GetKeyState(VK_MENU) < 0) return 3;
    return 0;
}

void postHelpKeyMessage() {
    ScreenWindow* target = MainScreen ? MainScreen : firstScreenWindow();
    if (target && target->ownerWindow && target->ownerWindow->m_hWnd) {
        ::PostMessageW(target->ownerWindow->m_hWnd, kHelpKeyMessage, 0, 0);
    }
}

int32_t keyboardTranslator(CWnd*, ScreenWindow* screen, UINT message, WPARAM wParam,
                           LPARAM lParam) {
    if (message < WM_KEYFIRST || message > 0x109) return 0;
    Event event;
    event.type = kEventKey;
    int32_t code = 0;
    if (message == WM_CHAR && wParam == 9) return 1;
    if (message != WM_CHAR && (wParam == VK_SHIFT || wParam == VK_CONTROL)) {
        event.type = message == WM_KEYUP ? kEventModifierUp : kEventModifierDown;
        code = wParam == VK_SHIFT ? 1 : 4;
    } else if (message == WM_KEYDOWN) {
        code = specialKeyCode(static_cast<unsigned>(wParam));
        if (wParam == kVkF1Key && helpKeySetting == 0) {
            postHelpKeyMessage();
            return 1;
        }
    } else if (message == WM_CHAR) {
        unsigned scanCode = (static_cast<unsigned>(lParam) >> 16) & 0xFF;
        code = characterCode(static_cast<wchar_t>(wParam), scanCode);
    } else {
        return 1;
    }
    if (code == 0) return 1;
    event.code = code;
    event.screen = screen;
    event.window = screen->ownerWindow;
    PostEvent(event);
    return 1;
}

int32_t mouseTranslator(CWnd*, ScreenWindow* screen, UINT message, WPARAM, LPARAM lParam) {
    if (message < WM_MOUSEFIRST || message > 0x20D) return 0;
    if (!screen->mouseEventsEnabled) return 1;
    Event event;
    event.code = static_cast<int16_t>(LOWORD(lParam));
    event.y = static_cast<int16_t>(HIWORD(lParam));
    event.screen = screen;
    event.window = screen->ownerWindow;
    switch (message) {
    case WM_MOUSEMOVE:
        setPointerMoved();
        if (Event* queued = findQueuedPointerEvent(screen)) {
            setDeliveryState(*queued, kDeliveryRereadPointer);
            return 0;
        }
        event.type = kEventPointer;
        break;
    case WM_LBUTTONDOWN:
        event.type = kEventLeftDown;
        break;
    case WM_LBUTTONUP:
        event.type = kEventLeftUp;
        break;
    case WM_LBUTTONDBLCLK:
        event.type = kEventLeftDouble;
        break;
    case WM_RBUTTONDOWN:
        event.type = kEventRightDown;
        break;
    case WM_RBUTTONUP:
        event.type = kEventRightUp;
        break;
    case WM_RBUTTONDBLCLK:
        event.type = kEventRightDouble;
        break;
    case WM_MBUTTONDOWN:
        event.type = kEventMiddleDown;
        break;
    case WM_MBUTTONUP:
        event.type = kEventMiddleUp;
        break;
    case WM_MBUTTONDBLCLK:
        event.type = kEventMiddleDouble;
        break;
    default:
        event.type = 0; // wheel and extra buttons: an event no handler receives
        break;
    }
    PostEvent(event);
    return 1;
}

// The pointer's position in the window's client area now, or the last one the window knows when
// it cannot be read.
POINT readPointer(const ScreenWindow* screen) {
    // Falling back to the stored position makes mouseFilter see no movement, so the cross stays
    // where it is.
    POINT last{screen->pointerX, screen->pointerY};
    CWnd* owner = screen->ownerWindow;
    if (!owner || !owner->m_hWnd || !owner->IsWindowVisible()) return last;
    POINT p;
    if (!GetCursorPos(&p) || !ScreenToClient(owner->m_hWnd, &p)) return last;
    return p;
}

int32_t mouseFilter(Event* event) {
    ScreenWindow* screen = event->screen;
    if (!screen) return 1;
    switch (event->type) {
    case kEventLeftDown:
        screen->mouseButtons = 1;
        break;
    case kEventRightDown:
        screen->mouseButtons = 2;
        break;
    case kEventMiddleDown:
        screen->mouseButtons = 4;
        break;
    case kEventLeftUp:
    case kEventRightUp:
    case kEventMiddleUp:
    case kEventButtonReleased:
        screen->mouseButtons = 0;
        break;
    case kEventSetButtons:
        screen->mouseButtons = event->buttonState;
        break;
    case kEventPointer:
        if (deliveryState(*event) == kDeliveryRereadPointer) {
            // Only into the event: the window's position must still be the old one for the
            // comparison below, or the cross would not move.
            POINT p = readPointer(screen);
            event->code = p.x;
            event->y = p.y;
            setDeliveryState(*event, kDeliveryNormal);
        }
        if (event->code != screen->pointerX || event->y != screen->pointerY) {
            hideCrossOnce(screen);
            screen->pointerX = event->code;
            screen->pointerY = event->y;
            showCrossOnce(screen);
        }
        break;
    default:
        break;
    }
    return 1;
}

// RemoveInputModule finds a module by its filter, so this module needs one of its own although it
// lets everything pass.
int32_t keyboardFilter(Event*) {
    return 1;
}
int32_t acceptEverything(Event*) {
    return 1;
}

} // namespace

// A character of the window's text as one byte of the OEM code page, or of the ANSI code page
// for characters typed with the Alt key held (scan code 0x38), as they already are.
int32_t characterCode(wchar_t character, unsigned scanCode) noexcept {
    char byte = 0;
    BOOL usedDefault = FALSE;
    UINT codePage = scanCode == kAltScanCode ? CP_ACP : CP_OEMCP;
    if (WideCharToMultiByte(codePage, 0, &character, 1, &byte, 1, nullptr, &usedDefault) != 1) {
        return 0;
    }
    return static_cast<unsigned char>(byte);
}

void registerInputModules() {
    AddInputModule(keyboardFilter, keyboardTranslator, nullptr);
    AddInputModule(mouseFilter, mouseTranslator, nullptr);
    AddInputModule(acceptEverything, nullptr, nullptr);
}

void removeInputModules() {
    RemoveInputModule(mouseFilter);
    RemoveInputModule(keyboardFilter);
}

uint8_t SetHelpKeyMode(int mode) {
    uint8_t previous = helpKeySetting;
    switch (mode) {
    case 0:
        helpKeySetting = 1;
        break;
    case 1:
        helpKeySetting = 0;
        break;
    case 2:
        ++helpKeySetting;
        break;
    case 3:
        if (helpKeySetting) --helpKeySetting;
        break;
    default:
        break;
    }
    return previous;
}

uint8_t helpKeyMode() noexcept {
    return helpKeySetting;
}

int32_t specialKeyCode(unsigned virtualKey) noexcept {
    return keyCodeForVirtualKey(virtualKey, heldModifier());
}

// Gives the state as of the last delivered mouse event, not of those still queued. x and y may be
// null, screen may not.
uint8_t GetMouseState(ScreenWindow* screen, int32_t* x, int32_t* y) {
    if (x) *x = screen->pointerX;
    if (y) *y = screen->pointerY;
    return screen->mouseButtons;
}
