// Building the field table: the direct children of the dialog, their classes and options, the
// subclassing of buttons and edits, the default colours and the initial-settings table.
#include "dlg_fields.h"
#include "field_procs.h"
#include "zent_dlg.h"

#include <commctrl.h>

#include <new>
#include <string_view>

// The window-free rules repeat these numbers; they must agree with the system's.
static_assert(kBnClicked == BN_CLICKED && kBnDoubleClicked == BN_DOUBLECLICKED &&
              kBnSetFocus == BN_SETFOCUS && kBnKillFocus == BN_KILLFOCUS);
static_assert(kCbnSelChange == CBN_SELCHANGE && kCbnDblClk == CBN_DBLCLK &&
              kCbnSetFocus == CBN_SETFOCUS && kCbnKillFocus == CBN_KILLFOCUS &&
              kCbnEditChange == CBN_EDITCHANGE && kCbnDropDown == CBN_DROPDOWN &&
              kCbnCloseUp == CBN_CLOSEUP);
static_assert(kEnSetFocus == EN_SETFOCUS && kEnKillFocus == EN_KILLFOCUS && kEnChange == EN_CHANGE);
static_assert(kLbnSelChange == LBN_SELCHANGE && kLbnDblClk == LBN_DBLCLK &&
              kLbnSetFocus == LBN_SETFOCUS && kLbnKillFocus == LBN_KILLFOCUS);

namespace {

// The control class code; up-down controls, which have none, are noted as the context's spins.
uint8_t classOfWindow(DlgContext& context, HWND window) noexcept {
    wchar_t name[64] = L"";
    const int length = ::GetClassNameW(window, name, 64);
    if (length <= 0) return kClassNone;
    // On Windows wchar_t is a 16-bit unit, so the same buffer can be viewed as char16_t. The
    // length leaves out the terminator.
    const uint8_t code = controlClassOfName(
        std::u16string_view(reinterpret_cast<const char16_t*>(name), static_cast<size_t>(length)));
    if (code == kClassNone && ::lstrcmpiW(name, UPDOWN_CLASSW) == 0) context.spins.add(window);
    return code;
}

void subclass(DlgContext& context, FieldEntry& entry, HWND control, WNDPROC procedure) noexcept {
    // The context first: the new procedure may run as soon as it is installed.
    ::SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&context));
    // The previous procedure is kept so that unhandled messages can be passed on. Run this once
    // per control: a second call would save the new procedure as the old one, and forwarding would
    // loop.
    entry.oldProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

// Fills one entry from the live control. The order matters at the end: the default colours depend
// on the class and the aux bits set before.
void classify(DlgContext& context, FieldEntry& entry, HWND control) noexcept {
    entry.window = control;
    // Ids are kept as 16 bits, so a control with id -1 is entered as 65535.
    entry.id = static_cast<uint16_t>(::GetDlgCtrlID(control));
    entry.valueType = kValueText;
    entry.controlClass = classOfWindow(context, control);
    entry.frameColour = -1;
    entry.frameWidth = 0;
    const auto style = static_cast<uint32_t>(::GetWindowLongW(control, GWL_STYLE));
    // Folded together so that the cases below and the default colours treat both as a combo box.
    if (entry.controlClass == kClassComboBoxEx) entry.controlClass = kClassComboBox;
    switch (entry.controlClass) {
    case kClassButton:
        // An owner-drawn button gets no button object, and a failed allocation leaves it null as
        // well, so users of entry.button must test it.
        if ((style & BS_TYPEMASK) == BS_OWNERDRAW) {
            entry.set(FieldOption::OwnerDraw);
        } else {
            // Attached in data exchange when the button is drawn as a push button.
            entry.button.reset(new (std::nothrow) CMFCButtonEx());
        }
        if (!drawnAsPushButton(style)) entry.aux |= kAuxNotPushButton;
        subclass(context, entry, control, buttonFieldProcedure);
        break;
    case kClassEdit:
        entry.set(FieldOption::EditCapable);
        subclass(context, entry, control, editFieldProcedure);
        break;
    case kClassComboBox:
        // The low two style bits hold the combo type: 1 simple, 2 drop-down, 3 drop-down list. The
        // first two have an edit to type in, the last has not.
        if ((style & 3) != CBS_DROPDOWNLIST) {
            entry.set(FieldOption::EditCapable);
            // The inner edit is subclassed, not the combo, so oldProc of this entry is the edit's
            // procedure and the context pointer sits on the edit.
            if (const HWND edit = comboEditOf(control); edit != nullptr) {
                subclass(context, entry, edit, editFieldProcedure);
            }
        } else {
            entry.set(FieldOption::ListLike);
        }
        break;
    case kClassListBox:
        entry.set(FieldOption::ListLike);
        break;
    case kClassTab:
        subclass(context, entry, control, tabFieldProcedure);
        break;
    default:
        break;
    }
    applyDefaultColours(context, entry);
}

// State of one walk over the children. The same callback serves two walks: the first counts, the
// second fills the table allocated from that count.
struct Enumeration {
    DlgContext* context;
    HWND dialog;
    uint32_t count;    // direct children seen
    uint32_t capacity; // entries to fill; 0 while counting
};

BOOL CALLBACK visitChild(HWND window, LPARAM parameter) {
    auto& walk = *reinterpret_cast<Enumeration*>(parameter);
    // EnumChildWindows also visits deeper descendants, such as the controls of an embedded page.
    // They are skipped, and TRUE lets the walk go on.
    if (::GetAncestor(window, GA_PARENT) != walk.dialog) return TRUE;
    if (walk.capacity != 0) {
        // A child made by a handler between the two walks finds no room and is left out.
        if (walk.count >= walk.capacity) return FALSE;
        classify(*walk.context, walk.context->fields[walk.count], window);
    }
    // Raised after the entry is filled, because until then it is that entry's index.
    ++walk.count;
    return TRUE;
}

} // namespace

