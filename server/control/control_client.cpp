// Connecting to the control pipe and one overlapped exchange with a deadline. The server answers
// one client at a time, so a busy pipe is normal and waited for rather than reported.
#include "control_client.h"

#include "pipe_transfer.h"
#include "unique_handle.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace plserver {
namespace {

constexpr DWORD kRetryStepMs = 50;
constexpr DWORD kBusyStepMs = 250;

// Opens the pipe, waiting while it is busy or not there yet. Returns 0 or a Win32 error.
DWORD connect(const wchar_t* pipeName, ULONGLONG deadline, plwin::UniqueHandle& pipe) noexcept {
    for (;;) {
        const HANDLE handle = CreateFileW(pipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            pipe.reset(handle);
            return 0;
        }
        const DWORD error = GetLastError();
        const DWORD left = remainingMs(deadline);
        if (left == 0) return error == ERROR_PIPE_BUSY ? ERROR_TIMEOUT : error;
        if (error == ERROR_PIPE_BUSY) {
            // Fails at once when the pipe vanished meanwhile; the next CreateFileW tells why.
            if (!WaitNamedPipeW(pipeName, std::min(left, kBusyStepMs)))
                Sleep(std::min(left, kRetryStepMs));
        } else if (error == ERROR_FILE_NOT_FOUND) {
            Sleep(std::min(left, kRetryStepMs));
        } else {
            return error;
        }
    }
}

} // namespace

int sendControlCommand(const wchar_t* pipeName, const char* line, char* reply,
                       std::size_t replyCapacity, DWORD timeoutMs) noexcept {
    if (pipeName == nullptr || line == nullptr || reply == nullptr || replyCapacity == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    reply[0] = 0;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;

    std::string text = line;
    if (text.empty() || text.back() != '\n') text.push_back('\n');

    plwin::UniqueHandle ioDone(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!ioDone) return static_cast<int>(GetLastError());
    plwin::UniqueHandle pipe;
    if (const DWORD error = connect(pipeName, deadline, pipe)) return static_cast<int>(error);

    DWORD transferred = 0;
    if (const DWORD error = transfer(pipe.get(), ioDone.get(), true, text.data(),
                                     static_cast<DWORD>(text.size()), deadline, transferred)) {
        return static_cast<int>(error);
    }

    // The reply ends at '\n'; the server closes the connection only after this side lets go.
    std::size_t length = 0;
    bool cut = false;
    for (;;) {
        char chunk[128];
        const DWORD error =
            transfer(pipe.get(), ioDone.get(), false, chunk, sizeof chunk, deadline, transferred);
        if (error != 0) {
            reply[std::min(length, replyCapacity - 1)] = 0;
            return static_cast<int>(error);
        }
        const char* newline = static_cast<const char*>(std::memchr(chunk, '\n', transferred));
        const std::size_t useful =
            newline != nullptr ? static_cast<std::size_t>(newline - chunk) : transferred;
        const std::size_t room = replyCapacity - 1 - length;
        if (useful > room) cut = true;
        std::memcpy(reply + length, chunk, std::min(useful, room));
        length += std::min(useful, room);
        if (newline != nullptr) break;
    }
    reply[length] = 0;
    return cut ? ERROR_INSUFFICIENT_BUFFER : 0;
}

} // namespace plserver
