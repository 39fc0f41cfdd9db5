// plctl: a command-line client of the server built only on the exports of PL2DLL.
// Usage: plctl [version | refresh | end | restart | listen <seconds> | text <code> |
//               reg <value name>]...   (no command: version, then refresh)
// Exit code: 0 when every command succeeded, 1 when the server refused one, 2 when the server
// could not be reached or did not answer, 3 for a usage error.
#include "pl2dll.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Stays 0 until listen() has asked the library for the message number.
UINT relayMessage = 0;

void __cdecl printNotification(int slot, int value) {
    if (slot == 0)
        std::printf("notification: server lost (%d)\n", value);
    else
        std::printf("notification: slot %d, value %d\n", slot, value);
    // When stdout goes to a file or pipe it is buffered, so without the flush a reader would see
    // the notifications only much later.
    std::fflush(stdout);
}

LRESULT CALLBACK relayWindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
    // The window gets ordinary messages too. The test against 0 keeps WM_NULL, whose number is 0,
    // from being taken for a relay message while no number is set.
    if (message == relayMessage && relayMessage != 0) {
        std::printf("relay message: %d, %d%s\n", static_cast<int>(first), static_cast<int>(second),
                    first == 0 ? " (reconnect)" : "");
        std::fflush(stdout);
        return 0;
    }
    return DefWindowProcW(window, message, first, second);
}

// The code's text from the library, in the user's language where a translation exists.
const char* meaning(int code) {
    // One static buffer serves all calls, so the next call overwrites the text; print or copy it
    // before asking for another.
    static char text[128];
    PL_GetErrStr(code, text);
    return text;
}

// Maps a library result to the exit code: 0 stays 0, a negative result such as -3 becomes 2, and a
// positive one becomes 1.
int exitCodeOf(int result) {
    if (result == 0) return 0;
    return result < 0 ? 2 : 1;
}

// Prints one value of the server's registry key; 1 when it cannot be read.
int printRegistryValue(const char* name) {
    char value[1024];
    // The entry points at the local buffer and carries its capacity in; a size of 0 after the call
    // is taken as unreadable, and the buffer is then not printed.
    PL_RegEntry entry = {name, value, sizeof value};
    PL_GetRegKeys(&entry, 1);
    if (entry.size == 0) {
        std::printf("%s: (not readable)\n", name);
        return 1;
    }
    std::printf("%s: %s\n", name, value);
    return 0;
}

// Connects, then prints notifications and relay messages for the given time.
int listen(int seconds) {
    const int connected = PL_Init(&printNotification);
    if (connected != 0) {
        std::printf("connect: %d (%s)\n", connected, meaning(connected));
        return 2;
    }
    // Fetched before the window is created and handed to the library, so the window procedure can
    // recognise the first relay message.
    relayMessage = PL_DumpMessage();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = relayWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"plctlRelay";
    // The result is not checked: a second listen in the same run finds the class already
    // registered, and creating the window still works.
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, windowClass.hInstance, nullptr);
    // The relay window is optional. Without it the value -1 makes the output say "off", and
    // notifications are still printed.
    const int relay = window != nullptr ? PL_SetDumpWnd(window) : -1;
    std::printf("connected; listening for %d s (relay window: %s)\n", seconds,
                relay == 0 ? "on" : "off");
    std::fflush(stdout);

    // The cast comes before the multiplication, so a large number of seconds does not overflow an
    // int.
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (GetTickCount64() < end) {
        // Wakes for window messages or after 100 ms, so the end time is checked regularly even
        // when nothing arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    // Disconnects while the relay window still exists; the window is destroyed only afterwards.
    const int result = PL_UnInit();
    std::printf("disconnect: %d (%s)\n", result, meaning(result));
    if (window != nullptr) DestroyWindow(window);
    return exitCodeOf(result);
}

int run(const char* command) {
    if (std::strcmp(command, "version") == 0) {
        const int version = PL_GetSvrVersion();
        // A negative value is an error code rather than a version, so it gets a text and exit code
        // 2.
        if (version < 0) {
            std::printf("version: %d (%s)\n", version, meaning(version));
            return 2;
        }
        std::printf("server version: %d\n", version);
        return 0;
    }
    if (std::strcmp(command, "refresh") == 0) {
        const int result = PL_Refresh();
        std::printf("refresh: %d (%s)\n", result, meaning(result));
        return exitCodeOf(result);
    }
    if (std::strcmp(command, "end") == 0 || std::strcmp(command, "restart") == 0) {
        // The first letter is enough, since only "end" and "restart" reach this point.
        const bool end = command[0] == 'e';
        // These two calls return nonzero for success, unlike the result codes above, so
        // exitCodeOf() does not fit here.
        const int accepted = end ? PL_EndServer() : PL_Restart();
        std::printf("%s: %s\n", command, accepted ? "accepted by the server" : "not accepted");
        return accepted ? 0 : 1;
    }
    std::fprintf(stderr,
                 "plctl: unknown command '%s' (version, refresh, end, restart, listen <s>, "
                 "text <code>, reg <name>)\n",
                 command);
    return 3;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        // Both commands run even if the first fails, and the code of version wins: 2 from version
        // and 1 from refresh gives 2.
        const int version = run("version");
        const int refresh = run("refresh");
        return version != 0 ? version : refresh;
    }
    // The commands run in order and a failure does not stop the later ones. The highest code is
    // returned, so codes 0, 3 and 1 give 3.
    int worst = 0;
    for (int i = 1; i < argc; ++i) {
        int code;
        // Checked before the branches that read argv[++i], so these do not step past the last
        // argument.
        if ((std::strcmp(argv[i], "text") == 0 || std::strcmp(argv[i], "reg") == 0) &&
            i + 1 >= argc) {
            std::fprintf(stderr, "plctl: %s needs an argument\n", argv[i]);
            code = 3;
        } else if (std::strcmp(argv[i], "text") == 0) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            // strtol stops at the first character it cannot use, so "12x" is refused while "-5"
            // passes.
            if (*end != '\0') {
                std::fprintf(stderr, "plctl: '%s' is not a result code\n", argv[i]);
                code = 3;
            } else {
                std::printf("%ld: %s\n", value, meaning(static_cast<int>(value)));
                code = 0;
            }
        } else if (std::strcmp(argv[i], "reg") == 0) {
            code = printRegistryValue(argv[++i]);
        } else if (std::strcmp(argv[i], "listen") == 0) {
            // A missing, non-numeric or negative argument fails the test for more than 0 seconds
            // and gives 3. listen() itself returns only 0, 1 or 2, so 3 below means a bad number.
            const int seconds = i + 1 < argc ? std::atoi(argv[++i]) : 0;
            code = seconds > 0 ? listen(seconds) : 3;
            if (code == 3) std::fprintf(stderr, "plctl: listen needs a number of seconds\n");
        } else {
            code = run(argv[i]);
        }
        if (code > worst) worst = code;
    }
    return worst;
}
