// The placement arithmetic without windows: the axis bits of the placement word and the two
// clampings (reference rectangle, then work area) as a table of cases.
#include "placement_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(PlacementRules, AxisBitsThenReferenceThenWorkArea) {
    constexpr int kW = 200, kH = 100;
    constexpr PlaceRect kReference{20, 20, 720, 580};
    struct Case {
        const char* name;
        uint32_t word;
        PlacePoint cursor;
        PlaceRect work;
        PlacePoint expected;
    };
    const PlaceRect screen{0, 0, 1280, 1024};
    const Case cases[] = {
        {"centred", 5, {370, 300}, screen, {270, 250}},
        {"right edge at the reference", 5, {715, 300}, screen, {520, 250}},
        {"zero x and y go to the reference corner", 0x00A, {370, 300}, screen, {20, 20}},
        {"zero wins over the other x bits", 0x002 | 0x020 | 0x001, {370, 300}, screen, {20, 300}},
        {"near edge wins over far edge", 0x040 | 0x020 | 0x080, {300, 300}, screen, {300, 300}},
        {"far edges at the cursor", 0x020 | 0x100, {600, 500}, screen, {400, 400}},
        {"no bits: near edges", 0x200, {100, 120}, screen, {100, 120}},
        {"work area smaller than the reference", 5, {370, 390}, {0, 0, 1280, 400}, {270, 300}},
        {"work area left of the reference", 5, {30, 300}, {100, 0, 1280, 1024}, {100, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacePoint corner = placeAtCursor(c.word, c.cursor, kW, kH);
        corner = clampInto(clampInto(corner, kW, kH, kReference), kW, kH, c.work);
        EXPECT_EQ(corner.x, c.expected.x);
        EXPECT_EQ(corner.y, c.expected.y);
    }
    // Larger than the rectangle: it ends at the far edge.
    const PlacePoint large = clampInto({50, 50}, 800, 700, kReference);
    EXPECT_EQ(large.x, 720 - 800);
    EXPECT_EQ(large.y, 580 - 700);
    const PlacePoint centred = centreOver(kReference, kW, kH);
    EXPECT_EQ(centred.x, 270);
    EXPECT_EQ(centred.y, 250);
}

} // namespace
