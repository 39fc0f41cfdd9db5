// CZentDlg's life: construction, modal runs (nesting restores the outer dialog as current),
// initialisation in its fixed order, the tick timer, closing and the release of the context,
// and the operations a dialog calls on its fields.
#include "zent_dlg.h"

#include "dlg_fields.h"
#include "dlg_runtime_hooks.h"
#include "mfc_app.h"
#include "mfc_button_ex_hooks.h"
#include "std_font.h"
#include "colour_values.h"

namespace {

// RunModal makes the dialog current and blocks in the class library's modal loop. During that loop
// OnInitDialog fills the field table, applies the settings, places the window and sends EV_INIT,
// by which time a derived dialog can bind its fields. closeWith sends EV_CLOSING and ends the
// loop, after which RunModal restores the outer dialog and releases the context. The field
// operations work on that table, so they have to follow its discovery.
CZentDlg* currentModal = nullptr;

// The runtime's drawn cross would stay on the screen window under the dialog, and be drawn over
// by it, so it is hidden for the run and given back to the same window afterwards.
class CrossHidden {
  public:
    CrossHidden() noexcept : window_(dlgRuntimeHooks().hideCross()) {}
    ~CrossHidden() { dlgRuntimeHooks().showCross(window_); }
    CrossHidden(const CrossHidden&) = delete;
    CrossHidden& operator=(const CrossHidden&) = delete;

  private:
    void* window_;
};

// The set flag tells a call with null pointers from no call at all; a null caption leaves its
// button's text as it is.
struct ButtonTexts {
    bool set = false;
    const wchar_t* ok = nullptr;
    const wchar_t* cancel = nullptr;
    const wchar_t* close = nullptr;
};
ButtonTexts buttonTexts;

constexpr UINT_PTR kTickTimerId = 4711;
constexpr UINT kTickMilliseconds = 49;
constexpr size_t kTitleCapacity = 256;
constexpr size_t kItemTextCapacity = 1024;

} // namespace

void SetButtonTexts(const wchar_t* okText, const wchar_t* cancelText,
                    const wchar_t* closeText) noexcept {
    buttonTexts = ButtonTexts{true, okText, cancelText, closeText};
}

CZentDlg* currentModalDialog() noexcept {
    return currentModal;
}

void setCurrentModalDialog(CZentDlg* dialog) noexcept {
    currentModal = dialog;
}

CZentDlg::CZentDlg(UINT templateId, const FieldSetting* settings) noexcept
    : CDialogEx(templateId, nullptr) {
    EnsureStdFont();
    setButtonExHooks(
        {.checkedColour = []() noexcept -> COLORREF { return GetColour(kCheckedColourIndex); }});
    context_.settings = settings;
    context_.templateId = static_cast<int32_t>(templateId);
    context_.bitmapId = static_cast<int32_t>(templateId);
    // context_ and modal_ keep pointers into this object, so it has to stay where it was built.
    context_.owner = this;
    context_.modal = &modal_;
    modal_.owner = this;
}

CZentDlg::~CZentDlg() {
    if (currentModal == this) currentModal = nullptr;
    // PostNcDestroy and RunModal may have released the context before, so releaseContext has to
    // accept one that is already released.
    releaseContext(context_);
}

int32_t CZentDlg::NotifyEvent(int32_t controlId, DlgEvent& event) {
    return OnEvent(controlId, event);
}

int32_t CZentDlg::RunModal(uint32_t mode, DlgPlacement* placement) {
    const CrossHidden crossHidden;
    modal_.runFlags = (mode & kRunTickTimer) != 0 ? uint32_t{TickTimer} : 0u;
    modal_.placement = placement;
    // closeWith sets currentModal to null, so the outer dialog is remembered here. When one dialog
    // opens a second, the pointer goes first, second, null, first.
    CZentDlg* const outer = currentModal;
    currentModal = this;
    // The qualified call skips the DoModal override below, which would lead back to RunModal
    // without end.
    const auto result = static_cast<int32_t>(CDialogEx::DoModal());
    currentModal = outer;
    releaseContext(context_);
    if (placement != nullptr) {
        placement->closeTick = ::GetTickCount();
        // The window is gone by now, so the position comes from the run record.
        placement->x = modal_.x;
        placement->y = modal_.y;
    }
    return result;
}

int32_t CZentDlg::RunModal(uint32_t mode) {
    return RunModal(mode, nullptr);
}

INT_PTR CZentDlg::DoModal() {
    return RunModal(0);
}

