// Character entry by code in a framework dialog: Alt+X turns the hexadecimal digits before the
// caret (or the selection) into the character of that code, Alt+D the decimal digits. Only the
// current field reacts, and only when it takes typed text; otherwise the key goes on.
#include "dlg_fields.h"
#include "field_formats.h"
#include "zent_dlg.h"

namespace {

constexpr int kEntryTextCapacity = 1026;

} // namespace

bool enterCharacterCode(DlgContext& context, int base) noexcept {
    if (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0) return false;
    const HWND focus = ::GetFocus();
    const HWND dialog = dialogWindow(context);
    if (focus == nullptr || dialog == nullptr) return false;
    HWND field = focus;
    if (const HWND parent = ::GetAncestor(focus, GA_PARENT);
        parent != dialog && ::GetAncestor(parent, GA_PARENT) == dialog) {
        field = parent; // the edit of a combo box
    }
    const int32_t id = ::GetDlgCtrlID(field);
    const FieldEntry* entry = context.find(id);
    if (entry == nullptr || !entry->has(FieldOption::EditCapable) ||
        focusOwnerContext(context).currentField != id) {
        return false;
    }
    DWORD start = 0, end = 0;
    ::SendMessageW(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    wchar_t text[kEntryTextCapacity] = L"";
    const int length = ::GetWindowTextW(focus, text, kEntryTextCapacity);
    const CodeEntry code = findCodeEntry(
        std::wstring_view(text, static_cast<size_t>(length > 0 ? length : 0)), start, end, base);
    if (code.convertible) {
        const wchar_t replacement[2] = {static_cast<wchar_t>(code.code), L'\0'};
        ::SendMessageW(focus, EM_SETSEL, code.start, static_cast<LPARAM>(code.end));
        ::SendMessageW(focus, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(replacement));
    }
    return true;
}
