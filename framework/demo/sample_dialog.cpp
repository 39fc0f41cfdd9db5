// The demo's sample dialog: everything is bound while handling EV_INIT (the field table is made
// anew for every run), EV_CHANGED has the last word on a value, and the rest is left to the base.
#include "sample_dialog.h"

#include "field_formats.h"

CSampleDlg::CSampleDlg(SampleValues& values) noexcept
    : CZentDlg(kSampleDialogTemplate), values_(values) {}

int32_t CSampleDlg::OnEvent(int32_t controlId, DlgEvent& event) {
    switch (event.code) {
    case EV_INIT:
        SetTitle(L"Beispieldialog");
        // A text field takes at most param characters: one less than the buffer holds.
        BindField(kSampleName, fieldFormat(kValueText, sizeof values_.name / sizeof(wchar_t) - 1),
                  0, values_.name);
        // A range pulls typed numbers into it and gives the field a spin control.
        BindField(kSampleCount, fieldFormat(kValueShort), fieldRange(1, 99), &values_.count);
        BindField(kSampleWidth, fieldFormat(kValueFixed3), 0, &values_.width);
        BindField(kSampleAngle, fieldFormat(kValueAngle), 0, &values_.angle);
        BindField(kSampleScale, fieldFormat(kValueRatio), 0, &values_.scale);
        return kEventDefault;
    case EV_CHANGED:
        // 0 refuses the value: a width must be positive. The focus goes back to the field.
        if (controlId == kSampleWidth && values_.width <= 0.0) {
            values_.width = 1.0;
            return 0;
        }
        return kEventDefault;
    default:
        return kEventDefault;
    }
}

int32_t EditSampleValues(SampleValues& values) noexcept {
    SampleValues working = values;
    CSampleDlg dialog(working);
    const int32_t result = dialog.RunModal(0);
    if (result == IDOK) values = working;
    return result;
}
