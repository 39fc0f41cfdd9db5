// The options file: "plutil.txt" beside the program, or its variant in the user's language,
// read line by line through the framework's text handles into the text table.
#include "util_state.h"

#include "language.h"
#include "text_files.h"
#include "ui_texts.h"

#include <cwchar>

namespace {

constexpr int kLineChars = 254;

// The program's folder with the file name; false when it does not fit.
bool optionsPath(wchar_t (&path)[pl2::kPathCapacity]) noexcept {
    const DWORD n = GetModuleFileNameW(nullptr, path, pl2::kPathCapacity);
    if (n == 0 || n >= pl2::kPathCapacity) return false;
    wchar_t* slash = std::wcsrchr(path, L'\\');
    const std::size_t folder = slash ? static_cast<std::size_t>(slash - path + 1) : 0;
    constexpr wchar_t kName[] = L"plutil.txt";
    if (folder + std::wcslen(kName) + 1 > pl2::kPathCapacity) return false;
    std::wcscpy(path + folder, kName);
    return true;
}

} // namespace

void readOptionsFile() noexcept {
    wchar_t path[pl2::kPathCapacity];
    if (!optionsPath(path)) return;
    pl2::languagePath(path);
    tabWidth = 4;
    FileHandle* handle = openHandle(path, FO_TEXT | FO_DENY_WRITE);
    if (!handle) return;
    wchar_t line[kLineChars + 1];
    while (readExpandedLine(*handle, line, kLineChars)) {
        applyOptionsLine(UiTextTable, kUiTextCount, line);
    }
    closeHandle(handle);
}