BOOL CZentDlg::OnInitDialog() {
    // The window was created, and moved into place, before it reached this object: the move of
    // the creation is behind us, and the placement's move that follows is recorded.
    if ((context_.flags & Embedded) == 0) modal_.runFlags |= Moved;
    CDialogEx::OnInitDialog();
    if ((modal_.runFlags & TickTimer) != 0) {
        modal_.timerId = static_cast<uint32_t>(SetTimer(kTickTimerId, kTickMilliseconds));
    }
    // The steps below depend on the table: the settings go to its entries, and UpdateData lets
    // DoDataExchange attach its buttons.
    if (!context_.fields) discoverFields(context_);
    applySettings(context_);
    UpdateData(FALSE); // controls a derived dialog attaches find their entries in place
    placeDialog();
    applyButtonTexts();
    const bool embedded = (context_.flags & Embedded) != 0;
    if (!embedded) {
        if (const CWinApp* app = AfxGetApp(); app != nullptr && app->m_pszAppName != nullptr) {
            SetTitle(app->m_pszAppName);
        }
    }

    HFONT font = GetStdFont();
    if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    int tabs = 0;
    for (uint32_t i = 0; i < context_.fieldCount; ++i) {
        const FieldEntry& entry = context_.fields[i];
        ::SendMessageW(entry.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (entry.controlClass == kClassTab) {
            // One tab control leaves its id here, two or more leave -1: tabs 1001 and 1002 give
            // 1001, then -1.
            context_.tabId = ++tabs == 1 ? entry.id : -1;
        }
    }
    if (!embedded) {
        RECT outer{};
        GetWindowRect(&outer);
        modal_.width = outer.right - outer.left;
        modal_.height = outer.bottom - outer.top;
    }

    // Cleared before EV_INIT, so that a focus recorded while the handler runs is still there for
    // the test below.
    context_.currentField = 0;
    context_.lastFocused = 0;
    sendSimpleEvent(context_, 0, EV_INIT);
    if (!embedded && context_.tabId != 0) prepareTabBackgrounds(context_);

    // FALSE tells the dialog manager to leave the focus alone, TRUE lets it set its default one.
    // An embedded page does not take the focus here.
    if (embedded || treeHasLastFocused(context_)) return FALSE;
    return focusInitialField(context_) ? FALSE : TRUE;
}

void CZentDlg::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    // Push buttons get their CMFCButtonEx; owner-drawn ones and the others stay as they are.
    for (uint32_t i = 0; i < context_.fieldCount; ++i) {
        // UpdateData may run this repeatedly; a button that already has a window is skipped, so it
        // is attached only once.
        FieldEntry& entry = context_.fields[i];
        if (entry.button && (entry.aux & kAuxNotPushButton) == 0 &&
            !entry.has(FieldOption::OwnerDraw) && entry.button->m_hWnd == nullptr) {
            DDX_Control(dx, entry.id, *entry.button);
        }
    }
}

void CZentDlg::PostNcDestroy() {
    // The system removes the timer with the window, so only its id is forgotten.
    modal_.timerId = 0;
    releaseContext(context_);
    CDialogEx::PostNcDestroy();
}

void CZentDlg::OnTimer(UINT_PTR id) {
    (void)id; // every timer of the dialog ticks
    DlgEvent event{};
    event.code = EV_TIMER;
    NotifyEvent(0, event);
}

BOOL CZentDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A text field with param 30 answers 30 * 65536 + 1 = 1966081: the length limit from bit 16
    // up, 1 below.
    if (message == kQueryFieldMessage) {
        const FieldEntry* entry = context_.find(static_cast<int32_t>(wParam));
        if (entry == nullptr) {
            *result = 0;
        } else if (entry->valueType == kValueText) {
            *result = (static_cast<LRESULT>(entry->param) << 16) + 1;
        } else {
            *result = entry->valueType;
        }
        return TRUE;
    }
    return CDialogEx::OnWndMsg(message, wParam, lParam, result);
}

void CZentDlg::closeWith(int32_t result) noexcept {
    // EV_CLOSING is thus sent with no dialog current; RunModal puts the outer one back once the
    // loop has ended.
    currentModal = nullptr;
    DlgContext& outer = outermostContext(context_);
    // A page closes the dialog that holds it, so the timer, the event and EndDialog all concern
    // the outermost one.
    CZentDlg* const dialog = outer.owner != nullptr ? outer.owner : this;
    // Stopped before the event so that no new ticks arise while its handler runs; the zero keeps a
    // second call from stopping it again.
    if (dialog->modal_.timerId != 0) {
        dialog->KillTimer(dialog->modal_.timerId);
        dialog->modal_.timerId = 0;
    }
    sendSimpleEvent(outer, result, EV_CLOSING);
    dialog->EndDialog(result);
}

