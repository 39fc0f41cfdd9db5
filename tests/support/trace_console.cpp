// Starting, reading and closing the trace console.
#include "trace_console.h"

#include "unique_handle.h"
#include "wait_until.h"

#include <cstdio>

namespace pltest {
namespace {

constexpr DWORD kWindowWaitMs = 10000;
constexpr DWORD kEndWaitMs = 10000;

std::wstring freshLogPath(const wchar_t* stem) {
    static int counter = 0;
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + stem + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(++counter) + L".log";
}

bool isConsoleWindow(HWND window) {
    wchar_t title[16] = L"";
    GetWindowTextW(window, title, 16);
    return std::wstring(title) == L"StdOut1";
}

} // namespace

TraceConsole::TraceConsole(const wchar_t* stem) : path_(freshLogPath(stem)) {
    DeleteFileW(path_.c_str());
    console_ = startSibling(L"tracecon.exe", L"--log \"" + path_ + L"\"");
    if (!console_) return;
    waitUntil(
        [&] {
            window_ = findProcessWindow(console_.id, isConsoleWindow);
            return window_ != nullptr ||
                   WaitForSingleObject(console_.process.get(), 0) == WAIT_OBJECT_0;
        },
        kWindowWaitMs);
    if (!window_) std::fprintf(stderr, "the trace console's window did not appear\n");
}

TraceConsole::~TraceConsole() {
    if (!close() && console_) TerminateProcess(console_.process.get(), 1);
    DeleteFileW(path_.c_str());
}

bool TraceConsole::close() {
    if (!console_) return false;
    if (WaitForSingleObject(console_.process.get(), 0) == WAIT_OBJECT_0) return true;
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    return WaitForSingleObject(console_.process.get(), kEndWaitMs) == WAIT_OBJECT_0;
}

std::string TraceConsole::contents() const {
    std::string text;
    plwin::UniqueFile file(CreateFileW(path_.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    char buffer[4096];
    DWORD read = 0;
    while (file && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    return text;
}

std::vector<std::string> TraceConsole::lines() const {
    std::vector<std::string> result;
    const std::string all = contents();
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.push_back(line);
        start = end + 1;
    }
    return result;
}

std::string TraceConsole::text() const {
    std::string all;
    for (const std::string& line : lines()) all += line + "\n";
    return all;
}

int TraceConsole::count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines()) n += l == line ? 1 : 0;
    return n;
}

bool TraceConsole::waitFor(const std::string& line, int times, DWORD ms) const {
    return waitUntil([&] { return count(line) >= times; }, ms, 50);
}

} // namespace pltest
