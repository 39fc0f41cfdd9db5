// The text form of a slot: set-up at open with byte-order marks, and reading and writing one
// UTF-16 unit at a time in UTF-8, UTF-16 (either order) or an 8-bit code page.
#include "text_files.h"

#include "file_internal.h"
#include "file_layer.h"
#include "text_decode.h"
#include "utf_convert.h"

#include <windows.h>

#include <cstdarg>
#include <cwchar>
#include <utility>

using namespace files_detail;

namespace {

constexpr std::uint16_t kFormBits = kSlotUnicode | kSlotBigEndian | kSlotUtf8 | kSlotMarkMask;

void setForm(FileSlot& s, std::uint16_t bits, unsigned mark) {
    s.state = static_cast<std::uint16_t>((s.state & ~kFormBits) | bits | (mark << kSlotMarkShift));
}

void detectMark(FileSlot& s) {
    FileHandle h = &s;
    if (!fileRewind(h)) return;
    std::uint8_t b[3] = {};
    const int got = fileRead(h, b, 3);
    setForm(s, 0, 0);
    if (got == 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        setForm(s, kSlotUnicode | kSlotUtf8, 3);
    else if (got >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        setForm(s, kSlotUnicode, 2);
    else if (got >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        setForm(s, kSlotUnicode | kSlotBigEndian, 2);
    (void)fileSeekBehindMark(h);
}

// Lets decodeUtf8 draw bytes from a slot and hand back one that belongs to the next character.
struct SlotByteSource {
    FileSlot& s;
    int next() noexcept { return getByte(s); }
    void unread(std::uint8_t b) noexcept {
        FileHandle h = &s;
        (void)pushBackByte(h, b);
    }
};

bool putBytes(FileSlot& s, const std::uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (!putByte(s, p[i])) return false;
    return true;
}

// Four bytes hold the longest UTF-8 character, and the lenient mode turns a value that is no valid
// character into U+FFFD, so the conversion does not run short of room.
bool putUtf8(FileSlot& s, char32_t cp) {
    const char32_t one[1] = {cp};
    const char32_t* src = one;
    std::uint8_t bytes[4];
    std::uint8_t* dst = bytes;
    (void)utf32ToUtf8(&src, one + 1, &dst, bytes + 4, true);
    return putBytes(s, bytes, static_cast<int>(dst - bytes));
}

// One unit in the slot's form, without line-feed handling.
bool putUnit(FileSlot& s, wchar_t unit) {
    if (s.state & kSlotUtf8) {
        // A surrogate pair is written as one four-byte character; an unpaired surrogate, which
        // UTF-8 cannot hold, as U+FFFD.
        const char32_t u = static_cast<char16_t>(unit);
        if (s.pendingHigh) {
            const char32_t high = s.pendingHigh;
            s.pendingHigh = 0;
            if (u >= 0xDC00 && u <= 0xDFFF)
                return putUtf8(s, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
            if (!putUtf8(s, 0xFFFD)) return false;
        }
        if (u >= 0xD800 && u <= 0xDBFF) {
            s.pendingHigh = static_cast<std::uint16_t>(u);
            return true;
        }
        return putUtf8(s, (u >= 0xDC00 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    const auto value = static_cast<std::uint16_t>(unit);
    if (s.state & kSlotUnicode) {
        const auto lo = static_cast<std::uint8_t>(value & 0xFF);
        const auto hi = static_cast<std::uint8_t>(value >> 8);
        const std::uint8_t le[2] = {lo, hi}, be[2] = {hi, lo};
        return putBytes(s, (s.state & kSlotBigEndian) ? be : le, 2);
    }
    char bytes[4];
    const int n =
        WideCharToMultiByte(s.codePage, 0, &unit, 1, bytes, sizeof bytes, nullptr, nullptr);
    return putBytes(s, reinterpret_cast<const std::uint8_t*>(bytes), n > 0 ? n : 0);
}

// Values below 0x80 skip the conversion. A lead byte takes a second byte with it, and a file
// ending between the two reads as the end.
int readEightBit(FileSlot& s) {
    const int b = getByte(s);
    if (b < 0) return -1;
    if (b < 0x80) return b;
    char bytes[2] = {static_cast<char>(b), 0};
    int n = 1;
    if (IsDBCSLeadByte(static_cast<BYTE>(b))) {
        const int second = getByte(s);
        if (second < 0) return -1;
        bytes[1] = static_cast<char>(second);
        n = 2;
    }
    wchar_t unit = 0;
    // A failed conversion gives a replacement character, because -1 would end the reading.
    if (MultiByteToWideChar(s.codePage, MB_PRECOMPOSED, bytes, n, &unit, 1) != 1) return 0xFFFD;
    return unit;
}

// The read-ahead not yet handed out, when the slot's next bytes come from it alone (no pushed-back
// bytes, no pending low surrogate) and its form is one the run decoder knows; null otherwise.
const std::uint8_t* readAheadRun(const FileSlot& s, const std::uint8_t** end, TextRunForm* form) {
    if (!(s.state & kSlotUnicode) || s.pushBackCount != 0 || s.pendingLow != 0 ||
        !(s.bufferState & kBufferRead) || s.bufferIndex >= s.bufferCount)
        return nullptr;
    *form = (s.state & kSlotUtf8)        ? TextRunForm::kUtf8
            : (s.state & kSlotBigEndian) ? TextRunForm::kUtf16Big
                                         : TextRunForm::kUtf16Little;
    *end = s.buffer + s.bufferCount;
    return s.buffer + s.bufferIndex;
}

// The next unit decoded straight from the read-ahead, or -1 when it is not there whole (a
// character cut by the buffer's end, one above U+FFFF, an empty read-ahead): the caller then takes
// the byte-at-a-time path, which refills the buffer and follows a character across the refill.
int readAheadUnit(FileSlot& s) {
    for (;;) {
        const std::uint8_t* end = nullptr;
        TextRunForm form{};
        const std::uint8_t* at = readAheadRun(s, &end, &form);
        if (!at) return -1;
        wchar_t unit = 0;
        const TextRun run = decodeTextRun(form, at, end, &unit, &unit + 1, false);
        s.bufferIndex += static_cast<std::uint32_t>(run.bytesUsed);
        if (run.unitsMade == 1) return static_cast<std::uint16_t>(unit);
        if (run.bytesUsed == 0) return -1;
    }
}

// A legal two- or three-byte character of UTF-8 text whole in the read-ahead, the common case of
// text beyond ASCII; -1 for anything else (which the run decoder or the byte path then decodes).
int legalShortUtf8(FileSlot& s) {
    if (!(s.state & kSlotUtf8) || s.pushBackCount != 0 || !(s.bufferState & kBufferRead) ||
        s.bufferCount - s.bufferIndex < 3 || s.bufferIndex > s.bufferCount)
        return -1;
    const std::uint8_t* p = s.buffer + s.bufferIndex;
    if (p[0] >= 0xC2 && p[0] <= 0xDF && (p[1] & 0xC0) == 0x80) {
        s.bufferIndex += 2;
        return (p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if ((p[0] & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
        const int cp = (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return -1; // overlong, surrogate
        s.bufferIndex += 3;
        return cp;
    }
    return -1;
}

} // namespace

namespace files_detail {

void textSetup(FileSlot& s) noexcept {
    unsigned form = s.openFlags & (FO_SAFE_SAVE | FO_UTF16 | FO_ANSI | FO_OEM);
    if (!form) form = defaultTextFlags & (FO_SAFE_SAVE | FO_UTF16 | FO_ANSI | FO_OEM);
    if (form & FO_OEM) {
        s.state |= kSlotOem;
        s.codePage = oemCodePage;
    } else {
        s.codePage = ansiCodePage;
    }
    FileHandle h = &s;
    if (!(s.openFlags & FO_WRITE_ACCESS)) {
        if (fileSize(h) >= 2) detectMark(s);
        return;
    }
    const std::int64_t size = fileSize(h);
    if (size >= 2) {
        detectMark(s);
    } else if (size == 0 && !(form & (FO_ANSI | FO_OEM))) {
        // An explicit 8-bit form wins over the UTF-8 that safe saving otherwise selects.
        if (form & FO_UTF16) {
            setForm(s, kSlotUnicode, 2);
            (void)putUnit(s, static_cast<wchar_t>(0xFEFF));
        } else if (form & FO_SAFE_SAVE) {
            setForm(s, kSlotUnicode | kSlotUtf8, 3);
            static constexpr std::uint8_t kMark[3] = {0xEF, 0xBB, 0xBF};
            (void)putBytes(s, kMark, 3);
        }
    }
}

// Without this step a text ending in a high surrogate would lose that unit, since putUnit was
// still holding it back.
void textFinish(FileSlot& s) noexcept {
    if (s.pendingHigh) {
        s.pendingHigh = 0;
        (void)putUtf8(s, 0xFFFD);
    }
}

} // namespace files_detail

int text_files_detail::readTextCharDecoding(FileHandle h) noexcept {
    if (!h) return -1;
    FileSlot& s = *h;
    if (s.pendingLow) return std::exchange(s.pendingLow, 0);
    if (const int unit = legalShortUtf8(s); unit >= 0) return unit;
    if (const int unit = readAheadUnit(s); unit >= 0) return unit;
    for (;;) {
        int unit;
        if (s.state & kSlotUtf8) {
            SlotByteSource source{s};
            const std::int32_t cp = decodeUtf8(source);
            if (cp < 0) return -1;
            if (cp == 13) continue;
            if (cp > 0xFFFF) {
                s.pendingLow = static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
                return 0xD800 + ((cp - 0x10000) >> 10);
            }
            return cp;
        }
        if (s.state & kSlotUnicode) {
            const int b1 = getByte(s);
            if (b1 < 0) return -1;
            const int b2 = getByte(s);
            if (b2 < 0) return -1;
            unit = (s.state & kSlotBigEndian) ? (b1 << 8 | b2) : (b2 << 8 | b1);
        } else {
            unit = readEightBit(s);
            if (unit < 0) return -1;
        }
        if (unit != 13 && unit != 0xFEFF) return unit;
    }
}

int writeTextChar(FileHandle h, wchar_t unit) noexcept {
    if (!h) return -1;
    FileSlot& s = *h;
    // Without FO_TEXT just the low byte is written, with no carriage return added.
    if (!(s.openFlags & FO_TEXT)) return putByte(s, static_cast<std::uint8_t>(unit)) ? unit : -1;
    if (unit == L'\n' && !putUnit(s, L'\r')) return -1;
    return putUnit(s, unit) ? static_cast<std::uint16_t>(unit) : -1;
}

wchar_t* readTextLine(FileHandle h, wchar_t* buffer, int n) noexcept {
    if (!h || !buffer || n < 0) return nullptr;
    FileSlot& s = *h;
    int stored = 0;
    while (stored < n) {
        // Whole runs of the read-ahead are decoded into the caller's buffer; only what the run
        // decoder leaves (a character cut by the buffer's end, a refill, pushed-back bytes, a
        // surrogate pair that does not fit) goes one unit at a time.
        const std::uint8_t* end = nullptr;
        TextRunForm form{};
        if (const std::uint8_t* at = readAheadRun(s, &end, &form)) {
            const TextRun run = decodeTextRun(form, at, end, buffer + stored, buffer + n, true);
            s.bufferIndex += static_cast<std::uint32_t>(run.bytesUsed);
            stored += run.unitsMade;
            if (run.lineEnded) break;
            if (run.bytesUsed > 0) continue;
        }
        const int c = readTextChar(h);
        if (c < 0) break;
        buffer[stored++] = static_cast<wchar_t>(c);
        if (c == L'\n') break;
    }
    buffer[stored] = 0;
    return stored > 0 ? buffer : nullptr;
}

int writeText(FileHandle h, const wchar_t* text) noexcept {
    if (!h || !text) return -1;
    int n = 0;
    for (; text[n]; ++n)
        if (writeTextChar(h, text[n]) < 0) return -1;
    // Counts the units of text, without the carriage returns that writeTextChar adds.
    return n;
}

int printText(FileHandle h, const wchar_t* format, ...) noexcept {
    if (!h || !format) return -1;
    wchar_t buffer[kPrintTextChars];
    va_list args;
    va_start(args, format);
    // At most 1023 characters; a longer result is cut and the buffer is always terminated.
    const int n = _vsnwprintf(buffer, kPrintTextChars - 1, format, args);
    va_end(args);
    // _vsnwprintf returns a negative number when it cuts and then sets no NUL, so this one ends
    // the text.
    buffer[kPrintTextChars - 1] = 0;
    if (n >= 0 && n < kPrintTextChars) buffer[n] = 0;
    return writeText(h, buffer);
}

bool pushBackByte(FileHandle h, std::uint8_t byte) noexcept {
    if (!h || h->pushBackCount >= 2) return false;
    h->pushBack[h->pushBackCount++] = byte;
    return true;
}
