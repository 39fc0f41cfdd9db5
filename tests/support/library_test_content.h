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

// The churn a peer runs while the test reads (library_coherence_test): round r adds a<r>, appends
// a piece to g<r % kChurnGrown> (moving it when it has no room) and deletes d<r> while there is
// one. Every member's content at any round is known, so every answer a reader gets can be judged.
inline constexpr int kChurnRounds = 120;
inline constexpr int kChurnGrown = 8;
inline constexpr int kChurnDeleted = 60;
inline constexpr int kChurnStable = 200; // s<i>: never touched by the peer

inline std::wstring churnName(wchar_t kind, int i) {
    wchar_t name[32];
    std::swprintf(name, 32, L"%lc%04d.txt", kind, i);
    return name;
}

// Content of s<i> (kind 's'), a<i> ('a') and d<i> ('d'): the name's kind and number up front, so
// a member read at another member's place never passes for it.
inline std::string churnContent(char kind, int i) {
    std::string s = std::string(1, kind) + std::to_string(i) + ":";
    s.resize(static_cast<std::size_t>(40 + (i * 37) % 400), static_cast<char>('a' + i % 26));
    return s;
}

// g<k> after the first `rounds` rounds: its start and the pieces appended so far.
inline std::string churnGrownContent(int k, int rounds) {
    std::string s = churnContent('g', k);
    for (int r = k; r < rounds; r += kChurnGrown)
        s += std::string(static_cast<std::size_t>(100 + (r * 71) % 300),
                         static_cast<char>('A' + r % 26));
    return s;
}

} // namespace library_test
