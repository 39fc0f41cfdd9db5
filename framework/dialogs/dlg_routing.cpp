// Input routing of framework dialogs: the click-away latch, the mouse wheel, scroll bars and
// track bars, tab control notifications, the keys a dialog handles itself, scroll bar settings
// and tool tips.
#include "dlg_fields.h"
#include "dlg_runtime_hooks.h"
#include "key_codes.h"
#include "mfc_app.h"
#include "zent_dlg.h"

#include <commctrl.h>

#include <new>

namespace {

// Turns mouse, scroll, tab and key input of a dialog into events sent through SendSimpleEvent, and
// falls back to the base class when neither a field nor a handler takes the input. Scroll data
// travels through the context: the code and position are stored first, then the event is sent, and
// StepScroll reads them back, clamps the new position and passes it to SetScrollBar. Ctrl+Tab, a
// tab change and a click outside the dialog first go through validateTree, so a field that refuses
// its text stops them.
constexpr size_t kTipCapacity = 1024;

// Set by a press outside the running dialog, cleared by the release that follows.
bool clickAwayLatch = false;

// IsWindowVisible also looks at the parents, so a control on a hidden page does not count.
bool usable(HWND control) noexcept {
    return control != nullptr && ::IsWindowEnabled(control) && ::IsWindowVisible(control);
}

// The wheel for one dialog's fields: a list box under the cursor scrolls, else the first scroll
// bar steps. True when one of them took it.
bool wheelToFields(DlgContext& context, bool forward, POINT cursor) noexcept {
    const HWND dialog = dialogWindow(context);
    for (uint32_t i = 0; i < context.fieldCount; ++i) {
        const FieldEntry& entry = context.fields[i];
        if (entry.controlClass != kClassListBox) continue;
        const HWND list = ::GetDlgItem(dialog, entry.id);
        RECT rect{};
        if (!usable(list) || !::GetWindowRect(list, &rect) || !::PtInRect(&rect, cursor)) continue;
        ::SendMessageW(list, WM_VSCROLL, forward ? SB_LINEUP : SB_LINEDOWN, 0);
        return true;
    }
    for (uint32_t i = 0; i < context.fieldCount; ++i) {
        const FieldEntry& entry = context.fields[i];
        if (entry.controlClass != kClassScrollBar || !usable(::GetDlgItem(dialog, entry.id))) {
            continue;
        }
        context.scrollCode = forward ? SB_LINEUP : SB_LINEDOWN;
        sendSimpleEvent(context, entry.id, EV_COMMAND);
        return true;
    }
    return false;
}

// The one bound field a Tab key validates: only when exactly one can take typed text now.
int32_t singleEditableField(const DlgContext& context) noexcept {
    const HWND dialog = dialogWindow(context);
    int32_t found = 0;
    for (uint32_t i = 0; i < context.fieldCount; ++i) {
        const FieldEntry& entry = context.fields[i];
        if (!entry.has(FieldOption::EditCapable) || entry.storage == nullptr) continue;
        const HWND control = ::GetDlgItem(dialog, entry.id);
        if (!usable(control) || (::GetWindowLongW(control, GWL_STYLE) & ES_READONLY) != 0) continue;
        if (found != 0) return 0;
        found = entry.id;
    }
    return found;
}

bool validateTree(DlgContext& context) noexcept {
    DlgContext& owner = focusOwnerContext(context);
    return owner.currentField == 0 || Validate(owner, owner.currentField, false);
}

// Ctrl+Tab: the next page of the first tab control (the dialog's, then its parent's) whose tree
// lets the current field go.
bool nextTabPage(DlgContext& start) noexcept {
    for (DlgContext* context = &start; context != nullptr; context = parentContext(*context)) {
        const HWND dialog = dialogWindow(*context);
        for (uint32_t i = 0; i < context->fieldCount; ++i) {
            const FieldEntry& entry = context->fields[i];
            if (entry.controlClass != kClassTab) continue;
            if (!validateTree(*context)) continue;
            const HWND tab = ::GetDlgItem(dialog, entry.id);
            const auto count = static_cast<int>(::SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
            if (count <= 0) continue;
            const auto current = static_cast<int>(::SendMessageW(tab, TCM_GETCURSEL, 0, 0));
            ::SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>((current + 1) % count), 0);
            sendSimpleEvent(*context, entry.id, EV_COMMAND);
            return true;
        }
        if ((context->flags & Embedded) == 0) break;
    }
    return false;
}

} // namespace

