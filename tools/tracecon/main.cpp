// tracecon.exe: the trace console. A window titled "StdOut1" (or --title) that shows the lines
// programs send it and, with --log, appends them to a file. Exit codes: 0 window closed,
// 1 the log file or the window could not be made, 2 bad command line.
#include "command_line.h"
#include "trace_log.h"
#include "trace_window.h"
#include "unique_handle.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitStart = 1;
constexpr int kExitUsage = 2;

// A GUI program has no console of its own: write to the inherited stderr, or to the console of
// the program that started us; never a message box, so scripts and tests are not held up.
void printError(const std::wstring& text) noexcept {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    plwin::UniqueHandle console;
    if ((error == nullptr || error == INVALID_HANDLE_VALUE) &&
        AttachConsole(ATTACH_PARENT_PROCESS)) {
        HANDLE opened = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        if (opened != INVALID_HANDLE_VALUE) console.reset(opened);
        error = console.get();
    }
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(error, &mode)) {
        WriteConsoleW(error, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const int length = static_cast<int>(text.size());
    std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), length,
                                                                   nullptr, 0, nullptr, nullptr)),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), length, bytes.data(),
                        static_cast<int>(bytes.size()), nullptr, nullptr);
    WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

int run(HINSTANCE instance, int show) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) {
        printError(L"tracecon: the command line could not be read\n");
        return kExitUsage;
    }
    const plwin::UniqueLocalMemory argvOwner(reinterpret_cast<HLOCAL>(argv));

    tracecon::Options options;
    if (const std::wstring reason = tracecon::parseCommandLine(argc, argv, options);
        !reason.empty()) {
        printError(L"tracecon: " + reason + L"\n" + tracecon::kUsageText);
        return kExitUsage;
    }
    if (options.help) {
        printError(tracecon::kUsageText);
        return kExitOk;
    }

    tracecon::TraceLog log;
    if (!options.logPath.empty() && !log.open(options.logPath)) {
        printError(L"tracecon: cannot open \"" + options.logPath + L"\" (error " +
                   std::to_wstring(GetLastError()) + L")\n");
        return kExitStart;
    }
    tracecon::TraceWindow window(log);
    if (!window.create(instance, options.title, show)) {
        printError(L"tracecon: cannot create the window (error " + std::to_wstring(GetLastError()) +
                   L")\n");
        return kExitStart;
    }

    MSG message{};
    BOOL got = 0;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return got == 0 ? static_cast<int>(message.wParam) : kExitStart;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    try {
        return run(instance, show);
    } catch (...) {
        printError(L"tracecon: out of memory\n");
        return kExitStart;
    }
}
