// What the library tests put into members, shared by the test program and its peer process, so
// the peer can check every byte without being told the content.
#pragma once

#include <cstdio>
#include <string>

namespace library_test {

inline constexpr int kMemberCount = 300;

inline std::wstring memberName(int i) {
    wchar_t name[32];
    std::swprintf(name, 32, L"m%03d.txt", i);
    return name;
}

// Sizes from a few bytes to past the default capacity of 1024; `round` changes the bytes.
inline std::string memberContent(int i, int round) {
    const std::size_t size = static_cast<std::size_t>((i * 53) % 900 + (i % 7 == 0 ? 2500 : 1));
    std::string s(size, '\0');
    for (std::size_t k = 0; k < size; ++k)
        s[k] = static_cast<char>('a' + (i * 7 + k * 13 + static_cast<std::size_t>(round) * 5) % 26);
    return s;
}

// Members deleted and made again with round 1 content; all others keep round 0.
inline bool recreated(int i) {
    return i % 3 == 0;
}

} // namespace library_test
