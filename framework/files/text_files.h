// Text files: the text form of a slot opened with FO_TEXT (8-bit code page, UTF-16 in either byte
// order, UTF-8), byte-order marks, character, line and formatted reading and writing, and the
// small handle table with raw reading and tab-expanded lines that option files use.
#pragma once

#include "file_types.h"

#include <cstdint>

// Process-wide settings, read at open.
inline unsigned defaultTextFlags = FO_UTF16;
inline unsigned ansiCodePage = 0; // the system's ANSI code page
inline unsigned oemCodePage = 1;  // the system's OEM code page
inline int tabWidth = 4;

inline constexpr int kPrintTextChars = 1024; // printText's buffer, NUL included
inline constexpr int kHandleTableSize = 15;

namespace text_files_detail {
// readTextChar for everything but a plain ASCII byte of UTF-8 text waiting in the read-ahead.
[[nodiscard]] int readTextCharDecoding(FileHandle h) noexcept;
} // namespace text_files_detail

// Next UTF-16 unit, or -1 at the end of the file or on a read failure. Carriage returns are
// skipped; a character above U+FFFF comes as its two surrogates on two calls. Inline because
// callers read text a character at a time over whole files: the common byte costs no call.
[[nodiscard]] inline int readTextChar(FileHandle h) noexcept {
    if (h && h->pendingLow == 0 && h->pushBackCount == 0 && (h->state & kSlotUtf8) &&
        (h->bufferState & kBufferRead) && h->bufferIndex < h->bufferCount) {
        const std::uint8_t b = h->buffer[h->bufferIndex];
        if (b < 0x80 && b != 13) {
            ++h->bufferIndex;
            return b;
        }
    }
    return text_files_detail::readTextCharDecoding(h);
}
// Writes one unit in the slot's form (a line feed gets a carriage return first); the unit, or -1.
int writeTextChar(FileHandle h, wchar_t unit) noexcept;
// Up to n units, ending after a line feed; NUL-terminated (buffer holds n + 1). Null when nothing
// could be read.
wchar_t* readTextLine(FileHandle h, wchar_t* buffer, int n) noexcept;
// Units written, or -1 when one failed (those before it stay written).
int writeText(FileHandle h, const wchar_t* text) noexcept;
// Formats (the runtime's wide conventions: %ls for wide strings) into 1024 characters, cutting a
// longer result, and writes it with writeText.
int printText(FileHandle h, const wchar_t* format, ...) noexcept;
// false when two bytes are already pushed back.
bool pushBackByte(FileHandle h, std::uint8_t byte) noexcept;

// The handle table: the first empty entry now holding the open slot, or null.
[[nodiscard]] FileHandle* openHandle(const wchar_t* path, unsigned flags) noexcept;
// Closes with commit and empties the entry.
bool closeHandle(FileHandle* entry) noexcept;
// Next character without decoding (16-bit units for UTF-16, bytes otherwise), carriage returns
// skipped; -1 at the end.
[[nodiscard]] int readRawChar(FileHandle h) noexcept;
// One line with tabs expanded to tabWidth, at most n characters kept, NUL-terminated (buffer
// holds n + 1). True when a line feed ended the line or a character was stored.
bool readExpandedLine(FileHandle h, wchar_t* buffer, int n) noexcept;
