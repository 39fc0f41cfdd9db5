// One small RAII owner per kind of Win32 handle. Each kind states its "no handle" value and how it
// is closed; reset() closes and clears, so closing twice is harmless.
#pragma once

#include <windows.h>

#include <utility>

namespace plwin {

template <typename Traits> class UniqueResource {
  public:
    using pointer = typename Traits::pointer;

    constexpr UniqueResource() noexcept = default;
    explicit UniqueResource(pointer value) noexcept : value_(value) {}
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueResource() { reset(); }

    [[nodiscard]] pointer get() const noexcept { return value_; }
    [[nodiscard]] bool valid() const noexcept { return value_ != Traits::invalid(); }
    explicit operator bool() const noexcept { return valid(); }

    void reset(pointer value = Traits::invalid()) noexcept {
        pointer old = std::exchange(value_, value);
        if (old != Traits::invalid()) Traits::close(old);
    }
    [[nodiscard]] pointer release() noexcept { return std::exchange(value_, Traits::invalid()); }

  private:
    pointer value_ = Traits::invalid();
};

struct KernelHandleTraits {
    using pointer = HANDLE;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::CloseHandle(h); }
};

// Files: CreateFile reports failure with INVALID_HANDLE_VALUE, not null.
struct FileHandleTraits {
    using pointer = HANDLE;
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer h) noexcept { ::CloseHandle(h); }
};

struct ServiceHandleTraits {
    using pointer = SC_HANDLE;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::CloseServiceHandle(h); }
};

struct RegKeyTraits {
    using pointer = HKEY;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::RegCloseKey(h); }
};

struct LocalMemoryTraits {
    using pointer = HLOCAL;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::LocalFree(h); }
};

// Fixed local memory that held a secret (what CryptUnprotectData returns): wiped, as far as the
// allocation reaches, before it is freed.
struct SecretLocalMemoryTraits {
    using pointer = void*;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept {
        ::SecureZeroMemory(h, ::LocalSize(h));
        ::LocalFree(h);
    }
};

// Brushes, pens, fonts, bitmaps, regions: the object must no longer be selected into a DC.
template <typename T = HGDIOBJ> struct GdiObjectTraits {
    using pointer = T;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::DeleteObject(h); }
};

// Memory device contexts (CreateCompatibleDC); a DC from GetDC is released, not deleted.
struct MemoryDcTraits {
    using pointer = HDC;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::DeleteDC(h); }
};

// Menus and popups. A menu handed to a window (SetMenu) or inserted into another menu as a popup
// is destroyed with its holder, so its owner lets go (release()) once the hand-over succeeded.
struct MenuTraits {
    using pointer = HMENU;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::DestroyMenu(h); }
};

// FindFirstFile reports failure with INVALID_HANDLE_VALUE.
struct FindHandleTraits {
    using pointer = HANDLE;
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer h) noexcept { ::FindClose(h); }
};

// Events, mutexes, file mappings, threads, processes.
using UniqueHandle = UniqueResource<KernelHandleTraits>;
using UniqueFile = UniqueResource<FileHandleTraits>;
using UniqueServiceHandle = UniqueResource<ServiceHandleTraits>;
using UniqueRegKey = UniqueResource<RegKeyTraits>;
using UniqueLocalMemory = UniqueResource<LocalMemoryTraits>;
using UniqueSecretLocalMemory = UniqueResource<SecretLocalMemoryTraits>;
template <typename T = HGDIOBJ> using UniqueGdiObject = UniqueResource<GdiObjectTraits<T>>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniquePen = UniqueGdiObject<HPEN>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;
using UniqueMenu = UniqueResource<MenuTraits>;
using UniqueMemoryDc = UniqueResource<MemoryDcTraits>;
using UniqueFindHandle = UniqueResource<FindHandleTraits>;

// A device context of a window, given back to the same window (ReleaseDC) when it goes out of
// scope: its common one (GetDC; null window: the whole screen) or one got otherwise (GetDCEx). A
// DC made by CreateCompatibleDC is UniqueMemoryDc; one of BeginPaint ends with EndPaint.
class WindowDc {
  public:
    constexpr WindowDc() noexcept = default;
    explicit WindowDc(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
    WindowDc(HWND window, HDC dc) noexcept : window_(window), dc_(dc) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    WindowDc(WindowDc&& other) noexcept
        : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDc& operator=(WindowDc&& other) noexcept {
        if (this != &other) {
            release();
            window_ = other.window_;
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    ~WindowDc() { release(); }

    [[nodiscard]] HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

  private:
    void release() noexcept {
        if (HDC dc = std::exchange(dc_, nullptr); dc != nullptr) ::ReleaseDC(window_, dc);
    }

    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// An object selected into a DC for one scope; the DC gets back what it had, so the object can be
// deleted afterwards (an object still selected cannot be). Declare it after the object's owner
// and after the DC's. Moving hands the duty to put the previous object back to the target.
class SelectedObject {
  public:
    constexpr SelectedObject() noexcept = default;
    SelectedObject(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), previous_(dc && object ? ::SelectObject(dc, object) : nullptr) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    SelectedObject(SelectedObject&& other) noexcept
        : dc_(other.dc_), previous_(std::exchange(other.previous_, nullptr)) {}
    SelectedObject& operator=(SelectedObject&& other) noexcept {
        if (this != &other) {
            restore();
            dc_ = other.dc_;
            previous_ = std::exchange(other.previous_, nullptr);
        }
        return *this;
    }
    ~SelectedObject() { restore(); }

  private:
    void restore() noexcept {
        if (HGDIOBJ previous = std::exchange(previous_, nullptr); previous != nullptr)
            ::SelectObject(dc_, previous);
    }

    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// A view of a whole file mapping, unmapped when it goes out of scope. size() is what the system
// actually mapped, so readers never trust a size written by the peer.
class MappedView {
  public:
    MappedView(HANDLE mapping, DWORD access) noexcept {
        if (mapping == nullptr) return;
        base_ = ::MapViewOfFile(mapping, access, 0, 0, 0);
        if (base_ == nullptr) return;
        MEMORY_BASIC_INFORMATION info{};
        if (::VirtualQuery(base_, &info, sizeof info) == sizeof info) size_ = info.RegionSize;
    }
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;
    ~MappedView() {
        if (base_ != nullptr) ::UnmapViewOfFile(base_);
    }

    explicit operator bool() const noexcept { return base_ != nullptr; }
    [[nodiscard]] SIZE_T size() const noexcept { return size_; }
    // The record at the start of the view, or null when the view is missing or too small for it.
    template <typename T> [[nodiscard]] T* as() const noexcept {
        return size_ >= sizeof(T) ? static_cast<T*>(base_) : nullptr;
    }

  private:
    void* base_ = nullptr;
    SIZE_T size_ = 0;
};

} // namespace plwin
