// Starting and ending the reference server from a test. Readiness is judged the way a client
// would judge it: the control channel answers and the request area says serverUp.
#include "server_process.h"

#include "child_process.h"

#include "control_client.h"
#include "pl_wire.h"
#include "reference_server.h"

#include <atomic>
#include <cstdio>
#include <vector>

namespace pltest {
namespace {

// Launches PLServer.exe on a pipe name unique to the object, polls until the server is usable, and
// later ends it by request or by force. process_ is the shared state: it is set by start and
// emptied by kill, and while it is empty kill does nothing and waitExit returns false. start also
// sets localNames_, which serverUp reads to choose the object name, so serverUp is meaningful only
// after start.
constexpr DWORD kStartBudgetMs = 10000;
constexpr DWORD kStartPollMs = 50;
// Used twice by the destructor, once for the reply to "quit" and again for the exit.
constexpr DWORD kQuitWaitMs = 3000;
constexpr DWORD kKillWaitMs = 5000;

std::atomic<unsigned> instanceCounter{0};

} // namespace

ServerProcess::ServerProcess() {
    wchar_t name[96];
    // The process id separates test programs running at once, the counter the objects within one:
    // the second object of process 1234 gets the ending 1234-1.
    std::swprintf(name, sizeof name / sizeof name[0], L"\\\\.\\pipe\\Quennalux2-test-%lu-%u",
                  GetCurrentProcessId(), instanceCounter.fetch_add(1));
    pipeName_ = name;
}

ServerProcess::~ServerProcess() {
    if (!process_) return;
    // A zero wait only polls, so a server that has already ended is sent no "quit".
    if (waitExit(0)) return;
    control("quit", kQuitWaitMs);
    if (!waitExit(kQuitWaitMs)) kill();
}

bool ServerProcess::start(const std::wstring& extraArgs) {
    // A repeated start would put two servers on the same pipe name, so the earlier one goes first.
    kill();
    localNames_ = extraArgs.find(L"--local-names") != std::wstring::npos;
    const std::wstring path = siblingPath(L"PLServer.exe");
    // CreateProcessW may write to its command line, so this string must stay modifiable.
    std::wstring commandLine =
        L"\"" + path + L"\" --console --pipe \"" + pipeName_ + L"\" " + extraArgs;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "ServerProcess: cannot start %ls (error %lu)\n", path.c_str(),
                     GetLastError());
        return false;
    }
    plwin::UniqueHandle thread(info.hThread);
    process_.reset(info.hProcess);
    processId_ = info.dwProcessId;

    const ULONGLONG deadline = GetTickCount64() + kStartBudgetMs;
    while (GetTickCount64() < deadline) {
        DWORD exitCode = 0;
        // Checked before the ping, so a server that dies at startup ends the wait at once with its
        // exit code instead of using up the 10 s.
        if (waitExit(0, &exitCode)) {
            std::fprintf(stderr, "ServerProcess: server exited with %lu during start\n", exitCode);
            process_.reset();
            return false;
        }
        // Each ping gets 200 ms (50 * 4). The test for > 0 rejects both 0 and the -1 of an area
        // that cannot be opened.
        if (control("ping", kStartPollMs * 4) == "OK" && serverUp() > 0) return true;
        Sleep(kStartPollMs);
    }
    std::fprintf(stderr, "ServerProcess: server did not come up within %lu ms\n", kStartBudgetMs);
    kill();
    return false;
}

std::string ServerProcess::control(const char* line, DWORD timeoutMs) const {
    char reply[plserver::kMaxControlReplyLength + 1];
    const int error =
        plserver::sendControlCommand(pipeName_.c_str(), line, reply, sizeof reply, timeoutMs);
    // A reply too long for the buffer still counts as an answer; other errors give "".
    return error == 0 || error == ERROR_INSUFFICIENT_BUFFER ? std::string(reply) : std::string();
}

void ServerProcess::kill() noexcept {
    if (!process_) return;
    TerminateProcess(process_.get(), 1);
    // TerminateProcess does not wait for the process to be gone, so the handle is kept until this
    // bounded wait is over.
    WaitForSingleObject(process_.get(), kKillWaitMs);
    process_.reset();
    processId_ = 0;
}

bool ServerProcess::waitExit(DWORD ms, DWORD* exitCode) const noexcept {
    if (!process_) return false;
    if (WaitForSingleObject(process_.get(), ms) != WAIT_OBJECT_0) return false;
    // On a timeout *exitCode stays untouched; a code that cannot be read is reported as 0.
    if (exitCode != nullptr && !GetExitCodeProcess(process_.get(), exitCode)) *exitCode = 0;
    return true;
}

long ServerProcess::serverUp() const noexcept {
    const char* name = plwire::kRequestAreaName;
    // Steps over the leading prefix within the constant, so both name forms share one string.
    if (localNames_) name += plwire::kGlobalPrefixLength;
    plwin::UniqueHandle area(OpenFileMappingA(FILE_MAP_READ, FALSE, name));
    if (!area) return -1;
    plwin::MappedView view(area.get(), FILE_MAP_READ);
    const auto* block = view.as<plwire::RequestBlock>();
    return block != nullptr ? static_cast<long>(block->serverUp) : -1;
}

} // namespace pltest
