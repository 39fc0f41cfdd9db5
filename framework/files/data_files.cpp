// The home directory of the data files and the two-step open.
#include "data_files.h"

#include "file_layer.h"

#include <cwchar>

constinit wchar_t HomeDirectory[kHomeDirectoryChars] = L".\\";

bool openDataFile(FileHandle& h, const wchar_t* name, unsigned flags) noexcept {
    h = nullptr;
    if (name == nullptr) return false;
    if (fileOpen(h, name, flags)) return true;
    const std::size_t homeLength = wcsnlen(HomeDirectory, kHomeDirectoryChars);
    const std::size_t nameLength = std::wcslen(name);
    // The array is not const, so someone may have filled it to the end without a terminator.
    if (homeLength >= static_cast<std::size_t>(kHomeDirectoryChars) ||
        homeLength + nameLength >= static_cast<std::size_t>(kComposedChars)) {
        return false;
    }
    wchar_t composed[kComposedChars];
    std::wmemcpy(composed, HomeDirectory, homeLength);
    std::wmemcpy(composed + homeLength, name, nameLength + 1);
    return fileOpen(h, composed, flags);
}
