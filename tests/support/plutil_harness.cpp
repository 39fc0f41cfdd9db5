// The test-side half of driving PLUtil: service, utility process, scratch folders.
#include "plutil_harness.h"

#include "wait_until.h"

#include <cstdio>
#include <regex>

namespace plutiltest {
namespace {

// Drives the utility from outside, as a process of its own: a Utility starts the program, polls
// for its frame, posts commands and keys to it and reads answers through messages with a timeout.
// waitForFrame has to succeed before the calls that use the frame, since it alone stores frame_,
// and a later call that finds no window clears it again. The destructor closes a process that
// still runs and ends it by force if it stays. The free functions prepare the language setting and
// scratch files.
constexpr wchar_t kProbeName[] = L"plutil_probe.exe";
constexpr UINT kReportMenuStates = WM_APP + 2;
constexpr UINT kReportMenuText = WM_APP + 3;
constexpr DWORD kMessageTimeoutMs = 20000;

// Only builds a name and creates nothing. The process id keeps test programs running side by side
// apart, the counter keeps calls within one program apart: stem "x" in process 1234 gives x1234_1,
// then x1234_2.
std::wstring tempFile(const wchar_t* stem) {
    static int counter = 0;
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + stem + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(++counter);
}

// What an exit code says about a process that ended before it showed its frame: Wine ends a
// program whose start fails with these, and tells the reason only on standard error.
const char* earlyEndMeaning(DWORD code) {
    struct Meaning {
        DWORD code;
        const char* text;
    };
    static constexpr Meaning kMeanings[] = {
        {0, "it ended on its own"},
        {3, "abort()"},
        {99, "ended by this test"},
        {0xC0000005, "access violation"},
        {0xC00000FD, "stack overflow"},
        {0xC0000135, "a DLL it imports was not found"},
        {0xC0000139, "an entry point it imports was not found"},
        {0xC0000142, "a DLL's initialisation failed"},
        {0xC0000409, "fast fail"},
    };
    for (const Meaning& meaning : kMeanings)
        if (meaning.code == code) return meaning.text;
    return "see Wine's messages above, if any";
}

// Needs both signs: the child control that view() returns exists, and the title begins with the
// prefix. rfind from position 0 can match only at the start, so this is a prefix test.
bool hasView(HWND window) {
    wchar_t title[64] = L"";
    GetWindowTextW(window, title, 64);
    return GetDlgItem(window, 0xE900) != nullptr && std::wstring(title).rfind(L"PLUtil (", 0) == 0;
}

} // namespace

void setLanguage(const wchar_t* id) {
    HKEY raw = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Torvane", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &raw, nullptr) != ERROR_SUCCESS)
        return;
    plwin::UniqueRegKey key(raw);
    if (id) {
        RegSetValueExW(raw, L"LanguageID", 0, REG_SZ, reinterpret_cast<const BYTE*>(id),
                       static_cast<DWORD>((wcslen(id) + 1) * sizeof(wchar_t)));
    } else {
        RegDeleteValueW(raw, L"LanguageID");
    }
}

Utility::Utility(const std::wstring& exePath) {
    const std::wstring path = exePath.empty() ? pltest::siblingPath(kProbeName) : exePath;
    // The quotes keep a path with spaces together as the first argument. CreateProcessW may write
    // into its command line, so it gets a modifiable string.
    std::wstring line = L"\"" + path + L"\"";
    startedAt_ = GetTickCount64();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &info)) {
        child_.process.reset(info.hProcess);
        CloseHandle(info.hThread);
        child_.id = info.dwProcessId;
    } else {
        std::fprintf(stderr, "starting %ls failed (error %lu)\n", path.c_str(),
                     static_cast<unsigned long>(GetLastError()));
    }
}

Utility::~Utility() {
    if (child_ && WaitForSingleObject(child_.process.get(), 0) == WAIT_TIMEOUT) {
        // close() can take 20 seconds before it answers -1. The process is then ended with 99, the
        // code earlyEndMeaning knows as this test's own. Termination is asynchronous, hence the
        // second wait.
        if (close() == -1) {
            TerminateProcess(child_.process.get(), 99);
            WaitForSingleObject(child_.process.get(), 5000);
        }
    }
}

HWND Utility::waitForFrame(DWORD ms) {
    if (!child_) {
        std::fprintf(stderr, "%ls was not started\n", kProbeName);
        return nullptr;
    }
    // Each turn looks first and then waits 25 ms on the process instead of sleeping, so an early
    // exit ends the loop at once. With ms 0 there is still one look.
    for (DWORD waited = 0; waited <= ms; waited += 25) {
        frame_ = pltest::findProcessWindow(child_.id, hasView);
        if (frame_) return frame_;
        if (WaitForSingleObject(child_.process.get(), 25) == WAIT_OBJECT_0) {
            reportEarlyEnd();
            break;
        }
    }
    return nullptr;
}

void Utility::reportEarlyEnd() const {
    DWORD code = 0;
    GetExitCodeProcess(child_.process.get(), &code);
    std::fprintf(stderr,
                 "%ls (process %lu) ended %llu ms after its start, before its frame: exit code %lu "
                 "(0x%08lX: %s)\n",
                 kProbeName, static_cast<unsigned long>(child_.id),
                 static_cast<unsigned long long>(GetTickCount64() - startedAt_),
                 static_cast<unsigned long>(code), static_cast<unsigned long>(code),
                 earlyEndMeaning(code));
}

