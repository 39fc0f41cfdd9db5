// The standard dialog font: the font of dialog template 500 of the program, which every framework
// dialog puts on all of its controls so that all dialogs look alike whatever their own templates
// name. Made once, before the first framework dialog, and kept until the program ends.
// User-interface thread only.
#pragma once

#include "mfc_dialog.h"

#include <windows.h>

// The program's template that names the font; it must contain an IDOK control.
inline constexpr UINT kStdFontTemplateId = 500;

// The first call makes the font from template 500; later calls do nothing, whether or not a font
// was made.
void EnsureStdFont() noexcept;

// The standard dialog font, or null (not yet made, or the template gave none); dialogs then use
// SYSTEM_FONT.
[[nodiscard]] HFONT GetStdFont() noexcept;

// True until EnsureStdFont has made its one attempt.
[[nodiscard]] bool stdFontPending() noexcept;

// The throw-away dialog that reads the font of its IDOK control and ends during its
// initialisation, so its window is never shown.
class CGetStdFontDlg : public CDialog {
  public:
    BOOL OnInitDialog() override;
};
