// OEM name conversion and local stamps for library files.
#include "lib_win32.h"

#include <algorithm>
#include <cwchar>

namespace trl {

bool toOemName(const wchar_t* name, OemName& out) noexcept {
    out = OemName{};
    if (!name || !*name) return false;
    // A longer name is cut here but still converts to more than kNameBytes bytes, so it stays too
    // long. The buffer allows two bytes per character for double-byte code pages.
    const std::size_t length = ::wcsnlen(name, 1024);
    char bytes[1024 * 2];
    BOOL usedDefault = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a look-alike could be substituted without setting usedDefault,
    // and the name could match another member.
    const int n =
        ::WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, name, static_cast<int>(length), bytes,
                              sizeof bytes, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.length = std::min<std::size_t>(static_cast<std::size_t>(n), kNameBytes);
    std::copy(bytes, bytes + out.length, out.bytes);
    return true;
}

void fromOemName(const std::uint8_t* bytes, std::size_t length, wchar_t* out,
                 std::size_t capacity) noexcept {
    if (capacity == 0) return;
    // The call rejects a zero length, hence the separate case. With capacity 10, a 12-character
    // name makes it return 0, giving an empty string, not a cut one.
    const int n =
        length == 0
            ? 0
            : ::MultiByteToWideChar(CP_OEMCP, 0, reinterpret_cast<const char*>(bytes),
                                    static_cast<int>(length), out, static_cast<int>(capacity - 1));
    out[n > 0 ? n : 0] = L'\0';
}

FileStamp localStamp() noexcept {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    // The year fits one byte as an offset from 1900 (2024 gives 124) until 2155.
    return FileStamp{
        static_cast<std::uint8_t>(t.wDay),         static_cast<std::uint8_t>(t.wMonth),
        static_cast<std::uint8_t>(t.wYear - 1900), static_cast<std::uint8_t>(t.wHour),
        static_cast<std::uint8_t>(t.wMinute),      static_cast<std::uint8_t>(t.wSecond)};
}

} // namespace trl