long Utility::menuStates() const {
    DWORD_PTR answer = 0;
    // Bit 0x100 marks a real answer: a plain 0 from a window that does not handle the message
    // would otherwise read as nothing checked or greyed. An answer of 0x105 gives 5, item 1005
    // checked and item 1009 greyed.
    if (!SendMessageTimeoutW(frame_, kReportMenuStates, 0, 0, SMTO_BLOCK, kMessageTimeoutMs,
                             &answer) ||
        !(answer & 0x100))
        return -1;
    return static_cast<long>(answer & 0xFF);
}

std::wstring Utility::menuText(UINT id, int position) const {
    DWORD_PTR atom = 0;
    if (!SendMessageTimeoutW(frame_, kReportMenuText, id, position, SMTO_BLOCK, kMessageTimeoutMs,
                             &atom) ||
        atom == 0)
        return L"";
    // The text arrives as a global atom because a pointer from the other process would mean
    // nothing here. Atom names have at most 255 characters, so the buffer is large enough. The
    // receiver deletes the atom once it has read the name.
    wchar_t text[256] = L"";
    GlobalGetAtomNameW(static_cast<ATOM>(atom), text, 256);
    GlobalDeleteAtom(static_cast<ATOM>(atom));
    return text;
}

std::wstring Utility::statusText() const {
    wchar_t text[512] = L"";
    DWORD_PTR length = 0;
    // Windows itself copies WM_GETTEXT data between processes, so a buffer of this process can be
    // passed.
    if (!SendMessageTimeoutW(statusBar(), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text),
                             SMTO_BLOCK, kMessageTimeoutMs, &length))
        return L"";
    return text;
}

bool Utility::waitForStatus(const std::wstring& pattern, std::wstring& last, DWORD ms) const {
    const std::wregex expected(pattern);
    return pltest::waitUntil(
        [&] {
            last = statusText();
            return std::regex_match(last, expected);
        },
        ms, 50);
}

void Utility::command(UINT id) const {
    PostMessageW(frame_, WM_COMMAND, id, 0);
}

void Utility::typeChar(wchar_t c) const {
    // VkKeyScanW puts the shift state in the high byte, which the mask removes. The scan code goes
    // to bits 16 to 23, above a repeat count of 1: scan code 0x1E gives 0x1E0001.
    const UINT scan = MapVirtualKeyW(VkKeyScanW(c) & 0xFF, MAPVK_VK_TO_VSC);
    PostMessageW(view(), WM_CHAR, c, static_cast<LPARAM>(1 | (scan << 16)));
}

void Utility::pressF5() const {
    constexpr LPARAM kF5Scan = 0x3F;
    PostMessageW(view(), WM_KEYDOWN, VK_F5, 1 | (kF5Scan << 16));
    // Bits 30 and 31 say that the key was down and is now released: the low 32 bits are
    // 0xC03F0001, against 0x003F0001 for the press.
    PostMessageW(view(), WM_KEYUP, VK_F5, 1 | (kF5Scan << 16) | (3u << 30));
}

namespace {

struct DialogSearch {
    DWORD process;
    const wchar_t* title;
    int controlId;
    HWND found;
};

BOOL CALLBACK matchDialog(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<DialogSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    wchar_t text[128] = L"", cls[32] = L"";
    GetWindowTextW(w, text, 128);
    GetClassNameW(w, cls, 32);
    if (owner == s->process && IsWindowVisible(w) && wcscmp(cls, L"#32770") == 0 &&
        (!s->title || wcscmp(text, s->title) == 0) &&
        (s->controlId == 0 || GetDlgItem(w, s->controlId))) {
        // FALSE stops the enumeration at the first match and makes EnumWindows return FALSE as
        // well, so waitForDialog goes by found and not by that result.
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND Utility::waitForDialog(const wchar_t* title, DWORD ms, int controlId) const {
    DialogSearch search{child_.id, title, controlId, nullptr};
    pltest::waitUntil(
        [&] {
            EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        ms, 25);
    return search.found;
}

long Utility::close() {
    if (!child_) return -1;
    // Posted rather than sent, so a dialog that opens on closing cannot block this call. Without a
    // frame nothing is asked, and the process just gets the 20 seconds to end by itself.
    if (frame_) PostMessageW(frame_, WM_COMMAND, ID_QUIT, 0);
    if (WaitForSingleObject(child_.process.get(), 20000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(child_.process.get(), &code);
    return static_cast<long>(code);
}

std::wstring makeScratchProgramFolder(const wchar_t* name) {
    const std::wstring folder = tempFile(name);
    CreateDirectoryW(folder.c_str(), nullptr);
    CopyFileW(pltest::siblingPath(kProbeName).c_str(), (folder + L"\\" + kProbeName).c_str(),
              FALSE);
    CopyFileW(pltest::siblingPath(L"PL2DLL.dll").c_str(), (folder + L"\\PL2DLL.dll").c_str(),
              FALSE);
    return folder;
}

void removeFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Skipping directories also skips "." and "..". A folder that holds a subfolder stays,
            // since RemoveDirectoryW takes only empty ones.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

bool writeUtf16File(const std::wstring& path, const std::wstring& text) {
    plwin::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    const wchar_t mark = 0xFEFF;
    DWORD written = 0;
    return WriteFile(file.get(), &mark, sizeof mark, &written, nullptr) &&
           WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                     &written, nullptr);
}

} // namespace plutiltest