// Null without an owner or before its window exists; discoverFields stops on that.
HWND dialogWindow(const DlgContext& context) noexcept {
    return context.owner != nullptr ? context.owner->m_hWnd : nullptr;
}

HWND comboEditOf(HWND combo) noexcept {
    // The point is in the combo's client coordinates, just inside the upper left corner, where the
    // edit part lies. Where no child is hit the combo itself comes back, which means no edit.
    const HWND child = ::ChildWindowFromPoint(combo, POINT{4, 4});
    if (child == nullptr || child == combo) return nullptr;
    wchar_t name[16] = L"";
    ::GetClassNameW(child, name, 16);
    return ::lstrcmpiW(name, L"Edit") == 0 ? child : nullptr;
}

void discoverFields(DlgContext& context) noexcept {
    const HWND dialog = dialogWindow(context);
    if (dialog == nullptr) return;
    Enumeration walk{&context, dialog, 0, 0};
    ::EnumChildWindows(dialog, visitChild, reinterpret_cast<LPARAM>(&walk));
    if (walk.count == 0) return;
    // The trailing parentheses zero plain members, so whatever classify does not set starts at a
    // known value.
    context.fields.reset(new (std::nothrow) FieldEntry[walk.count]());
    if (!context.fields) return; // the dialog runs without entries
    // A capacity other than 0 switches visitChild from counting to filling, and the count starts
    // again as the index.
    walk.capacity = walk.count;
    walk.count = 0;
    ::EnumChildWindows(dialog, visitChild, reinterpret_cast<LPARAM>(&walk));
    // Taken from the second walk: if a child has gone since the first, the array is longer than
    // the part in use.
    context.fieldCount = walk.count;
}

void applyDefaultColours(const DlgContext& context, FieldEntry& entry) noexcept {
    // On a dialog with a background of its own, texts and the buttons that are not push buttons
    // lie on that background.
    const bool onBackground =
        context.hasBackBrush() &&
        (entry.controlClass == kClassStatic ||
         (entry.controlClass == kClassButton && (entry.aux & kAuxNotPushButton) != 0));
    // The text colour is the window's, and the back colour is the one kept with the dialog's
    // background. A check box on such a dialog gets these, while a push button goes on to the
    // button colours.
    if (onBackground) {
        entry.textColour = kWindowTextColourCode;
        entry.backColour = context.backColour;
        return;
    }
    switch (entry.controlClass) {
    case kClassEdit:
    case kClassListBox:
    case kClassComboBox:
        entry.textColour = kWindowTextColourCode;
        entry.backColour = kWindowColourCode;
        break;
    case kClassStatic:
    case kClassButton:
        entry.textColour = kButtonTextColourCode;
        entry.backColour = kButtonFaceColourCode;
        break;
    // Other classes, tab controls among them, keep the colours the entry already has.
    default:
        break;
    }
}

void applySettings(DlgContext& context) noexcept {
    if (context.settings == nullptr) return;
    // The low 16 bits of word are the control id, and an id of 0 ends the table, so each table
    // needs such a last row. The next 8 bits are the colour attribute: 0x001F07D1 means control
    // 2001 with attribute 0x1F.
    for (const FieldSetting* setting = context.settings; (setting->word & 0xFFFF) != 0; ++setting) {
        FieldEntry* entry = context.find(static_cast<int32_t>(setting->word & 0xFFFF));
        // A row for a control the dialog does not have is ignored, so the rest of the table still
        // applies.
        if (entry == nullptr) continue;
        // Attribute 0 means no colours given, and the defaults from discovery stay.
        if (const auto attribute = static_cast<uint8_t>(setting->word >> 16); attribute != 0) {
            const SettingColours colours = coloursOfAttribute(attribute);
            entry->textColour = colours.text;
            entry->backColour = colours.back;
        }
        // These options follow the row both ways: a missing bit switches the option off.
        entry->set(FieldOption::KeepFocus, (setting->word & kSettingKeepFocus) != 0);
        entry->set(FieldOption::CustomPaint, (setting->word & kSettingCustomPaint) != 0);
        entry->set(FieldOption::Edge, (setting->word & kSettingEdge) != 0);
        entry->set(FieldOption::BitmapFace, (setting->word & kSettingBitmapFace) != 0);
        // Comes after the attribute, so that transparency replaces the back colour the attribute
        // chose while its text colour stays.
        if ((setting->word & kSettingTransparent) != 0) {
            entry->aux |= kAuxTransparent;
            entry->backColour = kTransparentColourCode;
        }
        entry->bmpX = setting->bmpX;
        entry->bmpY = setting->bmpY;
        entry->bmpW = setting->bmpW;
        entry->bmpH = setting->bmpH;
    }
}

void releaseContext(DlgContext& context) noexcept {
    // The saved window procedures and the button objects go with the entries, so this belongs at
    // the end of the dialog's life. A later discoverFields builds the table anew.
    context.fields.reset();
    context.fieldCount = 0;
    // Just the two focus flags are cleared; the others, such as Embedded, stay.
    context.flags &= ~static_cast<uint32_t>(FocusOwner | FocusKeeper);
    context.currentField = 0;
    context.lastFocused = 0;
    context.scrollCode = 0;
    context.scrollPos = 0;
    context.page = nullptr;
    context.tabId = 0;
    context.spins = SpinList{};
    context.bitmap = BitmapState{};
    context.cachedBitmap.reset();
    // An empty brush is what makes prepareTabBackgrounds take a new snapshot.
    for (plwin::UniqueBrush& brush : context.pageBrushes) brush.reset();
    context.backBrush.reset();
    context.tooltip.reset();
}
