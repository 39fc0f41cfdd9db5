// wincmd: acts on a top-level window found by its exact title, for scripts that show a program
// at work on a virtual display. Waits up to 20 s for the window.
//   wincmd command TITLE ID       posts WM_COMMAND with the id (a menu command)
//   wincmd close TITLE            posts WM_CLOSE
//   wincmd move TITLE X Y W H     moves and sizes the window
//   wincmd wait TITLE             only waits for the window
// Exit codes: 0 done, 1 no such window, 2 bad command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr int kWaitSteps = 400;
constexpr DWORD kStepMs = 50;

HWND findWindow(const wchar_t* title) {
    for (int i = 0; i < kWaitSteps; ++i) {
        if (HWND window = FindWindowW(nullptr, title)) return window;
        Sleep(kStepMs);
    }
    return nullptr;
}

int usage() {
    std::fwprintf(stderr, L"usage: wincmd command TITLE ID | close TITLE | move TITLE X Y W H | "
                          L"wait TITLE\n");
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return usage();
    const wchar_t* verb = argv[1];
    const bool command = std::wcscmp(verb, L"command") == 0 && argc == 4;
    const bool close = std::wcscmp(verb, L"close") == 0 && argc == 3;
    const bool move = std::wcscmp(verb, L"move") == 0 && argc == 7;
    const bool wait = std::wcscmp(verb, L"wait") == 0 && argc == 3;
    if (!command && !close && !move && !wait) return usage();
    HWND window = findWindow(argv[2]);
    if (!window) {
        std::fwprintf(stderr, L"wincmd: no window titled \"%ls\"\n", argv[2]);
        return 1;
    }
    if (command) PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(_wtoi(argv[3])), 0);
    if (close) PostMessageW(window, WM_CLOSE, 0, 0);
    if (move) {
        SetWindowPos(window, nullptr, _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]),
                     _wtoi(argv[6]), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}
