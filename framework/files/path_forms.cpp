// Path forms: splitting, composing, full paths, directory form, wildcard matching and token
// reading. Bounded copies throughout; nothing here calls the operating system.
#include "path_forms.h"

#include "file_types.h"

#include <cwchar>

namespace {

// NUL is not a blank, so the forward scans over blanks stop at the end of the text.
bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\n' || c == L'\r' || c == L'\t';
}

// Copies [from, from + n) into out (cap characters with NUL); false when cut.
bool copyBounded(wchar_t* out, std::size_t cap, const wchar_t* from, std::size_t n) {
    // With no buffer only an empty copy counts as complete, so readToken without an output reports
    // a non-empty token as cut.
    if (!out || cap == 0) return n == 0;
    const bool fits = n < cap;
    // Leaves room for the NUL: with cap 4, a five-character text stores three characters and gives
    // false.
    if (!fits) n = cap - 1;
    std::wmemcpy(out, from, n);
    out[n] = 0;
    return fits;
}

// Appends text to out (length *len, capacity cap); false when it does not fit.
bool append(wchar_t* out, std::size_t cap, std::size_t& len, const wchar_t* text, std::size_t n) {
    // The >= keeps a place for the NUL: with cap 4 and length 2, one more character fits and two
    // do not. A refused piece leaves out and len as they were.
    if (len + n >= cap) return false;
    std::wmemcpy(out + len, text, n);
    len += n;
    out[len] = 0;
    return true;
}

// The letter test comes first, so p[1] is not read when the text is empty.
bool isDriveStart(const wchar_t* p) {
    const wchar_t c = foldUpper(p[0]);
    return c >= L'A' && c <= L'Z' && p[1] == L':';
}

// Compares one part (base or extension) of pattern and name.
bool matchPart(const wchar_t* p, const wchar_t* pEnd, const wchar_t* n, const wchar_t* nEnd) {
    for (; p < pEnd; ++p) {
        // Anything behind the star in the same part is not compared, so "a*b" also matches "axc".
        if (*p == L'*') return true;
        if (*p == L'?') {
            if (n < nEnd) ++n;
            continue;
        }
        if (n == nEnd || foldUpper(*p) != foldUpper(*n)) return false;
        ++n;
    }
    return n == nEnd;
}

} // namespace

wchar_t foldUpper(wchar_t c) noexcept {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 32);
    // Lower and upper case lie 32 apart here as in ASCII. 0xF7 is the division sign, not a letter,
    // and would turn into the multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 32);
    return c;
}

const wchar_t* pathNamePart(const wchar_t* path) noexcept {
    // Keeps the dots out of the name, so pathSplit puts a bare ".." into the directory and leaves
    // base and extension empty.
    if (path[0] == L'.' && path[1] == L'.') path += 2;
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L':') name = p + 1;
    return name;
}

bool pathSplit(const wchar_t* path, wchar_t* dir, wchar_t* base, wchar_t* ext) noexcept {
    const wchar_t* name = pathNamePart(path);
    const wchar_t* nameEnd = name + std::wcslen(name);
    const wchar_t* dot = nullptr;
    for (const wchar_t* p = name; p < nameEnd; ++p)
        if (*p == L'.') dot = p;
    // Without a dot the whole name is the base and the extension is empty. Otherwise the dot
    // belongs to the extension: "C:\a\b.txt" splits into "C:\a\", "b" and ".txt".
    if (!dot) dot = nameEnd;
    bool ok = true;
    if (dir) {
        const std::size_t n = static_cast<std::size_t>(name - path);
        ok &= copyBounded(dir, kDirChars, path, n);
        const std::size_t len = std::wcslen(dir);
        if (len > 0 && dir[len - 1] != L'\\') {
            if (len + 1 < static_cast<std::size_t>(kDirChars)) {
                dir[len] = L'\\';
                dir[len + 1] = 0;
            } else {
                ok = false;
            }
        }
    }
    if (base) ok &= copyBounded(base, kNameChars, name, static_cast<std::size_t>(dot - name));
    if (ext) ok &= copyBounded(ext, kNameChars, dot, static_cast<std::size_t>(nameEnd - dot));
    return ok;
}

bool pathCompose(wchar_t* out, std::size_t cap, const wchar_t* dir, const wchar_t* base,
                 const wchar_t* ext) noexcept {
    if (!out || cap == 0) return false;
    out[0] = 0;
    std::size_t len = 0;
    const std::size_t dirLen = std::wcslen(dir);
    bool ok = append(out, cap, len, dir, dirLen);
    // The length test comes first so that the character before an empty directory is not read.
    if (ok && (dirLen == 0 || dir[dirLen - 1] != L'\\')) ok = append(out, cap, len, L"\\", 1);
    if (ok) ok = append(out, cap, len, base, std::wcslen(base));
    const std::size_t extLen = std::wcslen(ext);
    if (ok && extLen > 0 && ext[0] != L'.') ok = append(out, cap, len, L".", 1);
    if (ok) ok = append(out, cap, len, ext, extLen);
    // Pieces appended before the failure are wiped, so a caller cannot take half a path for a
    // whole one.
    if (!ok) out[0] = 0;
    return ok;
}

