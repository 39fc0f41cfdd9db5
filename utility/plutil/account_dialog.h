// The account dialog: the account name under which the client library of every application of
// this Windows user identifies itself, and the password whose digest goes with it.
#pragma once

#include "account_value.h"
#include "resource.h"
#include "zent_dlg.h"

#include <cstdint>

inline constexpr UINT kAccountTemplate = IDD_ACCOUNT;
inline constexpr int32_t kAccountNameEdit = IDC_ACCOUNT_NAME, kPasswordEdit = IDC_ACCOUNT_PASSWORD,
                         kNameLabel = IDC_ACCOUNT_NAME_LABEL,
                         kPasswordLabel = IDC_ACCOUNT_PASSWORD_LABEL;

class CUsrPwDlg : public CZentDlg {
  public:
    // Reads the stored account name; the password starts empty.
    CUsrPwDlg() noexcept;
    // The password field is wiped, whatever the dialog's end.
    ~CUsrPwDlg() override;
    int32_t OnEvent(int32_t controlId, DlgEvent& event) override;

    wchar_t accountName[kAccountNameChars] = L"";
    wchar_t password[kPasswordChars] = L"";

  private:
    void emptyPasswordControl() noexcept;
};
