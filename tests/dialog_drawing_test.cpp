// What framework dialogs draw, checked by their pixels in this process under Xvfb: bitmap faces
// with the light-grey rule, the transparent background code, the checked face colour of push-like
// check boxes, the control colour answers, and where CMFCButtonEx puts its captions.
#include "caption_layout.h"
#include "colour_table.h"
#include "dialog_harness.h"
#include "zent_dlg.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

namespace {

using namespace dialog_harness;

constexpr UINT kDrawingDlg = 700, kMaskDlg = 702, kCaptionsDlg = 710, kObjectsDlg = 740,
               kTabsDlg = 750;
constexpr int kTab = 1401, kStaticOnTab = 1402, kButtonOnTab = 1403;
constexpr int kFaceTransparent = 1101, kFacePlain = 1102, kFace256 = 1104, kFace24 = 1105,
              kPushLike = 1103, kEdit = 1107, kLabel = 1108;
constexpr int32_t kSecondBitmap = 701;
constexpr COLORREF kLightGrey = RGB(192, 192, 192), kRed = RGB(255, 0, 0), kGreen = RGB(0, 128, 0);

const FieldSetting kFaces[] = {
    {kFaceTransparent | kSettingBitmapFace | kSettingTransparent, 0, 0, 0, 0},
    {kFacePlain | kSettingBitmapFace, 0, 0, 0, 0},
    {kFace256 | kSettingBitmapFace, 0, 0, 0, 0},
    {kFace24 | kSettingBitmapFace, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
};

COLORREF pixelOf(HWND window, int x, int y) {
    const HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

void repaint(HWND dialog) {
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The 16 by 16 face is centred in the button: its left half is light grey, its right half red.
struct FacePixels {
    COLORREF grey, red, corner;
};
FacePixels faceOf(HWND button) {
    RECT client{};
    GetClientRect(button, &client);
    const int x = (client.right - 16) / 2, y = (client.bottom - 16) / 2;
    return {pixelOf(button, x + 3, y + 8), pixelOf(button, x + 12, y + 8), pixelOf(button, 1, 1)};
}

// Dark pixels of a caption: the leftmost column, the top row and how many there are.
struct Ink {
    int left = 10000, top = 10000, count = 0;
};
Ink inkOf(HWND button) {
    RECT client{};
    GetClientRect(button, &client);
    const HDC dc = GetDC(button);
    Ink ink;
    for (int y = 3; y < client.bottom - 3; ++y) {
        for (int x = 3; x < client.right - 3; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 300) continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ++ink.count;
        }
    }
    ReleaseDC(button, dc);
    return ink;
}

class DialogDrawingTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { ReloadSystemColours(); }
};

TEST_F(DialogDrawingTest, BitmapFacesShowTheButtonFaceForLightGreyOnlyInPaletteBitmaps) {
    const COLORREF face = GetColour(kSystemColourFirst + COLOR_BTNFACE);
    ASSERT_NE(face, kLightGrey) << "the rule could not be seen";
    FacePixels palette{}, full{}, plain{};
    COLORREF unchecked = 0;
    LRESULT checkAfterClick = BST_UNCHECKED;
    TestDlg dialog(
        kDrawingDlg,
        [](TestDlg& self, int32_t id, DlgEvent& event) {
            if (event.code == EV_BITMAP && id == kFace24) self.context().bitmap.id = kSecondBitmap;
            return event.code == EV_COMMAND && id == kPushLike ? 0 : kEventDefault;
        },
        kFaces);
    Script script({[&] {
                       repaint(dialog.m_hWnd);
                       palette = faceOf(dialog.item(kFace256));
                       full = faceOf(dialog.item(kFace24));
                       plain = faceOf(dialog.item(kFacePlain));
                       unchecked = pixelOf(dialog.item(kPushLike), 4, 4);
                       // The owner-drawn check box keeps its state in its button object.
                       click(dialog.item(kPushLike));
                       return true;
                   },
                   [&] {
                       if (dialog.count(EV_COMMAND, kPushLike) == 0) return false;
                       checkAfterClick = SendMessageW(dialog.item(kPushLike), BM_GETCHECK, 0, 0);
                       click(dialog.item(IDCANCEL));
                       return true;
                   }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    EXPECT_EQ(palette.grey, face);
    EXPECT_EQ(palette.red, kRed);
    EXPECT_EQ(full.grey, kLightGrey);
    EXPECT_EQ(full.red, kRed);
    EXPECT_EQ(plain.corner, face) << "a face is filled with the field's background";
    EXPECT_NE(unchecked, GetColour(kCheckedColourIndex));
    EXPECT_EQ(checkAfterClick, BST_CHECKED);
}

TEST_F(DialogDrawingTest, OnADialogBackgroundTransparentFacesDrawNoFillAndColoursFollowTheTable) {
    FacePixels transparent{}, plain{}, palette{};
    COLORREF checked = 0, edit = 0, label = 0;
    TestDlg dialog(
        kDrawingDlg,
        [](TestDlg& self, int32_t, DlgEvent& event) {
            if (event.code == EV_INIT) {
                self.SetBackColour(kGreen);
                // Background index 4 (dark red), text left at the class default.
                self.SetItemColors(kEdit, 0xFFFF0004u, true);
                // Statics take their default colours when the table is built: set again now.
                self.SetItemColors(kLabel, 0xFFFFFFFFu, true);
            }
            return kEventDefault;
        },
        kFaces);
    Script script({[&] {
                       SendMessageW(dialog.item(kPushLike), BM_SETCHECK, BST_CHECKED, 0);
                       return true;
                   },
                   [&] {
                       repaint(dialog.m_hWnd);
                       transparent = faceOf(dialog.item(kFaceTransparent));
                       plain = faceOf(dialog.item(kFacePlain));
                       palette = faceOf(dialog.item(kFace256));
                       checked = pixelOf(dialog.item(kPushLike), 4, 4);
                       edit = pixelOf(dialog.item(kEdit), 60, 5);
                       label = pixelOf(dialog.item(kLabel), 60, 2);
                       click(dialog.item(IDCANCEL));
                       return true;
                   }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    EXPECT_EQ(transparent.corner, kGreen) << "no fill: the dialog's background shows";
    EXPECT_EQ(transparent.red, kRed);
    EXPECT_EQ(plain.corner, GetColour(kSystemColourFirst + COLOR_BTNFACE));
    EXPECT_EQ(palette.grey, kGreen) << "on a dialog background light grey shows that colour";
    EXPECT_EQ(checked, GetColour(kCheckedColourIndex));
    EXPECT_EQ(edit, GetColour(4));
    EXPECT_EQ(label, kGreen);
}

// A 1-bit face is a mask over the field's background on every paint, not only on the first one
// (the default bitmap is loaded once per run): its black half stays black, its white half shows
// the button face.
TEST_F(DialogDrawingTest, AOneBitFaceIsAMaskOnEveryPaint) {
    FacePixels first{}, second{};
    TestDlg dialog(kMaskDlg, {}, kFaces);
    Script script({[&] {
        first = faceOf(dialog.item(kFacePlain)); // as shown by the dialog's first paint
        repaint(dialog.m_hWnd);
        second = faceOf(dialog.item(kFacePlain));
        click(dialog.item(IDCANCEL));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    EXPECT_EQ(first.grey, RGB(0, 0, 0));
    EXPECT_EQ(first.red, GetColour(kSystemColourFirst + COLOR_BTNFACE));
    EXPECT_EQ(second.grey, first.grey);
    EXPECT_EQ(second.red, first.red);
}

TEST_F(DialogDrawingTest, CaptionsWithoutBlanksMoveDownAndTabbedCaptionsIndentTheirLastPart) {
    struct Caption {
        int id;
        const wchar_t* text;
    };
    const Caption captions[] = {{1201, L"OK"},  {1202, L"O K"},   {1203, L"X"},
                                {1204, L"\tX"}, {1205, L"\t\tX"}, {1206, L"\tM\tX"}};
    Ink ink[6];
    int height = 0;
    TestDlg dialog(kCaptionsDlg, [&](TestDlg& self, int32_t, DlgEvent& event) {
        if (event.code == EV_INIT) {
            for (const Caption& c : captions) SetWindowTextW(self.item(c.id), c.text);
        }
        return kEventDefault;
    });
    Script script({[&] {
        repaint(dialog.m_hWnd);
        for (size_t i = 0; i < std::size(captions); ++i)
            ink[i] = inkOf(dialog.item(captions[i].id));
        RECT client{};
        GetClientRect(dialog.item(1201), &client);
        height = client.bottom;
        click(dialog.item(IDCANCEL));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    // The caption's rectangle lies inside the 2-pixel edge; centred text follows its middle.
    const CaptionBox inner{0, 2, 100, height - 2};
    const CaptionBox moved = movedDown(inner);
    const int shift = (moved.top + moved.bottom - inner.top - inner.bottom) / 2;
    ASSERT_GT(ink[0].count, 0);
    ASSERT_GT(ink[1].count, 0);
    EXPECT_NEAR(ink[0].top - ink[1].top, shift, 1);
    EXPECT_GT(shift, 0);
    EXPECT_EQ(ink[3].left - ink[2].left, 30);
    EXPECT_EQ(ink[4].left - ink[2].left, 60);
    EXPECT_EQ(ink[5].left, ink[4].left) << "the middle part is not drawn";
    EXPECT_EQ(ink[5].count, ink[4].count);
}

TEST_F(DialogDrawingTest, WhatLiesOnATabControlTakesItsBackgroundFromIt) {
    // The table's button face (the brush of a static that no tab control lends one) made to differ
    // from the system's, which the tab's page is painted with: by default the two are one colour.
    const INT face = COLOR_BTNFACE;
    const COLORREF systemFace = ::GetSysColor(face);
    const COLORREF tableFace = systemFace == RGB(20, 140, 60) ? RGB(140, 20, 60) : RGB(20, 140, 60);
    ASSERT_TRUE(::SetSysColors(1, &face, &tableFace));
    ReloadSystemColours();
    ASSERT_TRUE(::SetSysColors(1, &face, &systemFace));
    COLORREF underStatic = 0, tabInside = 0;
    HWND source = nullptr, tab = nullptr;
    TestDlg dialog(kObjectsDlg, [](TestDlg& self, int32_t, DlgEvent& event) {
        if (event.code == EV_INIT) {
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<wchar_t*>(L"Page");
            ::SendMessageW(self.item(kTab), TCM_INSERTITEMW, 0, LPARAM(&item));
        }
        return kEventDefault;
    });
    Script script({[&] {
        repaint(dialog.m_hWnd);
        tab = dialog.item(kTab);
        const HWND label = dialog.item(kStaticOnTab);
        RECT labelRect{}, tabRect{};
        GetWindowRect(label, &labelRect);
        GetWindowRect(tab, &tabRect);
        // Right of the text, and inside the tab's page right of the static.
        underStatic = pixelOf(label, labelRect.right - labelRect.left - 2, 2);
        tabInside =
            pixelOf(tab, labelRect.right - tabRect.left + 4, labelRect.top - tabRect.top + 2);
        const FieldEntry* entry = dialog.context().find(kButtonOnTab);
        source = entry != nullptr && entry->button ? entry->button->BackgroundSource() : nullptr;
        click(dialog.item(IDCANCEL));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    ReloadSystemColours();
    EXPECT_NE(underStatic, tableFace) << "not the button-face brush of the table";
    EXPECT_EQ(underStatic, tabInside) << "the static is filled with the tab's page brush";
    EXPECT_EQ(source, tab) << "a push button inside the tab control paints the tab under it";
}

// In a dialog with several tab controls (2101, 2102 and so on) every one of them lends its page
// brush to the statics on it and its background to the push buttons on it, the third as well.
TEST_F(DialogDrawingTest, EveryTabControlOfSeveralGivesItsBackgroundToWhatLiesOnIt) {
    constexpr int kTabs = 3, kFirstTab = 2101, kFirstStatic = 2201, kFirstButton = 2301;
    HWND sources[kTabs] = {}, tabs[kTabs] = {};
    HBRUSH staticBrushes[kTabs] = {};
    TestDlg dialog(kTabsDlg);
    Script script({[&] {
        const HDC dc = GetDC(dialog.m_hWnd);
        for (int i = 0; i < kTabs; ++i) {
            tabs[i] = dialog.item(kFirstTab + i);
            const FieldEntry* entry = dialog.context().find(kFirstButton + i);
            sources[i] =
                entry != nullptr && entry->button ? entry->button->BackgroundSource() : nullptr;
            staticBrushes[i] = reinterpret_cast<HBRUSH>(
                dialog.SendMessageW(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                    reinterpret_cast<LPARAM>(dialog.item(kFirstStatic + i))));
        }
        ReleaseDC(dialog.m_hWnd, dc);
        click(dialog.item(IDCANCEL));
        return true;
    }});
    EXPECT_EQ(dialog.RunModal(0), IDCANCEL);
    const HBRUSH buttonFace = GetColourBrush(kSystemColourFirst + COLOR_BTNFACE);
    for (int i = 0; i < kTabs; ++i) {
        SCOPED_TRACE(kFirstTab + i);
        EXPECT_EQ(sources[i], tabs[i]);
        EXPECT_NE(staticBrushes[i], nullptr);
        EXPECT_NE(staticBrushes[i], buttonFace) << "the static gets its tab control's page brush";
        for (int j = 0; j < i; ++j) EXPECT_NE(staticBrushes[i], staticBrushes[j]);
    }
}

TEST(CaptionLayout, SplitsAtTabsAndMovesOnlyCaptionsWithoutBlanksOrQuotes) {
    EXPECT_TRUE(captionMovesDown(u"OK"));
    for (const char16_t* text : {u"", u"O K", u"90\u00B0", u"it's", u"\"a\""}) {
        EXPECT_FALSE(captionMovesDown(text));
    }
    const CaptionBox moved = movedDown({0, 0, 50, 20});
    EXPECT_EQ(moved.top, 5);
    EXPECT_EQ(moved.bottom, 23); // a quarter of the new height, 15
    const CaptionParts two = splitCaption(u"left\tmiddle\tright");
    EXPECT_EQ(two.first, u"left");
    EXPECT_EQ(two.last, u"right");
    EXPECT_EQ(two.tabs, 2);
    EXPECT_TRUE(two.drawLast);
    EXPECT_FALSE(splitCaption(u"left\t(null)").drawLast);
    EXPECT_FALSE(splitCaption(u"left\t").drawLast);
    EXPECT_EQ(splitCaption(u"plain").tabs, 0);
}

} // namespace
