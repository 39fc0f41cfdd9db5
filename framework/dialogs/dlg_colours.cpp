// Colours of a framework dialog's controls from the colour table: SetItemColors and the answers
// to the control colour requests.
#include "colour_table.h"
#include "dlg_fields.h"
#include "zent_dlg.h"

namespace {

constexpr int kButtonFaceIndex = kSystemColourFirst + COLOR_BTNFACE;

// A combo box's edit asks under the combo's id.
FieldEntry* entryOfControl(const DlgContext& context, HWND dialog, HWND control) noexcept {
    if (control == nullptr) return nullptr;
    HWND field = control;
    if (const HWND parent = ::GetAncestor(control, GA_PARENT);
        parent != dialog && ::GetAncestor(parent, GA_PARENT) == dialog) {
        field = parent;
    }
    return context.find(::GetDlgCtrlID(field));
}

} // namespace

void CZentDlg::SetItemColors(int32_t controlId, uint32_t colours, bool redraw) noexcept {
    FieldEntry* entry = context_.find(controlId);
    if (entry == nullptr) return;
    ApplyDefaultColours(context_, *entry);
    if ((entry->aux & kAuxTransparent) != 0) entry->backColour = kTransparentColourCode;
    const auto text = static_cast<uint16_t>(colours >> 16);
    const auto back = static_cast<uint16_t>(colours & 0xFFFF);
    if (text != 0xFFFF) entry->textColour = colourCode(text);
    if (back != 0xFFFF) entry->backColour = colourCode(back);
    if (redraw) ::InvalidateRect(GetDlgItem(controlId), nullptr, TRUE);
}

HBRUSH CZentDlg::OnCtlColor(HDC dc, HWND control, UINT type) {
    HBRUSH brush = CDialogEx::OnCtlColor(dc, control, type);
    const FieldEntry* entry = entryOfControl(context_, m_hWnd, control);
    if (type <= CTLCOLOR_BTN) {
        if (entry == nullptr || entry->controlClass == kClassNone) return brush;
        ::SetTextColor(dc, ResolveColour(entry->textColour));
        ::SetBkColor(dc, ResolveColour(entry->backColour));
        if (entry->has(FieldOption::OwnerDraw)) {
            return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        }
        if (isTableReference(entry->backColour)) {
            const HBRUSH cached = GetColourBrush(static_cast<int>(entry->backColour & 0xFFFF));
            if (cached != nullptr) return cached;
        }
        return brush;
    }
    if (type == CTLCOLOR_STATIC) {
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, entry != nullptr ? ResolveColour(entry->textColour) : RGB(0, 0, 0));
        const HBRUSH face = GetColourBrush(kButtonFaceIndex);
        return face != nullptr ? face : brush;
    }
    return brush;
}
