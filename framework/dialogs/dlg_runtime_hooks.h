// The few services the dialog layer takes from the console-window runtime. The runtime links this
// layer, so it cannot be called from here: it sets these hooks when it starts, and until then the
// defaults leave events without a surface, keys without special codes, only characters below 128
// (the same in every code page) with a code, and the cursor alone.
#pragma once

#include "unique_handle.h"

#include <windows.h>

#include <cstdint>

struct DrawSurface;

struct DlgRuntimeHooks {
    // A temporary surface over area (client pixels of window) on dc, which the caller keeps and
    // releases; surface y counts upward from the client row bottomRow. Output is open on it until
    // closeSurface. Null when there is no surface to give.
    DrawSurface* (*openSurface)(HWND window, HDC dc, const RECT& area,
                                int32_t bottomRow) noexcept = nullptr;
    void (*closeSurface)(DrawSurface* surface) noexcept = nullptr;
    // The code of a special key with the modifier held now; 0 for keys without one.
    int32_t (*specialKey)(unsigned virtualKey) noexcept = nullptr;
    // The code of a typed character (with the scan code of its WM_CHAR): the runtime's own, so
    // characters never take a special key's code; 0 for a character without one.
    int32_t (*character)(wchar_t character, unsigned scanCode) noexcept = nullptr;
    // One more hide of the drawn cross; answers the window to give the hide back to (may be null).
    void* (*hideCross)() noexcept = nullptr;
    void (*showCross)(void* window) noexcept = nullptr;
    // The runtime's help-key mode: 0 lets F1 post the help key message to the main frame.
    int32_t (*helpKeyMode)() noexcept = nullptr;
};

// Takes the members that are set; the others keep what they had, at first the defaults.
void setDlgRuntimeHooks(const DlgRuntimeHooks& hooks) noexcept;
// Every member callable.
[[nodiscard]] const DlgRuntimeHooks& dlgRuntimeHooks() noexcept;

// A surface for one event over a control's client rectangle shrunk by inset pixels, on the given
// device context or, without one, on the control's own; the control's font is selected meanwhile.
// Surface y counts upward from the control's bottom row. An item of an owner-drawn control gets a
// surface over the item's rectangle alone, with y counting upward from the item's bottom row.
class EventSurface {
  public:
    EventSurface(HWND control, HDC dc, int inset) noexcept;
    EventSurface(HWND control, HDC dc, const RECT& item) noexcept;
    ~EventSurface();
    EventSurface(const EventSurface&) = delete;
    EventSurface& operator=(const EventSurface&) = delete;

    [[nodiscard]] DrawSurface* surface() const noexcept { return surface_; }
    // The bottom client row that surface y counts upward from.
    [[nodiscard]] int32_t yMax() const noexcept { return yMax_; }

  private:
    void open(HDC dc, const RECT& area) noexcept;

    HWND control_ = nullptr;
    plwin::WindowDc ownDc_; // taken here, so released here
    plwin::SelectedObject fontSelected_;
    HDC dc_ = nullptr;
    DrawSurface* surface_ = nullptr;
    int32_t yMax_ = 0;
};
