// The demo's sample dialog: everything is bound and coloured while handling EV_INIT (the field
// table is made anew for every run), EV_CHANGED has the last word on a value, the tab control's
// pages are embedded there too, and the rest is left to the base.
#include "sample_dialog.h"

#include "field_formats.h"

#include <commctrl.h>

namespace {

// Centred on the cursor.
constexpr uint32_t kPlaceAtCursor = 0x005;

// Colour-table indexes: text in bits 16-31, background in bits 0-15.
constexpr uint32_t colours(uint32_t text, uint32_t back) {
    return (text << 16) | back;
}

void addTab(HWND tabs, int index, const wchar_t* text) noexcept {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(text);
    ::SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&item));
}

// The bitmap button's face: the default bitmap (the template's id), light grey shows the face.
const FieldSetting kSettings[] = {
    {kSampleBitmapButton | kSettingBitmapFace | kSettingEdge, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
};

} // namespace

CSampleDlg::CSampleDlg(SampleValues& values) noexcept
    : CZentDlg(kSampleDialogTemplate, kSettings), values_(values) {
    placementWord_ = kPlaceAtCursor;
}

void CSampleDlg::showPages() noexcept {
    const auto selected = ::SendMessageW(GetDlgItem(kSampleTabs), TCM_GETCURSEL, 0, 0);
    if (selected == 1) {
        ShowPage(note_);
    } else {
        ShowPage(colours_);
    }
}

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
        SetItemColors(kSampleName, colours(1, 14), false);  // blue on yellow
        SetItemColors(kSampleCount, colours(15, 2), false); // white on green
        SetFrame(IDOK, RGB(0, 0, 160), 1);
        SetToolTip(kSampleBitmapButton, L"Ein Knopf mit Bild");
        addTab(GetDlgItem(kSampleTabs), 0, L"Farben");
        addTab(GetDlgItem(kSampleTabs), 1, L"Hinweis");
        colours_.EmbedPage(*this, kSamplePagePlace, kSampleTabs);
        note_.EmbedPage(*this, kSamplePagePlace, kSampleTabs);
        showPages();
        FocusField(kSampleName);
        return kEventDefault;
    case EV_COMMAND:
        if (controlId == kSampleTabs) {
            showPages();
            return 0;
        }
        // The bitmap button keeps the dialog open.
        return controlId == kSampleBitmapButton ? 0 : kEventDefault;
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

int32_t editSampleValues(SampleValues& values) noexcept {
    SampleValues working = values;
    CSampleDlg dialog(working);
    const int32_t result = dialog.RunModal(0);
    if (result == IDOK) values = working;
    return result;
}
