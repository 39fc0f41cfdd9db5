// Appending lines to the log file. FILE_APPEND_DATA without FILE_WRITE_DATA makes every write land
// at the end even when another process appends to the same file.
#include "trace_log.h"

#include <string>

namespace tracecon {

bool TraceLog::open(const std::wstring& path) noexcept {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    file_.reset(file);
    return true;
}

bool TraceLog::append(std::string_view line) noexcept {
    if (!file_) return false;
    // One write per line keeps a concurrent reader from seeing a line without its end.
    char buffer[1024];
    const std::size_t length = line.size() < sizeof buffer - 2 ? line.size() : sizeof buffer - 2;
    line.copy(buffer, length);
    buffer[length] = '\r';
    buffer[length + 1] = '\n';
    DWORD written = 0;
    if (!WriteFile(file_.get(), buffer, static_cast<DWORD>(length + 2), &written, nullptr) ||
        written != length + 2)
        return false;
    return FlushFileBuffers(file_.get()) != FALSE;
}

} // namespace tracecon
