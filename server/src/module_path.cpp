// GetModuleFileNameW gives no length up front and truncates silently, so the buffer grows until
// the path fits.
#include "module_path.h"

#include <windows.h>

namespace plserver {

bool modulePath(std::wstring& path) {
    path.assign(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return false;
        if (length < path.size()) {
            path.resize(length);
            return true;
        }
        if (path.size() >= 32768) return false;
        path.resize(path.size() * 2);
    }
}

} // namespace plserver
