// Command routing of a framework dialog: each WM_COMMAND is looked up in the command table and
// becomes events; the handler's answer decides whether the dialog stays or ends, and with what.
#include "dlg_fields.h"
#include "dlg_runtime_hooks.h"
#include "zent_dlg.h"

namespace {

// The cursor in the control's client coordinates (the dialog's for commands without one). With a
// surface y counts upward from the control's bottom row, as the surface's own coordinates do.
void putCursor(DlgEvent& event, HWND control, const EventSurface& surface) noexcept {
    POINT cursor{};
    if (!::GetCursorPos(&cursor) || !::ScreenToClient(control, &cursor)) return;
    event.x = cursor.x;
    event.y = surface.surface() != nullptr ? surface.yMax() - cursor.y : cursor.y;
}

int32_t sendRouted(DlgContext& context, int32_t id, DlgEventCode code, HWND control,
                   uint32_t* mfcDefault) noexcept {
    DlgEvent event{};
    event.code = code;
    event.mfcDefault = *mfcDefault & 0xFF;
    const EventSurface surface(control, nullptr, 0);
    event.surface = surface.surface();
    if (code == EV_COMMAND || code == EV_DBLCLK) {
        putCursor(event, control != nullptr ? control : dialogWindow(context), surface);
    }
    const int32_t answer = DeliverEvent(context, id, event);
    *mfcDefault = event.mfcDefault & 0xFF;
    return answer;
}

// The selected item's text into the combo's edit. False when nothing is selected or the text
// does not fit.
bool copySelection(const FieldEntry& entry, HWND combo) noexcept {
    const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return false;
    const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    constexpr LRESULT kMaxLength = 1023;
    if (length < 0 || length > kMaxLength) return false;
    wchar_t text[kMaxLength + 1] = L"";
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    if (entry.has(FieldOption::EditCapable)) ::SetWindowTextW(combo, text);
    return true;
}

// EV_COMMAND with its default: the id ends the dialog, except for combo boxes. A dialog that
// stays gets the focus back on the field being edited.
int32_t commandEvent(DlgContext& context, const FieldEntry& entry, int32_t id, HWND control,
                     uint32_t* mfcDefault) noexcept {
    const bool combo = entry.controlClass == kClassComboBox;
    int32_t result = sendRouted(context, id, EV_COMMAND, control, mfcDefault);
    if (result == kEventDefault) result = combo ? 0 : id;
    if (result == 0 && !combo && ::IsWindowVisible(dialogWindow(context))) {
        if (focusOwnerContext(context).currentField != id)
            focusFieldOf(context, kFocusCurrentField);
    }
    return result;
}

void validateCurrent(DlgContext& context, bool refocus) noexcept {
    DlgContext& owner = focusOwnerContext(context);
    if (owner.currentField != 0) Validate(owner, owner.currentField, refocus);
}

} // namespace

int32_t DeliverEvent(DlgContext& context, int32_t id, DlgEvent& event) noexcept {
    return context.owner != nullptr ? context.owner->NotifyEvent(id, event) : kEventDefault;
}

int32_t sendSimpleEvent(DlgContext& context, int32_t id, DlgEventCode code,
                        int32_t value) noexcept {
    DlgEvent event{};
    event.code = code;
    event.value = value;
    return DeliverEvent(context, id, event);
}

BOOL CZentDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const auto id = static_cast<int32_t>(LOWORD(wParam));
    const auto code = static_cast<uint16_t>(HIWORD(wParam));
    // Pages act on the outermost dialog for OK and Cancel.
    DlgContext& context = id == IDOK || id == IDCANCEL ? outermostContext(context_) : context_;
    uint32_t mfcDefault = 0;
    const int32_t result =
        routeCommand(context, code, id, reinterpret_cast<HWND>(lParam), &mfcDefault);
    if ((mfcDefault & 0xFF) != 0) return CDialogEx::OnCommand(wParam, lParam);
    if (result != 0 && result != kEventDefault) closeWith(result);
    return TRUE;
}

int32_t CZentDlg::routeCommand(DlgContext& context, uint16_t code, int32_t id, HWND control,
                               uint32_t* mfcDefault) noexcept {
    FieldEntry temporary{};
    FieldEntry* entry = context.find(id);
    if (entry == nullptr) {
        if (id == IDOK || id == IDCANCEL) {
            temporary.controlClass = kClassButton;
        } else if (code != 0) {
            return 0;
        } else {
            temporary.controlClass = kClassCommand; // a menu item or an accelerator
        }
        temporary.id = static_cast<uint16_t>(id);
        applyDefaultColours(context, temporary);
        entry = &temporary;
    }
    if (code == kCbnCloseUp && entry->controlClass == kClassComboBox) {
        focusFieldOf(context, kFocusCurrentField);
        return 0;
    }
    const CommandRow* row = findCommandRow(code, entry->controlClass);
    if (row == nullptr) return 0;
    if (row->mode == CommandMode::Modified) entry->set(FieldOption::Modified);

    switch (row->action) {
    case CommandAction::kFocusGained: {
        makeLastFocused(context, id);
        DlgContext& owner = focusOwnerContext(context);
        if (&owner != &context || owner.currentField != id) {
            const bool valid = owner.currentField == 0 || Validate(owner, owner.currentField, true);
            if (valid && entry->has(FieldOption::EditCapable)) makeCurrentField(context, id);
        }
        return sendRouted(context, id, EV_FOCUS, control, mfcDefault);
    }
    case CommandAction::kBlur:
        return sendRouted(context, id, EV_BLUR, control, mfcDefault);
    case CommandAction::kDropDown:
        return sendRouted(context, id, EV_DROPDOWN, control, mfcDefault);
    case CommandAction::kEditChange:
        return sendRouted(context, id, EV_EDITCHANGE, control, mfcDefault);
    case CommandAction::kDoubleClick: {
        const int32_t answer = sendRouted(context, id, EV_DBLCLK, control, mfcDefault);
        if (answer != kEventDefault) return answer;
        return commandEvent(context, *entry, id, control, mfcDefault);
    }
    case CommandAction::kCommand:
        break;
    }

    if (row->mode == CommandMode::kSelection) {
        entry->set(FieldOption::Modified);
        const bool copied =
            entry->has(FieldOption::NoCopySelection) || copySelection(*entry, control);
        if (!copied) return 0;
        Validate(context, id, false);
        return commandEvent(context, *entry, id, control, mfcDefault);
    }
    if (entry->controlClass == kClassButton || entry->controlClass == kClassCommand) {
        if (sendRouted(context, id, EV_PRECOMMAND, control, mfcDefault) == kEventDefault) {
            validateCurrent(context, false);
        }
    }
    return commandEvent(context, *entry, id, control, mfcDefault);
}