void CZentDlg::applyButtonTexts() noexcept {
    if (!buttonTexts.set) return;
    const HWND ok = GetDlgItem(IDOK);
    if (ok != nullptr && buttonTexts.ok != nullptr) ::SetWindowTextW(ok, buttonTexts.ok);
    // Without an OK button IDCANCEL gets the third caption: given "OK", "Cancel" and "Close", a
    // dialog with only IDCANCEL shows "Close".
    const wchar_t* cancelText = ok != nullptr ? buttonTexts.cancel : buttonTexts.close;
    if (const HWND cancel = GetDlgItem(IDCANCEL); cancel != nullptr && cancelText != nullptr) {
        ::SetWindowTextW(cancel, cancelText);
    }
}

void CZentDlg::SetTitle(const wchar_t* text) noexcept {
    if (text == nullptr || m_hWnd == nullptr) return;
    char16_t title[kTitleCapacity];
    copyTrimmed(reinterpret_cast<const char16_t*>(text), title, kTitleCapacity, false);
    ::SetWindowTextW(m_hWnd, reinterpret_cast<const wchar_t*>(title));
}

int CZentDlg::SetItemText(int32_t controlId, const wchar_t* text) noexcept {
    if (text == nullptr) return 0;
    const FieldEntry* entry = context_.find(controlId);
    const bool keepBlanks = entry != nullptr && entry->has(FieldOption::EditCapable);
    char16_t copy[kItemTextCapacity];
    if (keepBlanks) {
        const std::u16string_view whole(reinterpret_cast<const char16_t*>(text));
        // The copy adds no terminator and stops at 1023 characters, which leaves the last place
        // free for it; a longer text is cut.
        const size_t length = whole.copy(copy, kItemTextCapacity - 1);
        copy[length] = u'\0';
    } else {
        copyTrimmed(reinterpret_cast<const char16_t*>(text), copy, kItemTextCapacity, true);
    }
    ::SetDlgItemTextW(m_hWnd, controlId, reinterpret_cast<const wchar_t*>(copy));
    return 1;
}

// The address is kept, not the value, so the variable has to stay valid as long as the field is
// shown or read.
void CZentDlg::BindField(int32_t controlId, uint32_t format, uint32_t range,
                         void* storage) noexcept {
    bindFieldOf(context_, controlId, format, range, storage);
}

void CZentDlg::FocusField(int32_t controlId) noexcept {
    focusFieldOf(context_, controlId);
}

// Both ends count: 100 to 110 marks entries 100, 110 and those between. Ids without an entry are
// passed over, and a first id above the last marks nothing.
void CZentDlg::setOption(int32_t firstId, int32_t lastId, FieldOption option) noexcept {
    for (uint32_t i = 0; i < context_.fieldCount; ++i) {
        FieldEntry& entry = context_.fields[i];
        if (entry.id >= firstId && entry.id <= lastId) entry.set(option);
    }
}

// ReadField looks the option up when it reads a number, so it may be set before or after
// BindField.
void CZentDlg::AllowUndefined(int32_t controlId) noexcept {
    setOption(controlId, controlId, FieldOption::AllowUndefined);
}
void CZentDlg::SetEdge(int32_t controlId) noexcept {
    setOption(controlId, controlId, FieldOption::Edge);
}
void CZentDlg::SetEdge(int32_t firstId, int32_t lastId) noexcept {
    setOption(firstId, lastId, FieldOption::Edge);
}
void CZentDlg::SetNoCopySelection(int32_t controlId) noexcept {
    setOption(controlId, controlId, FieldOption::NoCopySelection);
}
void CZentDlg::SetKeepFocus(int32_t controlId) noexcept {
    setOption(controlId, controlId, FieldOption::KeepFocus);
}
void CZentDlg::SetCustomPaint(int32_t controlId) noexcept {
    setOption(controlId, controlId, FieldOption::CustomPaint);
}
void CZentDlg::SetCustomPaint(int32_t firstId, int32_t lastId) noexcept {
    setOption(firstId, lastId, FieldOption::CustomPaint);
}
void CZentDlg::SetWantKeys(int32_t controlId) noexcept {
    setOption(controlId, controlId, FieldOption::WantKeys);
}
void CZentDlg::SetMouseEvents(int32_t controlId) noexcept {
    setOption(controlId, controlId, FieldOption::MouseEvents);
}
