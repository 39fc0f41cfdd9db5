// The about box and its command; the server's version is asked of the server itself, so the box
// also shows whether one answers (a negative library code when none does).
#include "about_dialog.h"

#include "machine_settings.h"
#include "pl2dll.h"
#include "pl_wire.h"
#include "ui_texts.h"
#include "util_state.h"

#include <cwchar>

namespace {

// Fills the about box once, at its init event, with a build date, the library's and server's
// version numbers and the dates of their files. libraryDate takes its path from the loaded module,
// serverDate from the machine settings, and both leave the formatting to fileDateText. A date that
// cannot be found stays an empty string, so the box still opens with the rest.
constexpr uint32_t kPlaceCentred = 9;
constexpr wchar_t kBuildDate[] = L"2021,07,19";
constexpr DWORD kDllPathChars = 297;
constexpr DWORD kServerPathChars = 299;
constexpr std::size_t kDateChars = 16;

void libraryDate(wchar_t (&date)[kDateChars]) noexcept {
    date[0] = L'\0';
    HMODULE library = GetModuleHandleW(L"pl2dll.dll");
    if (!library) return;
    wchar_t path[kDllPathChars + 1] = L"";
    const DWORD n = GetModuleFileNameW(library, path, kDllPathChars);
    // A result equal to the capacity means the path was cut, and a cut path could name another
    // file.
    if (n == 0 || n >= kDllPathChars) return;
    fileDateText(path, date, kDateChars);
}

void serverDate(wchar_t (&date)[kDateChars]) noexcept {
    date[0] = L'\0';
    plwin::UniqueRegKey key;
    if (plwin::openMachineSettings(plwire::kSettingsKey, KEY_READ, key) != ERROR_SUCCESS) return;
    wchar_t path[kServerPathChars + 1] = L"";
    // Leaves out the array's last element. Registry strings may lack a terminator, and even a full
    // 299-character value leaves index 299 free for the one written below.
    DWORD size = kServerPathChars * sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), L"Server", nullptr, &type, reinterpret_cast<BYTE*>(path),
                         &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return;
    path[size / sizeof(wchar_t)] = L'\0';
    fileDateText(path, date, kDateChars);
}

} // namespace

void fileDateText(const wchar_t* path, wchar_t* out, std::size_t capacity) noexcept {
    if (capacity == 0) return;
    out[0] = L'\0';
    WIN32_FIND_DATAW found{};
    plwin::UniqueFindHandle search(FindFirstFileW(path, &found));
    if (!search) return;
    SYSTEMTIME time{};
    if (!FileTimeToSystemTime(&found.ftLastWriteTime, &time)) return;
    // A file written on 19 July 2021 gives "/21,07,19", nine characters and a terminator, which
    // fits the callers' 16.
    std::swprintf(out, capacity, L"/%02d,%02d,%02d", time.wYear % 100, time.wMonth, time.wDay);
}

CAboutDlg::CAboutDlg() noexcept : CZentDlg(kAboutTemplate) {
    placementWord_ = kPlaceCentred;
}

int32_t CAboutDlg::OnEvent(int32_t, DlgEvent& event) {
    if (event.code != EV_INIT) return kEventDefault;
    SetItemText(kAboutName, L"PLUtil 2.1");
    SetItemText(kAboutPurpose, uiText(L"ABPU"));
    const int level = PL_AssertVersion001();
    const int server = PL_GetSvrVersion();
    wchar_t dllDate[kDateChars], svrDate[kDateChars];
    libraryDate(dllDate);
    serverDate(svrDate);
    wchar_t lines[128];
    std::swprintf(lines, 128, L"%ls\nDLL:%d%ls\nSVR:%d%ls", kBuildDate, level, dllDate, server,
                  svrDate);
    SetItemText(kAboutVersions, lines);
    return kEventDefault;
}

void runAboutDialog() noexcept {
    CAboutDlg dialog;
    (void)dialog.RunModal(0);
}