bool dialogClickAway(HWND window, UINT mouseMessage) noexcept {
    CZentDlg* const dialog = currentModalDialog();
    if (dialog == nullptr || dialog->m_hWnd == nullptr) return false;
    if (window != nullptr && ::GetAncestor(window, GA_ROOT) == dialog->m_hWnd) return false;
    const CWnd* main = AfxGetMainWnd();
    const HWND mainWindow = main != nullptr ? main->m_hWnd : nullptr;
    const bool lastActive =
        mainWindow != nullptr && ::GetLastActivePopup(mainWindow) == dialog->m_hWnd;
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (!lastActive) return false;
        clickAwayLatch = true;
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (clickAwayLatch && lastActive) {
            clickAwayLatch = false;
            DlgContext& context = dialog->context();
            if (validateTree(context) &&
                sendSimpleEvent(outermostContext(context), 0, EV_CLICKAWAY) == kEventDefault) {
                setCurrentModalDialog(nullptr);
                dialog->PostMessageW(WM_CLOSE);
            }
        }
        return true;
    default:
        return false;
    }
}

BOOL CZentDlg::OnSetCursor(HWND window, UINT hitTest, UINT message) {
    if (dialogClickAway(window, message)) return TRUE;
    return CDialogEx::OnSetCursor(window, hitTest, message);
}

BOOL CZentDlg::OnMouseWheel(UINT flags, short delta, POINT point) {
    const bool forward = delta > 0;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (wheelToFields(context_, forward, cursor)) return TRUE;
    if (context_.page != nullptr && wheelToFields(context_.page->context(), forward, cursor)) {
        return TRUE;
    }
    if (sendSimpleEvent(context_, 0, forward ? EV_WHEELUP : EV_WHEELDOWN) != kEventDefault) {
        return TRUE;
    }
    return CDialogEx::OnMouseWheel(flags, delta, point);
}

void CZentDlg::OnHScroll(UINT code, UINT position, HWND scrollBar) {
    const int32_t id = scrollBar != nullptr ? ::GetDlgCtrlID(scrollBar) : 0;
    context_.scrollCode = static_cast<int32_t>(code);
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
        const FieldEntry* entry = context_.find(id);
        const bool trackBar = entry != nullptr && entry->controlClass == kClassTrackBar;
        context_.scrollPos = trackBar ? static_cast<int16_t>(position)
                                      : static_cast<int32_t>(static_cast<uint16_t>(position));
    }
    if (id != 0) sendSimpleEvent(context_, id, EV_COMMAND);
    CDialogEx::OnHScroll(code, position, scrollBar);
}

void CZentDlg::OnVScroll(UINT code, UINT position, HWND scrollBar) {
    OnHScroll(code, position, scrollBar); // the same for both directions
}

BOOL CZentDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr) {
        const FieldEntry* entry = context_.find(static_cast<int32_t>(header->idFrom));
        if (entry != nullptr && entry->controlClass == kClassTab) {
            if (header->code == TCN_SELCHANGING && !validateTree(context_)) {
                *result = 1; // the page stays
                return TRUE;
            }
            if (header->code == TCN_SELCHANGE) {
                const bool hadFocus = ::GetFocus() == header->hwndFrom;
                sendSimpleEvent(context_, entry->id, EV_COMMAND);
                if (hadFocus) FocusField(entry->id);
            }
        }
    }
    return CDialogEx::OnNotify(wParam, lParam, result);
}

