// The demo's sample dialog: a framework dialog whose fields are bound to a record of values of
// several kinds (text, ranged integer with a spin, fixed-point, angle, ratio), coloured from the
// colour table, with an owner-drawn bitmap button and a tab control showing two pages. It opens
// centred on the cursor and closes like Cancel on a click into the main window. It is the pattern
// a program on the framework copies for its own dialogs.
#pragma once

#include "sample_pages.h"
#include "zent_dlg.h"

#include <cstdint>

// Template ids in sample_dialog.rc.
inline constexpr UINT kSampleDialogTemplate = 200;
inline constexpr int32_t kSampleName = 1001, kSampleCount = 1002, kSampleWidth = 1003,
                         kSampleAngle = 1004, kSampleScale = 1005, kSampleTabs = 1010,
                         kSamplePagePlace = 1011, kSampleBitmapButton = 1020;

// What the dialog edits. The angle is kept in radians and shown in degrees; the scale keeps its
// ratio form ("1:50") in the sign bit.
struct SampleValues {
    wchar_t name[64] = L"Probe";
    int16_t count = 12;
    double width = 2.5;
    double angle = 0.7853981633974483;
    double scale = -0.02;
};

class CSampleDlg : public CZentDlg {
  public:
    // The dialog edits the record in place; editSampleValues below gives it a copy.
    explicit CSampleDlg(SampleValues& values) noexcept;
    int32_t OnEvent(int32_t controlId, DlgEvent& event) override;

  private:
    void showPages() noexcept;

    SampleValues& values_;
    CSampleColoursPage colours_;
    CSampleNotePage note_;
};

// Runs the dialog on a copy, so that Cancel leaves the values as they were even though bound
// fields are read back as the user leaves them; answers the dialog's result (IDOK when taken).
int32_t editSampleValues(SampleValues& values) noexcept;
