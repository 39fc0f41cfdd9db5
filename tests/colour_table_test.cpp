// The colour table: initial values, colour codes, the guarded setter, the display-depth grey, and
// the brush cache checked by painting a 32-bit memory bitmap and reading its pixels back. Every
// test leaves the table as it found it, since all tests share the one process-wide table.
#include "colour_table.h"
#include "unique_handle.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// What a brush paints, read from a 32-bit DIB so no palette or dithering alters the colour.
ColourRef paintedColour(HBRUSH brush) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = -4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    plwin::UniqueBitmap bitmap(
        ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const plwin::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!bitmap || !dc) {
        ADD_FAILURE() << "no memory bitmap";
        return kColourRefused;
    }
    const plwin::SelectedObject selected(dc.get(), bitmap.get());
    RECT all{0, 0, 4, 4};
    ::FillRect(dc.get(), &all, brush);
    return ::GetPixel(dc.get(), 2, 2);
}

bool hasBrush(int index) {
    return (index >= 0 && index <= 15) || (index >= 258 && index <= 285);
}

class ColourTable : public ::testing::Test {
  protected:
    static void TearDownTestSuite() { deleteColourBrushes(); }
};

TEST_F(ColourTable, InitialValues) {
    struct Entry {
        int index;
        ColourRef colour;
    };
    // Rows of the published table: first and last of each block, of several rings and of the
    // grey ramp (whose step is not even: 0xA2 is followed by 0xAA).
    const Entry samples[] = {
        {0, 0x000000},   {1, 0x800000},   {7, 0xC0C0C0},   {8, 0x808080},   {12, 0x0000FF},
        {15, 0xFFFFFF},  {16, 0x000080},  {23, 0x008020},  {39, 0x200080},  {40, 0x15156A},
        {63, 0x2A156A},  {64, 0x2B2B55},  {87, 0x352B55},  {88, 0x0000C0},  {111, 0x3000C0},
        {112, 0x2020A0}, {135, 0x4020A0}, {136, 0x404080}, {159, 0x504080}, {160, 0x0000FF},
        {163, 0x00C0FF}, {183, 0x4000FF}, {184, 0x2B2BD5}, {207, 0x552BD5}, {208, 0x5555AA},
        {231, 0x6A55AA}, {232, 0x545454}, {245, 0xA2A2A2}, {246, 0xAAAAAA}, {255, 0xE0E0E0},
        {256, 0x808080}, {257, 0x00C0FF},
    };
    for (const Entry& e : samples) EXPECT_EQ(GetColour(e.index), e.colour) << "entry " << e.index;

    // FNV-1a over the little-endian bytes of entries 0..255, computed from the published table
    // apart from this code, so a single mistyped digit anywhere shows.
    std::uint32_t hash = 0x811C9DC5;
    for (int i = 0; i < 256; ++i) {
        ColourRef colour = GetColour(i);
        for (int b = 0; b < 4; ++b) {
            hash ^= (colour >> (8 * b)) & 0xFF;
            hash *= 0x01000193;
        }
    }
    EXPECT_EQ(hash, 0xD7F9533Cu);
}

TEST_F(ColourTable, CodesResolveThroughTheTable) {
    EXPECT_EQ(kButtonFaceColourCode, colourCode(kSystemColourFirst + COLOR_BTNFACE));
    EXPECT_EQ(kButtonTextColourCode, colourCode(kSystemColourFirst + COLOR_BTNTEXT));
    EXPECT_EQ(kWindowColourCode, colourCode(kSystemColourFirst + COLOR_WINDOW));
    EXPECT_EQ(kWindowTextColourCode, colourCode(kSystemColourFirst + COLOR_WINDOWTEXT));
    EXPECT_EQ(kTransparentColourCode, colourCode(kColourCount));

    struct Case {
        ColorCode code;
        ColourRef expected;
    };
    const Case cases[] = {
        {0x13000120, 0xFFFFFF}, // index 288: past the table
        {0x00FF0000, 0x00FF0000},
        {0x13000005, 0x800080},
        {0x13000000, 0x000000},
        {kTransparentColourCode, 0xFFFFFF},
        {0x1300FFFF, 0xFFFFFF},
        {0x12FFFFFF, 0x12FFFFFF}, // just below and above the reference range: plain values
        {0x13010000, 0x13010000},
        {colourCode(246), 0xAAAAAA},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveColour(c.code), c.expected) << std::hex << c.code;

    for (int index : {286, 300, 0xFFFF, -1}) EXPECT_EQ(GetColour(index), 0xFFFFFFu) << index;
}

