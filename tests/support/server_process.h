// ServerProcess: a reference server (PLServer.exe) started for one test and gone with it. Each
// instance gets a control pipe of its own, so a stale server of another test cannot answer it.
#pragma once

#include "unique_handle.h"

#include <windows.h>

#include <string>

namespace pltest {

class ServerProcess {
  public:
    ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    // Sends "quit", waits up to 3 s for the exit, then terminates.
    ~ServerProcess();

    // Starts PLServer.exe from the folder of the running program with
    // "--console --pipe <own pipe> <extraArgs>" and waits (up to about 10 s) until the control
    // channel answers "ping" and the request area says serverUp. False when it did not come up;
    // the process is then gone.
    bool start(const std::wstring& extraArgs = L"");
    // The reply line without its '\n', or "" when the server could not be reached.
    std::string control(const char* line, DWORD timeoutMs = 5000) const;
    // The reply to "clients": "OK" followed by the connected client numbers ("OK 1 2"), or ""
    // when the server could not be reached.
    std::string clients() const { return control("clients"); }
    // Ends the process at once (TerminateProcess) and waits for it.
    void kill() noexcept;
    // True when the process has ended within `ms`; its exit code goes to *exitCode if given.
    bool waitExit(DWORD ms, DWORD* exitCode = nullptr) const noexcept;

    [[nodiscard]] HANDLE process() const noexcept { return process_.get(); }
    [[nodiscard]] DWORD processId() const noexcept { return processId_; }
    [[nodiscard]] const std::wstring& pipeName() const noexcept { return pipeName_; }
    // Whether the objects carry no Global\ prefix (--local-names was passed).
    [[nodiscard]] bool localNames() const noexcept { return localNames_; }
    // serverUp of the request area, or -1 when the area cannot be opened.
    [[nodiscard]] long serverUp() const noexcept;

  private:
    plwin::UniqueHandle process_;
    DWORD processId_ = 0;
    std::wstring pipeName_;
    bool localNames_ = false;
};

} // namespace pltest
