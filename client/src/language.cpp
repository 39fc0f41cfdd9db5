// Language suffix and language variants of files.
#include "language.h"

#include "unique_handle.h"

#include <windows.h>

#include <cwchar>

namespace pl2 {
namespace {

// Picks a language suffix once per process and uses it to redirect a file path to its translated
// sibling. The user's locale, or the registry override if readable, becomes a suffix such as "_en"
// in a shared buffer. languagePath reaches that buffer through languageSuffix, which runs the
// one-time step first, so callers need no set-up call.
constexpr LANGID kGerman = 1031;
constexpr std::size_t kSuffixCapacity = 8; // underscore, up to six letters, terminator

INIT_ONCE languageOnce = INIT_ONCE_STATIC_INIT;
wchar_t langSuffix[kSuffixCapacity] = {};

// "LanguageID" overrides the user's locale; text that is not a number reads as 0.
bool readLanguageOverride(unsigned& language) noexcept {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Torvane", 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return false;
    plwin::UniqueRegKey key(raw);
    wchar_t text[33] = {};
    // One character is held back, so the zeroed array still ends the string when the stored value
    // has no terminator.
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), L"LanguageID", nullptr, nullptr, reinterpret_cast<BYTE*>(text),
                         &size) != ERROR_SUCCESS)
        return false;
    language = static_cast<unsigned>(std::wcstol(text, nullptr, 10));
    return true;
}

// Returns TRUE on every path: an undetermined language counts as settled, leaving the suffix
// empty, and is not tried again.
BOOL CALLBACK determineOnce(INIT_ONCE*, void*, void**) {
    unsigned language = LANGIDFROMLCID(GetUserDefaultLCID());
    // The result can be ignored because a failed read leaves the locale's language in place.
    readLanguageOverride(language);
    if (language == kGerman) return TRUE;
    wchar_t name[32];
    const int length =
        GetLocaleInfoW(static_cast<LCID>(language & 0xFFFF), LOCALE_SISO639LANGNAME, name, 32);
    // length counts the terminator: the suffix must fit with its underscore.
    if (length <= 0 || static_cast<std::size_t>(length) >= kSuffixCapacity) return TRUE;
    langSuffix[0] = L'_';
    std::wmemcpy(langSuffix + 1, name, static_cast<std::size_t>(length));
    return TRUE;
}

} // namespace

void determineLanguage() noexcept {
    InitOnceExecuteOnce(&languageOnce, determineOnce, nullptr, nullptr);
}

const wchar_t* languageSuffix() noexcept {
    determineLanguage();
    return langSuffix;
}

void languagePath(wchar_t (&path)[kPathCapacity]) noexcept {
    const wchar_t* suffix = languageSuffix();
    const std::size_t suffixLength = std::wcslen(suffix);
    if (suffixLength == 0) return;
    const std::size_t length = wcsnlen(path, kPathCapacity - 1);
    if (length + suffixLength >= kPathCapacity) return;

    wchar_t variant[kPathCapacity];
    const wchar_t* dot = std::wcsrchr(path, L'.');
    const std::size_t at = dot != nullptr ? static_cast<std::size_t>(dot - path) : length;
    std::wmemcpy(variant, path, at);
    std::wmemcpy(variant + at, suffix, suffixLength);
    // The extra character carries the terminator. "PLORIN.TXT" with "_en" has length 10 and at 6,
    // so 6, 3 and 5 characters make "PLORIN_en.TXT".
    std::wmemcpy(variant + at + suffixLength, path + at, length - at + 1);
    variant[kPathCapacity - 1] = L'\0';
    if (GetFileAttributesW(variant) != INVALID_FILE_ATTRIBUTES)
        std::wmemcpy(path, variant, kPathCapacity);
}

} // namespace pl2
