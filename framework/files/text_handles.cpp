// The small handle table of the simple text calls, raw character reading and lines with tabs
// expanded, as the program's option reading uses them.
#include "text_files.h"

#include "file_internal.h"
#include "file_layer.h"

using namespace files_detail;

namespace {
FileHandle handles[kHandleTableSize] = {};
} // namespace

FileHandle* openHandle(const wchar_t* path, unsigned flags) noexcept {
    for (FileHandle& entry : handles) {
        if (entry) continue;
        return fileOpen(entry, path, flags) ? &entry : nullptr;
    }
    return nullptr;
}

bool closeHandle(FileHandle* entry) noexcept {
    if (!entry || !*entry) return false;
    return fileClose(*entry, true);
}

int readRawChar(FileHandle h) noexcept {
    if (!h) return -1;
    FileSlot& s = *h;
    const bool wide = (s.state & kSlotUnicode) && !(s.state & kSlotUtf8);
    for (;;) {
        int c = getByte(s);
        if (c < 0) return -1;
        if (wide) {
            const int second = getByte(s);
            if (second < 0) return -1;
            c = (s.state & kSlotBigEndian) ? (c << 8 | second) : (second << 8 | c);
        }
        if (c != 13) return c;
    }
}

bool readExpandedLine(FileHandle h, wchar_t* buffer, int n) noexcept {
    if (!h || !buffer || n < 0) return false;
    // Keeps a zero or negative tabWidth from dividing by zero below.
    const int width = tabWidth > 0 ? tabWidth : 1;
    int stored = 0;
    bool sawLineFeed = false;
    // Characters beyond n are still read and dropped, so the next call begins on a new line,
    // unlike with readTextLine.
    for (;;) {
        const int c = readRawChar(h);
        if (c < 0) break;
        if (c == L'\n') {
            sawLineFeed = true;
            break;
        }
        if (c == L'\t') {
            // With width 4 and 5 characters stored, the next stop is (5 / 4 + 1) * 4 = 8, so three
            // spaces are added.
            const int stop = (stored / width + 1) * width;
            while (stored < stop && stored < n) buffer[stored++] = L' ';
        } else if (stored < n) {
            buffer[stored++] = static_cast<wchar_t>(c);
        }
    }
    buffer[stored] = 0;
    return sawLineFeed || stored > 0;
}
