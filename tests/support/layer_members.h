// Whole members of a library (or whole files) written and read through the file layer under test,
// for tests that check what the layer stores rather than how it gets there.
#pragma once

#include "file_layer.h"

#include <string>

namespace files_test {

// Writes the text as the whole content of the path; true when the layer took every byte.
inline bool putThroughLayer(const std::wstring& path, const std::string& text,
                            unsigned flags = FO_WRITE) {
    FileHandle h = nullptr;
    if (!fileOpen(h, path.c_str(), flags)) return false;
    const int n = fileWrite(h, text.data(), static_cast<int>(text.size()));
    return fileClose(h) && n == static_cast<int>(text.size());
}

// The whole content of the path, or "<code>" with the layer's error code when it cannot be opened.
inline std::string getThroughLayer(const std::wstring& path) {
    FileHandle h = nullptr;
    if (!fileOpen(h, path.c_str(), FO_READ)) return "<" + std::to_string(lastFileError) + ">";
    std::string out(static_cast<std::size_t>(fileSize(h)), '\0');
    const int n = out.empty() ? 0 : fileRead(h, out.data(), static_cast<int>(out.size()));
    fileClose(h);
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

} // namespace files_test
