// Pipe I/O of the control channel. Every operation is overlapped and waited for with a bound, so a
// client that connects and then says nothing, or never reads, costs the channel two seconds at
// most.
#include "control_channel.h"

#include "reference_server.h"
#include "pipe_transfer.h"
#include "shared_security.h"

#include <cstring>

namespace plserver {
namespace {

constexpr DWORD kConnectionBudgetMs = 2000;
constexpr DWORD kPollMs = 250;
constexpr DWORD kPipeBufferSize = 512;

ULONGLONG now() noexcept {
    return GetTickCount64();
}

} // namespace

DWORD ControlChannel::open(const std::wstring& pipeName, LineHandler onLine, StopHandler onStop) {
    close();
    SharedSecurity security(Audience::kStartingUser);
    if (!security.valid()) return GetLastError();
    closing_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ioDone_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!closing_ || !ioDone_) return GetLastError();

    const HANDLE pipe = CreateNamedPipeW(
        pipeName.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        kPipeBufferSize, kPipeBufferSize, 0, security.attributes());
    if (pipe == INVALID_HANDLE_VALUE) return GetLastError();
    pipe_.reset(pipe);

    onLine_ = std::move(onLine);
    onStop_ = std::move(onStop);
    thread_ = std::thread([this]() { serve(); });
    return 0;
}

void ControlChannel::close() noexcept {
    if (closing_) SetEvent(closing_.get());
    if (thread_.joinable()) thread_.join();
    pipe_.reset();
    ioDone_.reset();
    closing_.reset();
}

void ControlChannel::serve() noexcept {
    while (WaitForSingleObject(closing_.get(), 0) != WAIT_OBJECT_0) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = ioDone_.get();
        ResetEvent(ioDone_.get());
        bool connected = ConnectNamedPipe(pipe_.get(), &overlapped) != FALSE;
        DWORD error = connected ? 0 : GetLastError();
        if (error == ERROR_PIPE_CONNECTED) {
            connected = true;
        } else if (error == ERROR_IO_PENDING) {
            const HANDLE waits[] = {closing_.get(), ioDone_.get()};
            DWORD outcome = WAIT_TIMEOUT;
            while (outcome == WAIT_TIMEOUT)
                outcome = WaitForMultipleObjects(2, waits, FALSE, kPollMs);
            DWORD ignored = 0;
            if (outcome != WAIT_OBJECT_0 + 1) {
                CancelIo(pipe_.get());
                GetOverlappedResult(pipe_.get(), &overlapped, &ignored, TRUE);
                return;
            }
            connected = GetOverlappedResult(pipe_.get(), &overlapped, &ignored, FALSE) != FALSE;
        } else if (!connected) {
            // A client that came and went before the connect: start over after a short pause.
            DisconnectNamedPipe(pipe_.get());
            WaitForSingleObject(closing_.get(), 50);
            continue;
        }
        if (connected) serveConnection();
        DisconnectNamedPipe(pipe_.get());
    }
}

void ControlChannel::serveConnection() noexcept {
    const ULONGLONG deadline = now() + kConnectionBudgetMs;
    // One byte more than a line may hold, to tell an over-long line from a full one.
    char line[kMaxControlLineLength + 2] = {};
    std::size_t length = 0;
    bool complete = false;
    while (!complete && length < kMaxControlLineLength + 1) {
        DWORD got = 0;
        const DWORD error =
            transfer(pipe_.get(), ioDone_.get(), false, line + length,
                     static_cast<DWORD>(kMaxControlLineLength + 1 - length), deadline, got);
        if (error != 0) return; // silent, gone or broken client: nobody to answer
        const void* newline = std::memchr(line + length, '\n', got);
        length += got;
        if (newline != nullptr) {
            length = static_cast<std::size_t>(static_cast<const char*>(newline) - line);
            complete = true;
        }
    }

    ControlReply reply;
    if (!complete) {
        reply.text = "ERR line too long";
    } else {
        reply = onLine_(std::string_view(line, length));
    }
    reply.text.push_back('\n');

    // A fresh bound for the answer: handling "hold" may itself have taken seconds.
    const ULONGLONG replyDeadline = now() + kConnectionBudgetMs;
    DWORD written = 0;
    DWORD error = transfer(pipe_.get(), ioDone_.get(), true, reply.text.data(),
                           static_cast<DWORD>(reply.text.size()), replyDeadline, written);
    // Disconnecting throws away what the client has not read yet: wait until it closes its end.
    char drain[64];
    while (error == 0) {
        DWORD got = 0;
        error =
            transfer(pipe_.get(), ioDone_.get(), false, drain, sizeof drain, replyDeadline, got);
    }
    if (reply.stopAfterReply && onStop_) onStop_();
}

} // namespace plserver
