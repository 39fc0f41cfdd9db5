// The utility's commands and their menu states: refresh, stop the server, start it as the
// service, always on top and the system font; the two dialogs are in their own files.
#include "util_state.h"

#include "ctr_view.h"
#include "mfc_msgbox.h"
#include "pl2dll.h"
#include "pl_wire.h"
#include "program.h"
#include "resource.h"
#include "runtime_state.h"
#include "text_output.h"
#include "ui_texts.h"
#include "unique_handle.h"

namespace {

constexpr uint32_t kRefresh = ID_REFRESH, kTopmost = ID_TOPMOST, kSystemFont = ID_SYSTEM_FONT,
                   kAccount = ID_ACCOUNT, kStartService = ID_START_SERVICE,
                   kStopServer = ID_STOP_SERVER, kAbout = ID_ABOUT;
constexpr DWORD kServerStopPauseMs = 1000;
constexpr std::size_t kMessageChars = 256;

// Read from the surface's current font, with no flag of its own, so the menu's check mark and
// toggleSystemFont cannot disagree.
bool systemFontSelected() noexcept {
    return CurrentSurface && CurrentSurface->state &&
           CurrentSurface->state->stockFont == GetStockObject(SYSTEM_FIXED_FONT);
}

} // namespace

void ProgramCommand(uint32_t code) {
    if (code < kCommandChosen || code > kCommandChosen + 0xFFFF) return;
    switch (code & 0xFFFF) {
    case kRefresh:
        refresh();
        break;
    case kTopmost:
        toggleTopmost();
        break;
    case kSystemFont:
        toggleSystemFont();
        break;
    case kAccount:
        runAccountDialog();
        break;
    case kStartService:
        startAsService();
        break;
    case kStopServer:
        stopServer();
        break;
    case kAbout:
        runAboutDialog();
        break;
    default:
        break;
    }
}

uint8_t ProgramCommandState(uint32_t id, wchar_t* text) {
    UtilState& state = utilState();
    switch (id) {
    case 0: // the status bar's idle text
        if (text) stateLine(text, kCommandTextChars);
        return 0;
    case kTopmost:
        return state.topmost ? kCommandChecked : 0;
    case kSystemFont:
        return systemFontSelected() ? kCommandChecked : 0;
    case kStartService:
        takeServiceAnswer();
        if (state.serviceState == ServiceState::kCheckAgain) checkService();
        return state.serviceState == ServiceState::kDisabled ? kCommandDisabled : 0;
    default:
        return 0;
    }
}

void checkService() noexcept {
    utilTrace("*****chkService*****");
    UtilState& state = utilState();
    state.serviceState = ServiceState::kDisabled;
    plwin::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return;
    plwin::UniqueServiceHandle service(
        OpenServiceW(manager.get(), plwire::kServiceName, GENERIC_EXECUTE | SERVICE_QUERY_STATUS));
    if (!service) return;
    SERVICE_STATUS status{};
    const bool running =
        QueryServiceStatus(service.get(), &status) && status.dwCurrentState == SERVICE_RUNNING;
    if (!running) state.serviceState = ServiceState::kRegistered;
}

// A refresh that cannot connect shows the connect's code as its result.
void refresh() noexcept {
    // A successful connect also clears stoppedByUser, so after a refresh by the user a later loss
    // starts reconnecting again.
    const int32_t connected = connectServer();
    noteRefresh(connected == 0 ? PL_Refresh() : connected);
}

void stopServer() noexcept {
    UtilState& state = utilState();
    state.serviceState = state.serviceInstalled;
    if (PL_EndServer() == 0) {
        AfxMessageBox(uiText(L"NSVR"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    state.stoppedByUser = true;
    showState();
}

void startAsService() noexcept {
    UtilState& state = utilState();
    takeServiceAnswer();
    if (state.serviceState == ServiceState::kDisabled) return;
    DWORD error = 0;
    {
        plwin::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        plwin::UniqueServiceHandle service;
        if (manager) {
            service.reset(OpenServiceW(manager.get(), plwire::kServiceName,
                                       GENERIC_EXECUTE | SERVICE_QUERY_STATUS));
        }
        SERVICE_STATUS status{};
        if (!service) {
            error = GetLastError();
        } else if (QueryServiceStatus(service.get(), &status) &&
                   status.dwCurrentState == SERVICE_RUNNING) {
            utilTrace("already running as Service!");
            state.serviceState = ServiceState::kDisabled;
        } else {
            if (PL_EndServer() == 1) {
                utilTrace("Server stopped!");
                Sleep(kServerStopPauseMs);
            }
            if (!StartServiceW(service.get(), 0, nullptr)) error = GetLastError();
            startReconnectTimer();
        }
    }
    if (error == 0) return;
    wchar_t text[kMessageChars];
    formatUiText(uiText(L"LIC1"), static_cast<long>(error), nullptr, text, kMessageChars);
    AfxMessageBox(text, MB_OK);
}

void toggleTopmost() noexcept {
    UtilState& state = utilState();
    state.topmost = !state.topmost;
    SetWindowPos(mainWindow(), state.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void toggleSystemFont() noexcept {
    DrawSurface* surface = CurrentSurface;
    if (!surface) return;
    SetScreenFont(surface, systemFontSelected() ? ANSI_FIXED_FONT : SYSTEM_FIXED_FONT);
    if (CurrentView && CurrentView->m_hWnd) {
        InvalidateRect(CurrentView->m_hWnd, nullptr, FALSE);
        UpdateWindow(CurrentView->m_hWnd);
    }
}
