// The sample dialog's pages: each is an ordinary framework dialog whose EV_INIT sets its colours;
// their commands stay inside the page (answer 0), OK and Cancel would act on the whole dialog.
#include "sample_pages.h"

#include <cwchar>

namespace {

// Colour-table indexes: text in bits 16-31, background in bits 0-15.
constexpr uint32_t colours(uint32_t text, uint32_t back) {
    return (text << 16) | back;
}

} // namespace

int32_t CSampleColoursPage::OnEvent(int32_t controlId, DlgEvent& event) {
    (void)controlId;
    if (event.code == EV_INIT) {
        SetItemText(kPageColouredEdit, L"gelb auf blau");
        SetItemColors(kPageColouredEdit, colours(14, 1), false);
        SetItemColors(kPageLabel, colours(4, 0xFFFF), false);
        ::SendMessageW(GetDlgItem(kPageHighlight), BM_SETCHECK, BST_CHECKED, 0);
        SetToolTip(kPageHighlight, L"Ein gedrueckter Knopf zeigt die Farbe 257");
    }
    return event.code == EV_COMMAND ? 0 : kEventDefault;
}

int32_t CSampleNotePage::OnEvent(int32_t controlId, DlgEvent& event) {
    if (event.code == EV_COMMAND && controlId == kPageCount) {
        wchar_t caption[32];
        std::swprintf(caption, 32, L"Zaehlen: %d", ++clicks_);
        SetItemText(kPageCount, caption);
        return 0;
    }
    return event.code == EV_COMMAND ? 0 : kEventDefault;
}
