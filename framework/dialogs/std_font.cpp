// The standard dialog font and the dialog that obtains it.
#include "std_font.h"

#include "unique_handle.h"

namespace {

// Deleted only when the process's statics go, after every dialog that used it.
plwin::UniqueFont stdFont;
bool stdFontStillPending = true;

} // namespace

BOOL CGetStdFontDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The dialog manager deletes the template's font with the window, so the standard font is a
    // copy of it.
    if (const HWND ok = GetDlgItem(IDOK); ok != nullptr && !stdFont) {
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(ok, WM_GETFONT, 0, 0));
        LOGFONTW description{};
        if (font != nullptr &&
            ::GetObjectW(font, sizeof description, &description) == sizeof description) {
            stdFont.reset(::CreateFontIndirectW(&description));
        }
    }
    EndDialog(0);
    return TRUE;
}

void EnsureStdFont() noexcept {
    if (!stdFontStillPending) return;
    // Cleared before the attempt, so a framework dialog made meanwhile cannot start a second one.
    stdFontStillPending = false;
    CGetStdFontDlg dialog;
    // The window ends in OnInitDialog; the destructor destroys it.
    dialog.Create(kStdFontTemplateId, nullptr);
}

HFONT GetStdFont() noexcept {
    return stdFont.get();
}

bool stdFontPending() noexcept {
    return stdFontStillPending;
}
