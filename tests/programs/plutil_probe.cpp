// Linked into a test build of PLUtil (the same code and resources) to read what only the program's
// own process can: menus belong to the process that made them. The probe answers two private
// messages sent to the main window; the shipped program has neither.
//   WM_APP + 2: a real WM_INITMENUPOPUP of the first menu, then the states as bits: 1 item 1005
//               checked, 2 item 1006 checked, 4 item 1009 greyed, and 0x100 (so that no answer
//               is the handler's "not handled").
//   WM_APP + 3: the text of the menu item wParam (or the menu-bar title at position lParam when
//               wParam is 0) as a global atom, which the test reads and deletes; 0 when none.
#include "message_table.h"
#include "runtime_state.h"
#include "screen_window.h"

#include <windows.h>

namespace {

constexpr UINT kReportMenuStates = WM_APP + 2;
constexpr UINT kReportMenuText = WM_APP + 3;
constexpr LRESULT kAnswered = 0x100;

HWND frameWindow() {
    return MainScreen && MainScreen->ownerWindow ? MainScreen->ownerWindow->m_hWnd : nullptr;
}

LRESULT reportMenuStates(ScreenWindow*, UINT, WPARAM, LPARAM) {
    HWND frame = frameWindow();
    HMENU popup = GetSubMenu(GetMenu(frame), 0);
    SendMessageW(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    auto state = [&](UINT id) { return GetMenuState(popup, id, MF_BYCOMMAND); };
    // A message handler's answer 2 means "not handled": the bits travel above bit 8.
    LRESULT bits = kAnswered;
    if (state(1005) & MF_CHECKED) bits |= 1;
    if (state(1006) & MF_CHECKED) bits |= 2;
    if (state(1009) & MF_GRAYED) bits |= 4;
    return bits;
}

LRESULT reportMenuText(ScreenWindow*, UINT, WPARAM id, LPARAM position) {
    HMENU menu = GetMenu(frameWindow());
    wchar_t text[128] = L"";
    const int n = id != 0
                      ? GetMenuStringW(menu, static_cast<UINT>(id), text, 128, MF_BYCOMMAND)
                      : GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    if (n <= 0) return 0;
    return GlobalAddAtomW(text);
}

struct ProbeInstaller {
    ProbeInstaller() {
        RegisterMessageHandler(kReportMenuStates, reportMenuStates);
        RegisterMessageHandler(kReportMenuText, reportMenuText);
    }
} installer;

} // namespace
