// Removing the temporary files a killed process left behind. A file made for a save or a library
// under construction is deleted by its maker; after a kill nothing would ever remove it, and the
// system offers only 65,535 unique names per prefix and folder.
#pragma once

#include "unique_handle.h"

#include <windows.h>

#include <cwchar>

namespace plwin {

// Files younger than this may belong to a maker that has made the name and not yet opened it.
inline constexpr ULONGLONG kStaleTemporaryAge = 60ull * 10'000'000ull; // one minute, 100 ns units

// Deletes the files PREFIX*.tmp in `folder` (ending in a backslash) last written more than a
// minute ago. A file some process still holds open without delete sharing is refused by the
// system and stays, so a live maker keeps its file. At most `limit` deletions per call keep a
// save's cost bounded; the rest go at the next one. Returns how many were deleted.
inline int removeStaleTemporaries(const wchar_t* folder, const wchar_t* prefix,
                                  int limit = 64) noexcept {
    wchar_t pattern[MAX_PATH + 16], path[MAX_PATH + 16];
    const std::size_t folderLength = std::wcslen(folder);
    if (folderLength + std::wcslen(prefix) + 6 >= MAX_PATH) return 0;
    std::swprintf(pattern, MAX_PATH + 16, L"%ls%ls*.tmp", folder, prefix);
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search{::FindFirstFileW(pattern, &found)};
    if (!search) return 0;
    FILETIME nowTime;
    ::GetSystemTimeAsFileTime(&nowTime);
    const ULONGLONG now =
        (static_cast<ULONGLONG>(nowTime.dwHighDateTime) << 32) | nowTime.dwLowDateTime;
    int removed = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const ULONGLONG written =
            (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) |
            found.ftLastWriteTime.dwLowDateTime;
        if (written + kStaleTemporaryAge > now) continue;
        if (folderLength + std::wcslen(found.cFileName) >= MAX_PATH) continue;
        std::swprintf(path, MAX_PATH + 16, L"%ls%ls", folder, found.cFileName);
        if (::DeleteFileW(path)) ++removed;
    } while (removed < limit && ::FindNextFileW(search.get(), &found));
    return removed;
}

} // namespace plwin