BOOL CZentDlg::PreTranslateMessage(MSG* msg) {
    if (context_.tooltip) context_.tooltip->RelayEvent(msg);
    switch (msg->message) {
    case WM_KEYDOWN: {
        const int32_t code = dlgRuntimeHooks().specialKey(static_cast<unsigned>(msg->wParam));
        if (code == kKeyTab) {
            if (const int32_t field = singleEditableField(context_); field != 0) {
                Validate(context_, field, false);
            }
        } else if (code == kKeyCtrlTab) {
            if (nextTabPage(context_)) return TRUE;
        } else if (code == kKeyF1 && dlgRuntimeHooks().helpKeyMode() == 0) {
            if (const CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr) {
                ::PostMessageW(main->m_hWnd, kHelpKeyMessage, 0, 0);
            }
            return TRUE;
        }
        break;
    }
    case WM_CHAR:
        if (msg->wParam == 1) return TRUE; // Ctrl+A
        break;
    case WM_SYSKEYDOWN:
        if ((msg->wParam == 'X' || msg->wParam == 'D') &&
            enterCharacterCode(context_, msg->wParam == 'X' ? 16 : 10)) {
            return TRUE;
        }
        break;
    default:
        break;
    }
    // A page's keys are navigated by the dialog it lies in, which comes next.
    if ((context_.flags & Embedded) != 0) return FALSE;
    return CDialogEx::PreTranslateMessage(msg);
}

// The range end is inclusive: a total of 100 gives 0 to 99, and with a page of 10 the highest
// position is 90, the limit StepScroll also uses. During a thumb drag the bar is not redrawn from
// here.
void CZentDlg::SetScrollBar(int32_t controlId, int32_t total, int32_t page,
                            int32_t position) noexcept {
    const HWND bar = GetDlgItem(controlId);
    if (bar == nullptr) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = total > 0 ? total - 1 : 0;
    info.nPage = static_cast<UINT>(page);
    info.nPos = position;
    ::SetScrollInfo(bar, SB_CTL, &info, context_.scrollCode != SB_THUMBTRACK);
}

// Applies the stored scroll code to position and updates the bar. With total 100, page 10 and
// position 85, a page down gives 95, which is cut to 90. False means position is unchanged and the
// bar was not touched.
bool CZentDlg::StepScroll(int32_t controlId, int32_t total, int32_t page, int32_t line,
                          int32_t& position) noexcept {
    int32_t next = position;
    switch (context_.scrollCode) {
    case SB_LINEUP:
        next -= line;
        break;
    case SB_LINEDOWN:
        next += line;
        break;
    case SB_PAGEUP:
        next -= page;
        break;
    case SB_PAGEDOWN:
        next += page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = context_.scrollPos;
        break;
    default:
        break;
    }
    // The upper limit comes first: with total 5 and page 10 it gives -5, which the next line lifts
    // to 0. The other order would leave a negative position.
    if (next > total - page) next = total - page;
    if (next < 0) next = 0;
    if (next == position) return false;
    position = next;
    SetScrollBar(controlId, total, page, position);
    return true;
}

void CZentDlg::SetToolTip(int32_t controlId, const wchar_t* text) noexcept {
    const HWND control = GetDlgItem(controlId);
    if (control == nullptr || m_hWnd == nullptr) return;
    char16_t trimmed[kTipCapacity];
    copyTrimmed(reinterpret_cast<const char16_t*>(text != nullptr ? text : L""), trimmed,
                kTipCapacity, true);
    const auto* tip = reinterpret_cast<const wchar_t*>(trimmed);
    if (!context_.tooltip) {
        if (tip[0] == L'\0') return;
        std::unique_ptr<CToolTipCtrl> made(new (std::nothrow) CToolTipCtrl());
        if (!made || !made->Create(this)) return;
        RECT desktop{};
        ::GetWindowRect(::GetDesktopWindow(), &desktop);
        made->SetMaxTipWidth(desktop.right - desktop.left);
        context_.tooltip = std::move(made);
    }
    CToolTipCtrl& tooltip = *context_.tooltip;
    const bool exists = tooltip.HasTool(control) != FALSE;
    if (tip[0] == L'\0') {
        if (exists) tooltip.DelTool(control);
    } else if (exists) {
        tooltip.UpdateTipText(tip, control);
    } else {
        tooltip.AddTool(control, tip);
    }
}