void pathCollapseDots(wchar_t* path) noexcept {
    // Never remove the drive ("C:"), the root or the "\\server" start of a path.
    for (bool changed = true; changed;) {
        changed = false;
        if (wchar_t* p = std::wcsstr(path, L"\\.\\")) {
            // Drops two characters and keeps the second backslash: "a\.\b" becomes "a\b". The
            // ranges overlap, hence wmemmove; the + 1 carries the NUL along.
            std::wmemmove(p, p + 2, std::wcslen(p + 2) + 1);
            changed = true;
            // Single dots must be gone before a ".." is handled, or the "." would be taken for the
            // directory to remove: "a\.\..\b" has to lose "a".
            continue;
        }
        if (wchar_t* p = std::wcsstr(path, L"\\..\\")) {
            wchar_t* start = p;
            while (start > path && start[-1] != L'\\') --start;
            // In "C:\..\x" the part before the match is the drive, so only "..\" goes and "C:\x"
            // is left. In "C:\a\..\b" the part is "a", which goes too and gives "C:\b".
            const bool isDrive = (p - start == 2 && start[1] == L':');
            // Remove "dir\..\" or, when nothing removable precedes it, just "..\".
            wchar_t* from = (start == p || isDrive) ? p + 1 : start;
            std::wmemmove(from, p + 4, std::wcslen(p + 4) + 1);
            changed = true;
        }
    }
}

bool pathFullFrom(const wchar_t* path, const wchar_t* currentDir, const wchar_t* driveDir,
                  wchar_t* out, std::size_t cap) noexcept {
    if (!out || cap == 0) return false;
    out[0] = 0;
    std::size_t len = 0;
    bool ok = true;
    // Reports through the captured ok and len. A base that already ends with a backslash, such as
    // "C:\", gets no second one.
    auto joinRelative = [&](const wchar_t* baseDir, const wchar_t* rel) {
        const std::size_t n = std::wcslen(baseDir);
        ok = append(out, cap, len, baseDir, n);
        if (ok && n > 0 && baseDir[n - 1] != L'\\') ok = append(out, cap, len, L"\\", 1);
        if (ok) ok = append(out, cap, len, rel, std::wcslen(rel));
    };
    // Must be tested before the single leading backslash, which would match as well. It returns
    // early, so dot forms in such a path are not collapsed.
    if (path[0] == L'\\' && path[1] == L'\\') {
        ok = append(out, cap, len, path, std::wcslen(path));
        if (!ok) out[0] = 0;
        return ok;
    }
    if (isDriveStart(path)) {
        // With a driveDir of "D:\work", "D:x.txt" becomes "D:\work\x.txt"; the + 2 in the other
        // branch drops the drive, which driveDir already supplies.
        if (path[2] == L'\\')
            ok = append(out, cap, len, path, std::wcslen(path));
        else
            joinRelative(driveDir, path + 2);
    } else if (path[0] == L'\\') {
        if (isDriveStart(currentDir)) ok = append(out, cap, len, currentDir, 2);
        if (ok) ok = append(out, cap, len, path, std::wcslen(path));
    } else {
        joinRelative(currentDir, path);
    }
    if (!ok) {
        out[0] = 0;
        return false;
    }
    // Collapsing only shortens the text, so it needs no capacity. The uncollapsed path must still
    // have fitted into out.
    pathCollapseDots(out);
    return true;
}

bool pathDirForm(wchar_t* text, std::size_t cap) noexcept {
    std::size_t len = std::wcslen(text);
    while (len > 0 && isBlank(text[len - 1])) text[--len] = 0;
    // A bare "C:" means the current directory of that drive; a backslash behind it would turn it
    // into the root.
    if (len > 0 && (text[len - 1] == L'\\' || text[len - 1] == L':')) return true;
    // Needs room for the backslash and the NUL: with cap 5, "abc" fits and "abcd" does not. The
    // trailing blanks are already gone even when this fails.
    if (len + 1 >= cap) return false;
    text[len] = L'\\';
    text[len + 1] = 0;
    return true;
}

void trimTrailing(wchar_t* text, wchar_t c) noexcept {
    std::size_t len = std::wcslen(text);
    while (len > 0 && text[len - 1] == c) text[--len] = 0;
}

