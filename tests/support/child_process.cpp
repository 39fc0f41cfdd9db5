// Starting sibling programs.
#include "child_process.h"

#include <cstdio>
#include <vector>

namespace pltest {

// Builds the path from the running program's own folder, so the result does not depend on the
// current directory.
std::wstring siblingPath(const wchar_t* fileName) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return fileName;
        // A return value equal to the buffer size means the path was cut off, so the buffer is
        // doubled, from 260 to 520 and so on, until the path fits.
        if (length < buffer.size()) break;
        buffer.resize(buffer.size() * 2);
    }
    std::wstring path(buffer.data());
    const std::size_t slash = path.find_last_of(L"\\/");
    // Keeps the slash itself: in C:\t\a.exe it is at index 4, and 5 characters remain.
    path.resize(slash == std::wstring::npos ? 0 : slash + 1);
    return path + fileName;
}

// A non-null output must be an inheritable handle; it receives both standard output and standard
// error. Without one the child inherits no handles.
Child startSibling(const wchar_t* fileName, const std::wstring& arguments, HANDLE output) {
    const std::wstring path = siblingPath(fileName);
    std::wstring commandLine = L"\"" + path + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (output != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION info{};
    // Under load Wine now and then refuses a start that succeeds a moment later; a few tries keep
    // that from failing a test about something else, and each refusal is told.
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, output != nullptr, 0,
                           nullptr, nullptr, &startup, &info))
            break;
        std::fprintf(stderr, "starting %ls failed (error %lu, attempt %d of %d)\n", fileName,
                     static_cast<unsigned long>(GetLastError()), attempt, kAttempts);
        // The empty Child tests false, which is how the callers here notice that the start failed.
        if (attempt == kAttempts) return {};
        Sleep(200);
    }
    CloseHandle(info.hThread);
    return {plwin::UniqueHandle(info.hProcess), info.dwProcessId};
}

// Gives the child's exit code, -2 if it could not be started, or -1 if it ran past the limit and
// was ended.
long runSibling(const wchar_t* fileName, const std::wstring& arguments, DWORD timeoutMs) {
    const Child child = startSibling(fileName, arguments);
    if (!child) return -2;
    if (WaitForSingleObject(child.process.get(), timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(child.process.get(), 99);
        WaitForSingleObject(child.process.get(), 5000);
        return -1;
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(child.process.get(), &exitCode);
    return static_cast<long>(exitCode);
}

SiblingRun runSiblingWithOutput(const wchar_t* fileName, const std::wstring& arguments,
                                DWORD timeoutMs) {
    SiblingRun run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readRaw = nullptr, writeRaw = nullptr;
    if (!CreatePipe(&readRaw, &writeRaw, &inherit, 0)) {
        run.output = "<no pipe>";
        return run;
    }
    plwin::UniqueHandle reader(readRaw), writer(writeRaw);
    SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
    const Child child = startSibling(fileName, arguments, writer.get());
    if (!child) {
        run.output = "<no process>";
        return run;
    }
    writer.reset();
    // Polled, so that a child that never ends cannot hold the reader beyond the time limit.
    bool endedByForce = false;
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(reader.get(), nullptr, 0, nullptr, &available, nullptr)) break;
        if (available > 0) {
            char buffer[4096];
            DWORD read = 0;
            if (!ReadFile(reader.get(), buffer, sizeof buffer, &read, nullptr)) break;
            run.output.append(buffer, read);
        } else if (GetTickCount64() >= end) {
            TerminateProcess(child.process.get(), 99);
            endedByForce = true;
            break;
        } else {
            Sleep(10);
        }
    }
    DWORD code = 0;
    if (WaitForSingleObject(child.process.get(), 5000) == WAIT_OBJECT_0 && !endedByForce &&
        GetExitCodeProcess(child.process.get(), &code))
        run.exitCode = static_cast<long>(code);
    else
        run.exitCode = -1;
    std::erase(run.output, '\r');
    return run;
}

std::string siblingOutput(const wchar_t* fileName, const std::wstring& arguments, DWORD timeoutMs) {
    return runSiblingWithOutput(fileName, arguments, timeoutMs).output;
}

namespace {

// Carries the search into the EnumWindows callback and its result back out, through the single
// LPARAM.
struct WindowSearch {
    DWORD processId;
    bool (*accept)(HWND);
    HWND found;
};

BOOL CALLBACK matchProcessWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // TRUE continues the enumeration and FALSE ends it, so the first match wins; with a null
    // accept, any top-level window of the process will do.
    if (owner != search->processId || (search->accept && !search->accept(window))) return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

HWND findProcessWindow(DWORD processId, bool (*accept)(HWND window)) {
    WindowSearch search{processId, accept, nullptr};
    EnumWindows(matchProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace pltest
