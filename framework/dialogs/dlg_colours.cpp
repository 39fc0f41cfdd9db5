// Colours of a framework dialog and its controls from the colour table: SetItemColors, the
// dialog's background colour and brush, field frames, the answers to the control colour requests
// and the dialog's own erasing and painting.
#include "colour_table.h"
#include "dlg_fields.h"
#include "zent_dlg.h"

namespace {

// Answers Windows' requests for control colours from the colour codes held in the field table.
// SetItemColors and SetBackColour only store codes and a brush in the dialog's context; OnCtlColor
// later finds the asking control's entry there, sets the device context's colours and hands back a
// brush. OnEraseBkgnd fills with the same background brush, so static controls and dialog match.
// Item colours and frames need an entry, so calls made before the field table is built have no
// effect.
constexpr int kButtonFaceIndex = kSystemColourFirst + COLOR_BTNFACE;

// A combo box's edit asks under the combo's id.
FieldEntry* entryOfControl(const DlgContext& context, HWND dialog, HWND control) noexcept {
    if (control == nullptr) return nullptr;
    HWND field = control;
    // Climbs one level only: a grandchild of the dialog is replaced by its parent, while deeper
    // windows are looked up under their own id.
    if (const HWND parent = ::GetAncestor(control, GA_PARENT);
        parent != dialog && ::GetAncestor(parent, GA_PARENT) == dialog) {
        field = parent;
    }
    return context.find(::GetDlgCtrlID(field));
}

// Edits, list boxes, buttons and message boxes with an entry of a known class.
HBRUSH controlBrush(const DlgContext& context, const FieldEntry& entry, HDC dc,
                    HBRUSH fallback) noexcept {
    const bool embedded = (context.flags & Embedded) != 0;
    ::SetTextColor(dc, ResolveColour(entry.textColour));
    ::SetBkColor(dc, ResolveColour(entry.backColour));
    if (entry.backColour == kTransparentColourCode) ::SetBkMode(dc, TRANSPARENT);
    if (entry.has(FieldOption::OwnerDraw)) {
        if (embedded && context.hasBackBrush()) {
            ::SetBkColor(dc, context.backColour);
            return context.backBrush.get();
        }
        // A null brush leaves the pixels alone, so the owner drawing decides the whole face.
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    if (embedded && entry.controlClass == kClassButton) return fallback;
    if (isTableReference(entry.backColour)) {
        if (const HBRUSH cached = GetColourBrush(static_cast<int>(entry.backColour & 0xFFFF));
            cached != nullptr) {
            return cached;
        }
    }
    return fallback;
}

// Takes a null entry too, giving black text. The entry's background colour plays no part here: the
// dialog's brush comes first, then the tab page's, then the button face.
HBRUSH staticBrush(DlgContext& context, const FieldEntry* entry, HDC dc, HWND control) noexcept {
    const COLORREF text = entry != nullptr ? ResolveColour(entry->textColour) : RGB(0, 0, 0);
    ::SetTextColor(dc, text);
    if (context.hasBackBrush()) {
        ::SetBkMode(dc, OPAQUE);
        ::SetBkColor(dc, context.backColour);
        return context.backBrush.get();
    }
    ::SetBkMode(dc, TRANSPARENT);
    RECT own{};
    ::GetWindowRect(control, &own);
    const PageBrushAt page = pageBrushUnder(context, own);
    if (page.brush != nullptr) {
        // Shifts the pattern to start at the tab's corner: with the tab at x 100 and the control
        // at 130 the origin is -30, so the control continues the tab's picture without a seam.
        RECT tab{};
        ::GetWindowRect(page.tab, &tab);
        ::SetBrushOrgEx(dc, tab.left - own.left, tab.top - own.top, nullptr);
        return page.brush;
    }
    return GetColourBrush(kButtonFaceIndex);
}

} // namespace

void CZentDlg::SetItemColors(int32_t controlId, uint32_t colours, bool redraw) noexcept {
    FieldEntry* entry = context_.find(controlId);
    if (entry == nullptr) return;
    // Starting from the class defaults means 0xFFFF restores the default rather than keeping an
    // earlier colour: 0x0004FFFF gives text index 4 on the default background.
    applyDefaultColours(context_, *entry);
    if ((entry->aux & kAuxTransparent) != 0) entry->backColour = kTransparentColourCode;
    const auto text = static_cast<uint16_t>(colours >> 16);
    const auto back = static_cast<uint16_t>(colours & 0xFFFF);
    if (text != 0xFFFF) entry->textColour = colourCode(text);
    if (back != 0xFFFF) entry->backColour = colourCode(back);
    if (redraw) ::InvalidateRect(GetDlgItem(controlId), nullptr, TRUE);
}

void CZentDlg::SetBackColour(COLORREF colour) noexcept {
    context_.backColour = colour;
    context_.backBrush.reset();
    // For -1 no brush is made, and hasBackBrush then reports that the dialog has no colour of its
    // own.
    if (colour != static_cast<COLORREF>(-1)) context_.backBrush.reset(::CreateSolidBrush(colour));
}

void CZentDlg::SetFrame(int32_t controlId, int32_t colour, int32_t width) noexcept {
    FieldEntry* entry = context_.find(controlId);
    if (entry == nullptr) return;
    entry->frameColour = colour;
    entry->frameWidth = width;
    if (entry->button) entry->button->SetFrame(static_cast<COLORREF>(colour), width);
}

HBRUSH CZentDlg::OnCtlColor(HDC dc, HWND control, UINT type) {
    // The base class runs first, so its brush can serve as fallback and the colours set below win.
    HBRUSH brush = CDialogEx::OnCtlColor(dc, control, type);
    FieldEntry* entry = entryOfControl(context_, m_hWnd, control);
    if (type <= CTLCOLOR_BTN) {
        if (entry == nullptr || entry->controlClass == kClassNone) return brush;
        return controlBrush(context_, *entry, dc, brush);
    }
    if (type == CTLCOLOR_STATIC) {
        const HBRUSH chosen = staticBrush(context_, entry, dc, control);
        return chosen != nullptr ? chosen : brush;
    }
    return brush;
}

BOOL CZentDlg::OnEraseBkgnd(HDC dc) {
    // TRUE reports the background as erased, so whatever lies beneath stays visible.
    if ((::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0) return TRUE;
    if (context_.hasBackBrush()) {
        RECT client{};
        GetClientRect(&client);
        ::FillRect(dc, &client, context_.backBrush.get());
        return TRUE;
    }
    return CDialogEx::OnEraseBkgnd(dc);
}

void CZentDlg::OnPaint() {
    // Nothing of the dialog's own: its controls paint themselves. The paint bracket validates
    // the dialog alone; ValidateRect would take the children's update regions as well.
    const CPaintDC validated(m_hWnd);
}
