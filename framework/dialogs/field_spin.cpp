// Spin controls of ranged integer fields: found among the dialog's children by their buddy or
// made anew at the field's right edge; range and acceleration follow the field's binding. The
// spin writes its number into the field, which then reads it like typed text. The children are
// known from the field table's walk (its spin list), so binding walks them again only when that
// list ran out of room.
#include "dlg_fields.h"
#include "field_formats.h"
#include "mfc_common_controls.h"

#include <commctrl.h>

#include <cstdint>

namespace {

struct SpinSearch {
    HWND field;
    HWND found;
};

BOOL CALLBACK findSpin(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<SpinSearch*>(parameter);
    wchar_t name[32] = L"";
    ::GetClassNameW(window, name, 32);
    if (::lstrcmpiW(name, UPDOWN_CLASSW) != 0) return TRUE;
    if (reinterpret_cast<HWND>(::SendMessageW(window, UDM_GETBUDDY, 0, 0)) != search.field) {
        return TRUE;
    }
    search.found = window;
    return FALSE;
}

HWND spinOf(const DlgContext& context, HWND dialog, HWND field) noexcept {
    if (context.spins.overflowed) {
        SpinSearch search{field, nullptr};
        ::EnumChildWindows(dialog, findSpin, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    for (uint32_t i = 0; i < context.spins.count; ++i) {
        const HWND spin = context.spins.windows[i];
        if (reinterpret_cast<HWND>(::SendMessageW(spin, UDM_GETBUDDY, 0, 0)) == field) return spin;
    }
    return nullptr;
}

HWND makeSpin(HWND dialog, HWND field) noexcept {
    if (!plmfc::initCommonControls(ICC_UPDOWN_CLASS)) return nullptr;
    // A child of the dialog: the dialog's window destroys it with the others.
    const HWND spin = ::CreateWindowExW(
        0, UPDOWN_CLASSW, L"",
        WS_CHILD | WS_VISIBLE | UDS_NOTHOUSANDS | UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT,
        0, 0, 10, 10, dialog, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (spin != nullptr) ::SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(field), 0);
    return spin;
}

} // namespace

void attachSpin(DlgContext& context, const FieldEntry& entry, HWND field) noexcept {
    const HWND dialog = dialogWindow(context);
    HWND spin = spinOf(context, dialog, field);
    if (spin == nullptr) {
        spin = makeSpin(dialog, field);
        if (spin == nullptr) return;
        context.spins.add(spin);
    }
    const bool ordered = static_cast<uint16_t>(entry.max) >= static_cast<uint16_t>(entry.min);
    const int low = ordered ? entry.min : INT32_MIN;
    const int high = ordered ? entry.max : INT32_MAX;
    ::SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(low), high);
    UDACCEL steps[4] = {{0, 1}, {2, 10}, {4, 100}, {7, 500}};
    ::SendMessageW(spin, UDM_SETACCEL, 4, reinterpret_cast<LPARAM>(steps));
}
