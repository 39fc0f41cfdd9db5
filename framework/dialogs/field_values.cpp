// Moving a bound value between its variable and its control: binding (with the spin control of
// ranged integer fields), showing (WriteField) and reading back (ReadField).
#include "dlg_fields.h"
#include "field_formats.h"

#include <cwchar>
#include <string_view>

namespace {

// A field works only once bindFieldOf has put the variable's address, type and limits into its
// table entry; without storage the other two return at once. WriteField turns the variable into
// text and sets the control only when the text differs. ReadField goes the other way for editable
// fields marked Modified, and calls WriteField when the number was not stored as typed. The
// Modified option is the state they share, and showing a value clears it.
constexpr int kTextCapacity = static_cast<int>(kValueTextCapacity);

// Where selection and limit messages go: an editable combo's edit child, else the control.
HWND editOf(const FieldEntry& entry, HWND control) noexcept {
    if (entry.controlClass != kClassComboBox) return control;
    const HWND edit = comboEditOf(control);
    return edit != nullptr ? edit : control;
}

// The text of the variable; false for a type without a shown form.
bool formatValue(const FieldEntry& entry, wchar_t (&text)[kTextCapacity]) noexcept {
    text[0] = L'\0';
    if (entry.valueType != kValueText) return formatNumber(entry.valueType, entry.storage, text);
    const auto* value = static_cast<const wchar_t*>(entry.storage);
    // param counts characters without the terminator, and one place of the buffer stays free for
    // it. The length search stops at this limit, so a variable without a terminator is not read
    // past param characters.
    const size_t limit = entry.param < kTextCapacity - 1 ? entry.param : kTextCapacity - 1;
    const size_t length = ::wcsnlen(value, limit);
    std::wmemcpy(text, value, length);
    text[length] = L'\0';
    return true;
}

// The text copies of one WriteField; those of a password edit are wiped when it returns.
struct ShownTexts {
    // The class is tested first because the bit of ES_PASSWORD has another meaning in the styles
    // of other control classes.
    explicit ShownTexts(const FieldEntry& entry) noexcept
        : secret(entry.controlClass == kClassEdit &&
                 (::GetWindowLongW(entry.window, GWL_STYLE) & ES_PASSWORD) != 0) {}
    ~ShownTexts() {
        if (secret) ::SecureZeroMemory(this, sizeof *this);
    }
    ShownTexts(const ShownTexts&) = delete;
    ShownTexts& operator=(const ShownTexts&) = delete;

    bool secret;
    wchar_t value[kTextCapacity];
    wchar_t text[kTextCapacity];
    wchar_t current[kTextCapacity] = L"";
};

} // namespace

void WriteField(DlgContext& context, int32_t id) noexcept {
    FieldEntry* entry = context.find(id);
    if (entry == nullptr || entry->storage == nullptr) return;
    ShownTexts copies(*entry);
    wchar_t(&value)[kTextCapacity] = copies.value;
    if (!formatValue(*entry, value)) return;
    const bool editable = entry->has(FieldOption::EditCapable);
    // What the user cannot edit is shown without its surrounding blanks.
    wchar_t(&text)[kTextCapacity] = copies.text;
    if (editable) {
        std::wmemcpy(text, value, std::wcslen(value) + 1);
    } else {
        copyTrimmed(
            std::u16string_view(reinterpret_cast<const char16_t*>(value), std::wcslen(value)),
            reinterpret_cast<char16_t*>(text), kTextCapacity, true);
    }

    const HWND control = entry->window;
    wchar_t(&current)[kTextCapacity] = copies.current;
    ::GetWindowTextW(control, current, kTextCapacity);
    // An equal text is left alone, which spares the control a change message and keeps caret and
    // selection where they are.
    if (std::wcscmp(current, text) != 0) {
        DWORD start = 0, end = 0;
        const HWND edit = editOf(*entry, control);
        if (editable) {
            ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                           reinterpret_cast<LPARAM>(&end));
        }
        ::SetWindowTextW(control, text);
        // Setting the text drops the selection, so one that began at 0 is put back over the whole
        // new text: 0 to 4 in "1234" becomes 0 to 2 in "12". A bare caret, with start equal to
        // end, selects nothing.
        if (editable && start == 0 && end > start) ::SendMessageW(edit, EM_SETSEL, 0, -1);
    }
    // After the text: setting it reported a change, which was ours.
    entry->set(FieldOption::Modified, false);
}

ReadOutcome ReadField(DlgContext& context, int32_t id, bool clearModified) noexcept {
    FieldEntry* entry = context.find(id);
    if (entry == nullptr || entry->storage == nullptr || !entry->has(FieldOption::EditCapable) ||
        !entry->has(FieldOption::Modified)) {
        return ReadOutcome::kRefused;
    }
    // With clearModified false a stored value stays marked and can be read again; a number not
    // stored as typed goes through WriteField, which clears the mark anyway.
    if (clearModified) entry->set(FieldOption::Modified, false);
    const HWND control = entry->window;
    if (entry->valueType == kValueText) {
        // The count passed below includes the terminator, so the variable must have room for param
        // + 1 characters: 21 for a param of 20.
        auto* value = static_cast<wchar_t*>(entry->storage);
        value[0] = L'\0';
        ::GetWindowTextW(control, value, static_cast<int>(entry->param) + 1);
        return ReadOutcome::kStored;
    }
    if (entry->valueType < kValueShort || entry->valueType > kValueFixed3) {
        return ReadOutcome::kRefused;
    }

    wchar_t text[kTextCapacity] = L"";
    const int length = ::GetWindowTextW(control, text, kTextCapacity);
    const std::wstring_view typed(text, static_cast<size_t>(length > 0 ? length : 0));
    const NumberLimits limits{entry->min, entry->max, entry->has(FieldOption::AllowUndefined)};
    const ReadOutcome outcome = readNumberText(entry->valueType, typed, limits, entry->storage);
    if (outcome != ReadOutcome::kStored) WriteField(context, id); // the value kept or corrected
    return outcome;
}

void bindFieldOf(DlgContext& context, int32_t id, uint32_t format, uint32_t range,
                 void* storage) noexcept {
    FieldEntry* entry = context.find(id);
    if (entry == nullptr) return;
    const FieldBinding binding = decodeBinding(format, range);
    entry->valueType = binding.valueType;
    entry->param = binding.param;
    entry->min = binding.min;
    entry->max = binding.max;
    entry->storage = storage;
    // Needs the type, param and storage set above. It returns early for a null storage or a type
    // without a shown form, which is why Modified is cleared once more below.
    WriteField(context, id);
    entry->set(FieldOption::Modified, false);
    if (!entry->has(FieldOption::EditCapable)) return;
    const HWND control = entry->window;
    const HWND edit = editOf(*entry, control);
    // Typing is held to what ReadField can take: param characters for a text, its local buffer
    // less the terminator for a number.
    const WPARAM limit = entry->valueType == kValueText ? entry->param : kTextCapacity - 1;
    ::SendMessageW(edit, EM_LIMITTEXT, limit, 0);
    if (entry->controlClass == kClassEdit) ::SendMessageW(edit, EM_SETSEL, 0, -1);
    // Equal bounds, such as 0 and 0, get no spin control.
    if (isIntegerType(entry->valueType) && entry->min != entry->max) {
        attachSpin(context, *entry, control);
    }
}