TEST_F(ColourTable, SetColourGuardsTheFixedColours) {
    for (int index : {-1, 0, 5, 15, 286, 300}) {
        ColourRef before = GetColour(index);
        EXPECT_EQ(SetColour(index, 0x123456), static_cast<COLORREF>(-1)) << index;
        EXPECT_EQ(GetColour(index), before) << index;
    }

    // A code keeps following its entry without being set again.
    ColourRef original = GetColour(200);
    EXPECT_EQ(SetColour(200, 0x010203), original);
    EXPECT_EQ(ResolveColour(colourCode(200)), 0x010203u);
    EXPECT_EQ(SetColour(200, original), 0x010203u);

    for (int index : {16, 285}) {
        ColourRef before = GetColour(index);
        EXPECT_EQ(SetColour(index, 0x0A0B0C), before) << index;
        EXPECT_EQ(SetColour(index, before), 0x0A0B0Cu) << index;
    }

    SetCheckedColour(0x00FF80);
    EXPECT_EQ(GetColour(kCheckedColourIndex), 0x00FF80u);
    SetCheckedColour(kInitialCheckedColour);
    EXPECT_EQ(GetColour(kCheckedColourIndex), 0x00C0FFu);
}

TEST_F(ColourTable, NeutralGreyTurnsLightOnShallowDisplaysOnly) {
    // Each case starts from the entry it names; a deep display never touches it.
    struct Case {
        ColourRef before;
        int bitsPerPixel;
        ColourRef after;
    };
    const Case cases[] = {
        {0x808080, 32, 0x808080}, {0x808080, 16, 0xC0C0C0}, {0xC0C0C0, 32, 0xC0C0C0},
        {0x808080, 8, 0xC0C0C0},  {0x123456, 24, 0x123456}, {0x123456, 15, 0xC0C0C0},
    };
    for (const Case& c : cases) {
        SetColour(kNeutralGreyIndex, c.before);
        applyLowColourGrey(c.bitsPerPixel);
        EXPECT_EQ(GetColour(kNeutralGreyIndex), c.after) << c.bitsPerPixel;
    }
    SetColour(kNeutralGreyIndex, kNeutralGrey);
}

TEST_F(ColourTable, BrushesExistForFixedAndSystemColoursAndPaintThem) {
    deleteColourBrushes();
    for (int index = 0; index < kColourCount; ++index)
        EXPECT_EQ(GetColourBrush(index), nullptr) << index;

    ReloadSystemColours();
    for (int n = 0; n < kSystemColourCount; ++n)
        EXPECT_EQ(GetColour(kSystemColourFirst + n), ::GetSysColor(n)) << n;
    for (int index = -2; index < kColourCount + 4; ++index) {
        HBRUSH brush = GetColourBrush(index);
        if (!hasBrush(index)) {
            EXPECT_EQ(brush, nullptr) << index;
            continue;
        }
        ASSERT_NE(brush, nullptr) << index;
        EXPECT_EQ(paintedColour(brush), GetColour(index)) << index;
    }
}

TEST_F(ColourTable, ReloadFollowsAChangedSystemColour) {
    const INT element = COLOR_BTNFACE;
    const COLORREF original = ::GetSysColor(element);
    const COLORREF changed = original == 0x3366CC ? 0x224488 : 0x3366CC;
    ReloadSystemColours();

    ASSERT_TRUE(::SetSysColors(1, &element, &changed));
    ASSERT_EQ(::GetSysColor(element), changed);
    ReloadSystemColours();
    EXPECT_EQ(ResolveColour(kButtonFaceColourCode), changed);
    EXPECT_EQ(paintedColour(GetColourBrush(kSystemColourFirst + element)), changed);
    EXPECT_EQ(paintedColour(GetColourBrush(14)), 0x00FFFFu); // fixed brushes are made anew too

    ASSERT_TRUE(::SetSysColors(1, &element, &original));
    ReloadSystemColours();
    EXPECT_EQ(ResolveColour(kButtonFaceColourCode), original);
    EXPECT_EQ(paintedColour(GetColourBrush(kSystemColourFirst + element)), original);
}

} // namespace
