// The counting stand-ins of gdi_counter.h and the patching of the executable's import table.
#include "gdi_counter.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <set>

namespace gdi_counter {
namespace {

std::mutex lock;
std::set<void*>& liveSet() {
    static auto* live = new std::set<void*>();
    return *live;
}

template <typename H> H made(H handle) {
    if (handle != nullptr) {
        const std::lock_guard guard(lock);
        liveSet().insert(reinterpret_cast<void*>(handle));
    }
    return handle;
}
void gone(void* handle) {
    const std::lock_guard guard(lock);
    liveSet().erase(handle);
}

// The originals, taken from the import table before it is patched.
decltype(&::CreateSolidBrush) realSolidBrush;
decltype(&::CreatePatternBrush) realPatternBrush;
decltype(&::CreatePen) realPen;
decltype(&::CreateCompatibleBitmap) realCompatibleBitmap;
decltype(&::CreateBitmap) realBitmap;
decltype(&::CreateCompatibleDC) realCompatibleDc;
decltype(&::CreateFontIndirectW) realFont;
decltype(&::CreateDIBSection) realDibSection;
decltype(&::LoadImageW) realLoadImage;
decltype(&::DeleteObject) realDeleteObject;
decltype(&::DeleteDC) realDeleteDc;

HBRUSH WINAPI solidBrush(COLORREF c) {
    return made(realSolidBrush(c));
}
HBRUSH WINAPI patternBrush(HBITMAP b) {
    return made(realPatternBrush(b));
}
HPEN WINAPI pen(int s, int w, COLORREF c) {
    return made(realPen(s, w, c));
}
HBITMAP WINAPI compatibleBitmap(HDC dc, int w, int h) {
    return made(realCompatibleBitmap(dc, w, h));
}
HBITMAP WINAPI bitmap(int w, int h, UINT p, UINT b, const void* bits) {
    return made(realBitmap(w, h, p, b, bits));
}
HDC WINAPI compatibleDc(HDC dc) {
    return made(realCompatibleDc(dc));
}
HFONT WINAPI font(const LOGFONTW* f) {
    return made(realFont(f));
}
HBITMAP WINAPI dibSection(HDC dc, const BITMAPINFO* i, UINT u, void** bits, HANDLE s, DWORD o) {
    return made(realDibSection(dc, i, u, bits, s, o));
}
HANDLE WINAPI loadImage(HINSTANCE m, LPCWSTR n, UINT type, int w, int h, UINT flags) {
    const HANDLE image = realLoadImage(m, n, type, w, h, flags);
    return type == IMAGE_BITMAP && (flags & LR_SHARED) == 0 ? made(image) : image;
}
BOOL WINAPI deleteObject(HGDIOBJ object) {
    gone(object);
    return realDeleteObject(object);
}
BOOL WINAPI deleteDc(HDC dc) {
    gone(dc);
    return realDeleteDc(dc);
}

struct Hook {
    const char* dll;
    const char* name;
    void* replacement;
    void** original;
};

template <typename F> void** slot(F* original) {
    return reinterpret_cast<void**>(original);
}

const Hook kHooks[] = {
    {"gdi32.dll", "CreateSolidBrush", reinterpret_cast<void*>(solidBrush), slot(&realSolidBrush)},
    {"gdi32.dll", "CreatePatternBrush", reinterpret_cast<void*>(patternBrush),
     slot(&realPatternBrush)},
    {"gdi32.dll", "CreatePen", reinterpret_cast<void*>(pen), slot(&realPen)},
    {"gdi32.dll", "CreateCompatibleBitmap", reinterpret_cast<void*>(compatibleBitmap),
     slot(&realCompatibleBitmap)},
    {"gdi32.dll", "CreateBitmap", reinterpret_cast<void*>(bitmap), slot(&realBitmap)},
    {"gdi32.dll", "CreateCompatibleDC", reinterpret_cast<void*>(compatibleDc),
     slot(&realCompatibleDc)},
    {"gdi32.dll", "CreateFontIndirectW", reinterpret_cast<void*>(font), slot(&realFont)},
    {"gdi32.dll", "CreateDIBSection", reinterpret_cast<void*>(dibSection), slot(&realDibSection)},
    {"user32.dll", "LoadImageW", reinterpret_cast<void*>(loadImage), slot(&realLoadImage)},
    {"gdi32.dll", "DeleteObject", reinterpret_cast<void*>(deleteObject), slot(&realDeleteObject)},
    {"gdi32.dll", "DeleteDC", reinterpret_cast<void*>(deleteDc), slot(&realDeleteDc)},
};

bool patchModule(HMODULE module, int& patched) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return false;
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
        const char* dll = reinterpret_cast<const char*>(base + import->Name);
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const Hook& hook : kHooks) {
                if (_stricmp(dll, hook.dll) != 0 ||
                    std::strcmp(reinterpret_cast<const char*>(byName->Name), hook.name) != 0) {
                    continue;
                }
                DWORD protection = 0;
                auto* entry = reinterpret_cast<void**>(&addresses->u1.Function);
                if (!VirtualProtect(entry, sizeof(void*), PAGE_READWRITE, &protection))
                    return false;
                *hook.original = *entry;
                *entry = hook.replacement;
                VirtualProtect(entry, sizeof(void*), protection, &protection);
                ++patched;
            }
        }
    }
    return true;
}

} // namespace

bool install() noexcept {
    static bool installed = false;
    if (installed) return true;
    int patched = 0;
    if (!patchModule(GetModuleHandleW(nullptr), patched)) return false;
    // A function the program never imports is never called either; these three it must.
    installed = realSolidBrush != nullptr && realDeleteObject != nullptr && realDeleteDc != nullptr;
    return installed;
}

size_t live() noexcept {
    const std::lock_guard guard(lock);
    return liveSet().size();
}

} // namespace gdi_counter
