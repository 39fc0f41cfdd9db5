// A coloured framework dialog with bitmap faces, a tab control, framed buttons and tool tips
// leaves no GDI object behind: 100 runs, with every GDI object and memory device context this
// program makes counted through its own import table (gdi_counter.h).
#include "colour_table.h"
#include "dialog_harness.h"
#include "gdi_counter.h"
#include "zent_dlg.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

namespace {

using namespace dialog_harness;

constexpr UINT kObjectsDlg = 740;
constexpr int kTab = 1401, kOnTab = 1403, kFace = 1101, kOtherFace = 1105, kPushLike = 1103,
              kEdit = 1107;
constexpr int32_t kOtherBitmap = 701;

const FieldSetting kFaces[] = {
    {kFace | kSettingBitmapFace | kSettingEdge, 0, 0, 0, 0},
    {kOtherFace | kSettingBitmapFace, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
};

int32_t colouredHandler(TestDlg& self, int32_t id, DlgEvent& event) {
    if (event.code == EV_INIT) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(L"Page");
        ::SendMessageW(self.item(kTab), TCM_INSERTITEMW, 0, LPARAM(&item));
        self.SetBackColour(RGB(0, 128, 0));
        self.SetItemColors(kEdit, 0x000E0004u, true);
        self.SetFrame(kOnTab, RGB(255, 0, 0), 2);
        self.SetFrame(kFace, RGB(0, 0, 255), 1);
        self.SetToolTip(kEdit, L"a tip");
        SendMessageW(self.item(kPushLike), BM_SETCHECK, BST_CHECKED, 0);
    }
    if (event.code == EV_BITMAP && id == kOtherFace) self.context().bitmap.id = kOtherBitmap;
    return kEventDefault;
}

void runOnce() {
    TestDlg dialog(kObjectsDlg, colouredHandler, kFaces);
    Script script({[&] {
        RedrawWindow(dialog.m_hWnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        click(dialog.item(IDCANCEL));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
}

TEST(DialogGdiTest, HundredRunsOfAColouredDialogLeaveNoGdiObjectBehind) {
    ReloadSystemColours();
    ASSERT_TRUE(gdi_counter::install());
    runOnce(); // what lives for the program (fonts, class resources) is made here
    const size_t before = gdi_counter::live();
    for (int run = 0; run < 100; ++run) runOnce();
    EXPECT_EQ(gdi_counter::live(), before);
}

} // namespace
