// Data files of the framework (the palette file, ...): a name is tried as given, then in the
// program's home directory. The application skeleton sets HomeDirectory during start-up; until
// then it holds ".\", so data files read earlier are found in the current directory only.
#pragma once

#include "file_types.h"

inline constexpr int kHomeDirectoryChars = 641; // 640 characters + NUL

// Ends with a backslash whenever it is not empty. User-interface thread only.
extern wchar_t HomeDirectory[kHomeDirectoryChars];

// fileOpen of the name unchanged; when that fails, fileOpen of HomeDirectory followed by the name
// (not tried when the two do not fit a composed path). On failure the handle is empty.
[[nodiscard]] bool openDataFile(FileHandle& h, const wchar_t* name, unsigned flags) noexcept;
