// The two pages of the demo's sample dialog, shown in its tab control: "Farben" with a push-like
// check box and coloured fields, "Hinweis" with a text and a button that counts its clicks.
#pragma once

#include "zent_dlg.h"

#include <cstdint>

inline constexpr UINT kColoursPageTemplate = 201, kNotePageTemplate = 202;
inline constexpr int32_t kPageHighlight = 1101, kPageLabel = 1102, kPageColouredEdit = 1103;
inline constexpr int32_t kPageNote = 1201, kPageCount = 1202;

class CSampleColoursPage : public CZentDlg {
  public:
    CSampleColoursPage() noexcept : CZentDlg(kColoursPageTemplate) {}
    int32_t OnEvent(int32_t controlId, DlgEvent& event) override;
};

class CSampleNotePage : public CZentDlg {
  public:
    CSampleNotePage() noexcept : CZentDlg(kNotePageTemplate) {}
    int32_t OnEvent(int32_t controlId, DlgEvent& event) override;

  private:
    int clicks_ = 0;
};
