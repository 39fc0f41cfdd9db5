// Values of the server's settings key (pl_wire.h). Each entry reports on its own:
// the delivered size, or 0 with an empty buffer. The two characters backslash and n in a value
// become a line feed, so that settings can hold line breaks.
#include "registry_values.h"

#include "machine_settings.h"
#include "pl_wire.h"

#include <windows.h>

namespace pl2 {
namespace {

// In text[0 .. length), up to its first zero, each backslash followed by 'n' becomes a line
// feed and the rest moves one place to the left; a text without terminator gets one at its end.
template <typename Char> void expandLineBreaks(Char* text, std::size_t length) noexcept {
    std::size_t end = 0;
    while (end < length && text[end] != 0) ++end;
    std::size_t out = 0;
    for (std::size_t in = 0; in < end; ++in, ++out) {
        if (text[in] == '\\' && in + 1 < end && text[in + 1] == 'n') {
            text[out] = '\n';
            ++in;
        } else {
            text[out] = text[in];
        }
    }
    for (; out < end && out < length; ++out) text[out] = 0;
}

template <typename Entry> void clearEntry(Entry& entry) noexcept {
    if (entry.buffer != nullptr && entry.size > 0) entry.buffer[0] = 0;
    entry.size = 0;
}

template <typename Entry> bool openServerKey(plwin::UniqueRegKey& key, Entry* entries, int count) {
    if (plwin::openMachineSettings(plwire::kSettingsKey, KEY_READ, key) == ERROR_SUCCESS)
        return true;
    for (int i = 0; i < count; ++i) clearEntry(entries[i]);
    return false;
}

} // namespace

void readRegistryValues(PL_RegEntry* entries, int count) noexcept {
    if (entries == nullptr || count <= 0) return;
    plwin::UniqueRegKey key;
    if (!openServerKey(key, entries, count)) return;
    for (int i = 0; i < count; ++i) {
        PL_RegEntry& entry = entries[i];
        DWORD size = entry.size;
        if (entry.name == nullptr || entry.buffer == nullptr ||
            RegQueryValueExA(key.get(), entry.name, nullptr, nullptr,
                             reinterpret_cast<BYTE*>(entry.buffer), &size) != ERROR_SUCCESS) {
            clearEntry(entry);
            continue;
        }
        entry.size = size;
        expandLineBreaks(entry.buffer, size);
    }
}

void readRegistryValuesW(PL_RegEntryW* entries, int count) noexcept {
    if (entries == nullptr || count <= 0) return;
    plwin::UniqueRegKey key;
    if (!openServerKey(key, entries, count)) return;
    for (int i = 0; i < count; ++i) {
        PL_RegEntryW& entry = entries[i];
        // Sizes are in characters for the caller and in bytes for the registry.
        DWORD bytes = entry.size <= MAXDWORD / sizeof(wchar_t) ? entry.size * sizeof(wchar_t) : 0;
        if (entry.name == nullptr || entry.buffer == nullptr ||
            RegQueryValueExW(key.get(), entry.name, nullptr, nullptr,
                             reinterpret_cast<BYTE*>(entry.buffer), &bytes) != ERROR_SUCCESS) {
            clearEntry(entry);
            continue;
        }
        entry.size = (bytes + 1) / sizeof(wchar_t);
        expandLineBreaks(entry.buffer, entry.size);
    }
}

} // namespace pl2
