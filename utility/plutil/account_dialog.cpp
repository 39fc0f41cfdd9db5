// The account dialog and its command: OK stores the name with the password's digest, protected
// for the current user; any other end stores nothing. The password lives only in the dialog's
// field and in the edit control: the control is emptied when the dialog closes (its value has
// been read by then), the field is wiped when the dialog goes.
#include "account_dialog.h"

#include "field_formats.h"
#include "field_rules.h"
#include "mfc_msgbox.h"
#include "ui_texts.h"
#include "util_state.h"

namespace {

constexpr uint32_t kPlaceOverOwner = 5;

} // namespace

CUsrPwDlg::CUsrPwDlg() noexcept : CZentDlg(kAccountTemplate) {
    placementWord_ = kPlaceOverOwner;
    readStoredAccountName(accountName);
}

CUsrPwDlg::~CUsrPwDlg() {
    SecureZeroMemory(password, sizeof password);
}

// The edit control's own buffer is overwritten in place by as many filler characters before it
// is emptied, so that the password's characters do not stay in memory it gives back.
void CUsrPwDlg::emptyPasswordControl() noexcept {
    const HWND edit = GetDlgItem(kPasswordEdit);
    if (edit == nullptr) return;
    wchar_t filler[kPasswordChars];
    const int length = ::GetWindowTextLengthW(edit);
    const int n = length < kPasswordChars - 1 ? length : kPasswordChars - 1;
    for (int i = 0; i < n; ++i) filler[i] = L'*';
    filler[n] = L'\0';
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(filler));
    ::SetWindowTextW(edit, L"");
    ::SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
}

int32_t CUsrPwDlg::OnEvent(int32_t, DlgEvent& event) {
    if (event.code == EV_CLOSING) emptyPasswordControl();
    if (event.code != EV_INIT) return kEventDefault;
    SetTitle(L"Pellorin");
    BindField(kAccountNameEdit, fieldFormat(kValueText, kAccountNameChars - 1), 0, accountName);
    BindField(kPasswordEdit, fieldFormat(kValueText, kPasswordChars - 1), 0, password);
    SetItemText(IDOK, uiText(L"PWD0"));
    SetItemText(IDCANCEL, uiText(L"PWD1"));
    SetItemText(kNameLabel, uiText(L"PWD2"));
    SetItemText(kPasswordLabel, uiText(L"PWD3"));
    if (accountName[0] != L'\0') FocusField(kPasswordEdit);
    return kEventDefault;
}

namespace {

// The user must not believe an account is stored when it is not; a key that cannot be made at
// all is the one failure left unreported. The trace console gets the step and its error code.
void reportFailedSave(AccountSave outcome, unsigned long error) noexcept {
    const char* step = "";
    switch (outcome) {
    case AccountSave::kStored:
        return;
    case AccountSave::kKeyNotCreated:
        utilTrace("account not stored: key not created (%lu)", error);
        return;
    case AccountSave::kNotHashed:
        step = "no digest";
        break;
    case AccountSave::kNotProtected:
        step = "not protected";
        break;
    case AccountSave::kNotWritten:
        step = "not written";
        break;
    }
    utilTrace("account not stored: %s (%lu)", step, error);
    AfxMessageBox(uiText(L"PWD4"), MB_OK);
}

} // namespace

void runAccountDialog() noexcept {
    CUsrPwDlg dialog;
    if (dialog.RunModal(CZentDlg::kRunTickTimer) != IDOK) return;
    wchar_t value[kAccountValueChars];
    const int chars = buildAccountValue(dialog.accountName, dialog.password, value);
    SecureZeroMemory(dialog.password, sizeof dialog.password);
    const AccountSave outcome = storeAccountValue(value, chars);
    const unsigned long error = GetLastError();
    SecureZeroMemory(value, sizeof value);
    reportFailedSave(outcome, error);
}
