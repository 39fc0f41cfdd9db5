// The records of one framework dialog: its run record (ModalState), the caller's placement
// record, the field table's entries and the dialog context that the framework's dialog functions
// take as their first argument. The field table lives from initialisation to the end of a run.
#pragma once

#include "field_rules.h"
#include "mfc_button_ex.h"
#include "mfc_tooltip.h"
#include "unique_handle.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class CZentDlg;

// Held by the caller across runs.
// Control ids that FocusField reads as a place in the dialog tree rather than one control.
constexpr int32_t kFocusLastFocused = -1;  // the control that last had the focus
constexpr int32_t kFocusCurrentField = -2; // the current field

struct DlgPlacement {
    uint32_t closeTick; // GetTickCount at the end of the run
    int16_t x, y;
};

enum ModalRunFlag : uint32_t { TickTimer = 0x1, Moved = 0x2, Placed = 0x4 };

struct ModalState {
    int16_t x = 0, y = 0;          // top-left corner on screen after the last move, and at closing
    int32_t width = 0, height = 0; // outer size, stored at initialisation
    DlgPlacement* placement = nullptr;
    CZentDlg* owner = nullptr;
    uint32_t timerId = 0;
    uint32_t runFlags = 0;
};

// One direct child control of the dialog.
struct FieldEntry {
    HWND window = nullptr; // the control itself: ids need not be unique, and looking one up costs
    uint16_t id = 0;
    uint8_t valueType = kValueText;
    uint8_t controlClass = kClassNone;
    uint16_t param = 0;
    int16_t min = 0, max = 0;
    int16_t bmpX = 0, bmpY = 0, bmpW = 0, bmpH = 0;
    uint16_t options = 0;
    uint8_t aux = 0;
    ColorCode textColour = 0;
    ColorCode backColour = 0;
    WNDPROC oldProc = nullptr;
    void* storage = nullptr;
    int32_t frameColour = -1;
    int32_t frameWidth = 0;
    std::unique_ptr<CMFCButtonEx> button; // every button that is not owner-drawn; per run

    [[nodiscard]] bool has(FieldOption option) const noexcept {
        return (options & static_cast<uint16_t>(option)) != 0;
    }
    void set(FieldOption option, bool on = true) noexcept {
        if (on) {
            options |= static_cast<uint16_t>(option);
        } else {
            options &= static_cast<uint16_t>(~static_cast<uint16_t>(option));
        }
    }
};

// The up-down controls among the dialog's children, noted while the field table is built and
// when a spin is made, so that binding a ranged field looks only at these instead of walking
// every child again. Past its capacity the list is given up and the children are walked.
struct SpinList {
    static constexpr uint32_t kCapacity = 16;
    HWND windows[kCapacity] = {};
    uint32_t count = 0;
    bool overflowed = false;

    void add(HWND spin) noexcept {
        if (count < kCapacity) {
            windows[count++] = spin;
        } else {
            overflowed = true;
        }
    }
};

// The bitmap an owner-drawn bitmap button is about to show; EV_BITMAP may change any of it.
struct BitmapState {
    int32_t id = 0; // resource id to load when no handle is given
    bool monochrome = false;
    HBITMAP handle = nullptr; // a handle the handler supplies (stays the handler's)
    uint16_t x = 0, y = 0, width = 0, height = 0; // source rectangle; 0 size: the whole bitmap
};

enum DlgFlag : uint32_t { Embedded = 0x1, FocusOwner = 0x2, FocusKeeper = 0x4 };

// The tab controls of a dialog with several carry the ids 2101, 2102 and so on; those past the
// capacity get no page brush and lend no background.
inline constexpr int kFirstTabControlId = 2101;
inline constexpr int kMaxTabControls = 8;

struct DlgContext {
    std::unique_ptr<FieldEntry[]> fields;
    uint32_t fieldCount = 0;
    int32_t currentField = 0;
    int32_t lastFocused = 0;
    int32_t scrollCode = 0;
    int32_t scrollPos = 0;
    CZentDlg* page = nullptr;
    int32_t tabId = 0;
    SpinList spins;
    const FieldSetting* settings = nullptr; // not owned
    int32_t templateId = 0;
    int32_t bitmapId = 0;
    COLORREF keyColour = RGB(192, 192, 192);
    COLORREF backColour = static_cast<COLORREF>(-1);
    CZentDlg* owner = nullptr;
    ModalState* modal = nullptr;
    uint32_t flags = 0;
    int32_t parentTabId = 0;
    BitmapState bitmap;
    // GDI objects and windows of one run, released with the context when its window goes.
    plwin::UniqueBitmap cachedBitmap; // the default bitmap of bitmap buttons
    // Snapshots of the tab controls things lie on: [0] is the page brush of the one tab control
    // (or of the parent's, for a page), with several [0], [1] and so on those of 2101, 2102, ...
    plwin::UniqueBrush pageBrushes[kMaxTabControls];
    plwin::UniqueBrush backBrush; // solid brush of backColour
    std::unique_ptr<CToolTipCtrl> tooltip;

    [[nodiscard]] bool hasBackBrush() const noexcept { return backBrush.valid(); }
    [[nodiscard]] FieldEntry* find(int32_t id) const noexcept {
        for (uint32_t i = 0; i < fieldCount; ++i) {
            if (fields[i].id == static_cast<uint16_t>(id) && id != 0) return &fields[i];
        }
        return nullptr;
    }
};
