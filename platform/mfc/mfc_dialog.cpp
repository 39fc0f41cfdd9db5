// Dialogs: the dialog procedure that hands each dialog window to its wrapper at WM_INITDIALOG,
// the modal loop, the default OK and Cancel commands and data exchange.
#include "mfc_dialog.h"

#include "mfc_app.h"
#include "mfc_common_controls.h"

namespace {

// The same walk as the application's loop; without an application the dialog's own chain.
BOOL preTranslate(MSG* msg) {
    if (CWinApp* app = AfxGetApp(); app != nullptr) return app->PreTranslateMessage(msg);
    for (HWND window = msg->hwnd; window != nullptr; window = ::GetParent(window)) {
        CWnd* wnd = CWnd::FromHandlePermanent(window);
        if (wnd != nullptr && wnd->PreTranslateMessage(msg)) return TRUE;
    }
    return FALSE;
}

} // namespace

// Before WM_INITDIALOG the dialog manager's defaults suffice (the wrapper is not attached yet);
// at WM_INITDIALOG the window is subclassed with the layer's procedure, which from then on sees
// every message first and gives default processing back to the dialog manager, which asks this
// procedure again: the FALSE answers let the manager do its own work.
INT_PTR CALLBACK CDialog::dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG || CWnd::FromHandlePermanent(window) != nullptr) return FALSE;
    // Only makeWindow uses this procedure, and it passes the wrapper.
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    if (dialog == nullptr || !dialog->SubclassWindow(window)) return FALSE;
    dialog->attached_ = true;
    return mfcWindowProcedure(window, message, wParam, lParam);
}

HWND CDialog::makeWindow(UINT templateId, const DLGTEMPLATE* dialogTemplate, HWND owner) noexcept {
    attached_ = false;
    ended_ = false;
    m_nModalResult = -1;
    // A template may name any of the common controls; their classes must exist before it is read.
    plmfc::initCommonControls(ICC_WIN95_CLASSES);
    const auto self = reinterpret_cast<LPARAM>(this);
    const HWND window =
        dialogTemplate != nullptr
            ? ::CreateDialogIndirectParamW(AfxGetInstanceHandle(), dialogTemplate, owner,
                                           dialogProcedure, self)
            : ::CreateDialogParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(templateId), owner,
                                   dialogProcedure, self);
    if (window != nullptr && m_hWnd == nullptr) ::DestroyWindow(window); // never reached us
    return m_hWnd;
}

CDialog::~CDialog() {
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    if (m_hWnd != nullptr) return FALSE;
    templateId_ = templateId;
    return createModeless(nullptr, parent);
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent) {
    if (m_hWnd != nullptr || dialogTemplate == nullptr) return FALSE;
    return createModeless(dialogTemplate, parent);
}

BOOL CDialog::createModeless(const DLGTEMPLATE* dialogTemplate, CWnd* parent) noexcept {
    parent_ = parent;
    if (makeWindow(templateId_, dialogTemplate, parent != nullptr ? parent->m_hWnd : nullptr) !=
        nullptr) {
        return TRUE;
    }
    // A window that reached us ended in WM_NCDESTROY, which ran PostNcDestroy already.
    if (!attached_) PostNcDestroy();
    return FALSE;
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd != nullptr || templateId_ == 0) return -1;
    HWND owner = parent_ != nullptr ? parent_->m_hWnd : nullptr;
    const bool ownerGiven = owner != nullptr;
    if (owner == nullptr && AfxGetMainWnd() != nullptr) owner = AfxGetMainWnd()->m_hWnd;
    if (owner != nullptr) owner = ::GetAncestor(owner, GA_ROOT);
    // Without a parent a dialog opened from another dialog belongs to that one (the main window's
    // last active popup), so the dialog below is disabled while it runs.
    if (!ownerGiven && owner != nullptr) owner = ::GetLastActivePopup(owner);
    if (makeWindow(templateId_, nullptr, owner) == nullptr) return -1;
    // An owner that was already disabled (a dialog over a dialog) stays so afterwards.
    const bool disabledOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (disabledOwner) ::EnableWindow(owner, FALSE);
    if (!ended_) ShowWindow(SW_SHOWNORMAL);

    while (!ended_ && m_hWnd != nullptr) {
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            continue;
        }
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam)); // the outer loop must see it too
            break;
        }
        if (!preTranslate(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    // The owner is enabled before the dialog goes, so the system activates it and not another.
    if (disabledOwner) ::EnableWindow(owner, TRUE);
    if (m_hWnd != nullptr) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        DestroyWindow();
    }
    return ended_ ? m_nModalResult : -1;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) noexcept {
    m_nModalResult = result;
    ended_ = true;
    // The dialog manager hides the window and wakes a waiting loop.
    if (m_hWnd != nullptr) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.failed() ? FALSE : TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // Only keys need the dialog manager here (tab, arrows, Enter, Escape, mnemonics); everything
    // else is dispatched as usual.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || m_hWnd == nullptr) return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    return ::IsDialogMessageW(m_hWnd, msg);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_INITDIALOG) {
        *result = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    if (lParam != 0 && HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

void CDialogEx::SetBackgroundColor(COLORREF colour, BOOL repaint) noexcept {
    background_.DeleteObject();
    colour_ = colour;
    if (colour != kNoColour) background_.CreateSolidBrush(colour);
    if (repaint && m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

HBRUSH CDialogEx::OnCtlColor(HDC dc, HWND control, UINT type) {
    if (background_.m_hObject == nullptr || (type != CTLCOLOR_DLG && type != CTLCOLOR_STATIC)) {
        return CDialog::OnCtlColor(dc, control, type);
    }
    ::SetBkColor(dc, colour_);
    return background_;
}
