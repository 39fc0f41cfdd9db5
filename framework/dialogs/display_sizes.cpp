// Display measurement: the screen's reported sizes, the nearest registry record and entry 256.
#include "display_sizes.h"

#include "colour_values.h"
#include "machine_settings.h"
#include "size_pair.h"
#include "unique_handle.h"

#include <windows.h>

#include <cstdlib>
#include <string_view>

namespace {

constinit double mmPerPixelX = 0.1;
constinit double mmPerPixelY = 0.1;

// Fixed by the record format: a longer name or data ends the enumeration rather than being read.
constexpr DWORD kNameBufferChars = 20;
constexpr DWORD kDataBufferBytes = 20;
constexpr long long kNoDistance = 100000;

// The data is a wide string, but registry data need not be terminated: stop at the first NUL or
// at the bytes actually returned.
std::wstring_view dataText(const wchar_t* data, DWORD bytes) noexcept {
    const std::wstring_view all(data, bytes / sizeof(wchar_t));
    return all.substr(0, all.find(L'\0'));
}

// Replaces sizeMm by the record nearest to the resolution; keeps it when there is none.
void applyNearestRecord(SizePair resolution, SizePair& sizeMm) noexcept {
    plwin::UniqueRegKey key;
    if (plwin::openMachineSettings(kDisplaySizesKey, KEY_READ, key) != ERROR_SUCCESS) return;
    long long best = kNoDistance;
    for (DWORD index = 0;; ++index) {
        wchar_t name[kNameBufferChars];
        DWORD nameChars = kNameBufferChars;
        wchar_t data[kDataBufferBytes / sizeof(wchar_t)];
        DWORD dataBytes = kDataBufferBytes;
        if (::RegEnumValueW(key.get(), index, name, &nameChars, nullptr, nullptr,
                            reinterpret_cast<BYTE*>(data), &dataBytes) != ERROR_SUCCESS) {
            break;
        }
        SizePair pixels{};
        SizePair millimetres{};
        if (!parseSizePair(std::wstring_view(name, nameChars), pixels) ||
            !parseSizePair(dataText(data, dataBytes), millimetres)) {
            continue;
        }
        const long long distance =
            std::llabs(static_cast<long long>(pixels.width) - resolution.width) +
            std::llabs(static_cast<long long>(pixels.height) - resolution.height);
        if (distance < best) {
            best = distance;
            sizeMm = millimetres;
        }
    }
}

} // namespace

void MeasureDisplay() noexcept {
    const plwin::WindowDc screen(nullptr);
    if (screen.get() == nullptr) return;
    SizePair sizeMm{::GetDeviceCaps(screen.get(), HORZSIZE),
                    ::GetDeviceCaps(screen.get(), VERTSIZE)};
    const SizePair resolution{::GetDeviceCaps(screen.get(), HORZRES),
                              ::GetDeviceCaps(screen.get(), VERTRES)};
    applyLowColourGrey(::GetDeviceCaps(screen.get(), BITSPIXEL));
    // A display without pixels has no factor; keep the last good one rather than divide by zero.
    if (resolution.width <= 0 || resolution.height <= 0) return;
    applyNearestRecord(resolution, sizeMm);
    mmPerPixelX = static_cast<double>(sizeMm.width) / resolution.width;
    mmPerPixelY = static_cast<double>(sizeMm.height) / resolution.height;
}

void GetMmPerPixel(double* x, double* y) noexcept {
    if (x != nullptr) *x = mmPerPixelX;
    if (y != nullptr) *y = mmPerPixelY;
}