void trimBlanks(wchar_t* text) noexcept {
    std::size_t len = std::wcslen(text);
    while (len > 0 && isBlank(text[len - 1])) text[--len] = 0;
    // The end was trimmed first, so a text of blanks alone has len 0 here and nothing is moved.
    std::size_t start = 0;
    while (start < len && isBlank(text[start])) ++start;
    if (start > 0) std::wmemmove(text, text + start, len - start + 1);
}

bool wildcardMatch(const wchar_t* pattern, const wchar_t* name) noexcept {
    auto lastDot = [](const wchar_t* s, const wchar_t* end) {
        const wchar_t* dot = end;
        for (const wchar_t* p = s; p < end; ++p)
            if (*p == L'.') dot = p;
        return dot;
    };
    const wchar_t* pEnd = pattern + std::wcslen(pattern);
    const wchar_t* nEnd = name + std::wcslen(name);
    const wchar_t* pDot = lastDot(pattern, pEnd);
    const wchar_t* nDot = lastDot(name, nEnd);
    // Both sides split at their last dot, and a missing dot means an empty extension. So "*.*"
    // matches "readme", while "*" alone does not match "a.txt".
    if (!matchPart(pattern, pDot, name, nDot)) return false;
    const wchar_t* pExt = pDot < pEnd ? pDot + 1 : pEnd;
    const wchar_t* nExt = nDot < nEnd ? nDot + 1 : nEnd;
    return matchPart(pExt, pEnd, nExt, nEnd);
}

bool isLibraryDirectory(const wchar_t* dir) noexcept {
    const std::size_t len = std::wcslen(dir);
    // Asks for at least one character before the five of the ending, and keeps tail from pointing
    // before the text.
    if (len < 6) return false;
    const wchar_t* tail = dir + len - 5;
    return tail[0] == L'.' && foldUpper(tail[1]) == L'T' && foldUpper(tail[2]) == L'R' &&
           foldUpper(tail[3]) == L'L' && tail[4] == L'\\';
}

bool containsNoCase(const wchar_t* text, const wchar_t* part) noexcept {
    const std::size_t n = std::wcslen(part);
    for (const wchar_t* t = text; *t; ++t) {
        std::size_t i = 0;
        while (i < n && t[i] && foldUpper(t[i]) == foldUpper(part[i])) ++i;
        if (i == n) return true;
    }
    // Reached for an empty text or when no position matched; an empty part counts as contained
    // even in an empty text.
    return n == 0;
}

int readToken(const wchar_t** cursor, const wchar_t* separators, wchar_t* out, std::size_t cap,
              bool trim) noexcept {
    const wchar_t* p = *cursor;
    // wcschr also finds the terminating NUL, so without the test for 0 the skipping loop below
    // would run past the end of the text.
    auto isSeparator = [separators](wchar_t c) { return c != 0 && std::wcschr(separators, c); };
    while (isSeparator(*p)) ++p;
    if (*p == 0) {
        *cursor = p;
        if (out && cap) out[0] = 0;
        return kTokenNone;
    }
    // A trimmed token may have blanks before its opening quote ("a; \"b;c\"").
    const wchar_t* quote = p;
    // Only looks ahead. The token still starts at p, and its leading blanks are removed by the
    // trimming further down.
    if (trim)
        while (isBlank(*quote)) ++quote;
    const wchar_t* start = p;
    const wchar_t* end = p;
    if (*quote == L'"') {
        // Up to the closing quote, which ends the token; blanks that only lead up to a separator
        // or the end are passed over, so they make no empty token of their own.
        p = quote + 1;
        while (*p && *p != L'"') ++p;
        if (*p == L'"') ++p;
        end = p;
        const wchar_t* after = p;
        while (isBlank(*after)) ++after;
        if (*after == 0 || isSeparator(*after)) p = after;
    } else {
        // Up to the next separator outside parentheses.
        int depth = 0;
        // With "," as separator, "f(a,b),c" gives "f(a,b)" and then "c". An opening parenthesis
        // that is not closed takes the rest of the text into the token.
        for (; *p; ++p) {
            if (*p == L'(')
                ++depth;
            else if (*p == L')' && depth > 0)
                --depth;
            else if (depth == 0 && isSeparator(*p))
                break;
        }
        end = p;
    }
    *cursor = p;
    // Trim and unquote on the source range, so a long token cut by the output keeps its form.
    if (trim) {
        while (start < end && isBlank(*start)) ++start;
        while (end > start && isBlank(end[-1])) --end;
        // The length test keeps a lone quote from counting as both ends. A token whose closing
        // quote is missing keeps its opening one.
        if (end - start >= 2 && *start == L'"' && end[-1] == L'"') {
            ++start;
            --end;
        }
    }
    // The cursor has already moved on, so a caller can go on reading after a cut token.
    return copyBounded(out, cap, start, static_cast<std::size_t>(end - start)) ? kTokenOk
                                                                               : kTokenCut;
}
