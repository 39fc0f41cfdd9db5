// Display sizes: the size-pair parser, and MeasureDisplay against the real screen of the display
// and real values under HKEY_LOCAL_MACHINE\Software\Torvane\Sizes in the test prefix. Expected
// factors are computed from the screen's own HORZRES and VERTRES, whatever the display is. The
// key is removed before and after each test.
#include "display_sizes.h"
#include "machine_settings.h"
#include "size_pair.h"

#include "colour_values.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Taken before any test measures.
const std::pair<double, double> kInitialFactors = [] {
    std::pair<double, double> factors{};
    GetMmPerPixel(&factors.first, &factors.second);
    return factors;
}();

TEST(SizePair, ParsesOnlyTwoPositiveNumbersAroundOneCross) {
    struct Case {
        const wchar_t* text;
        bool ok;
        int width;
        int height;
    };
    const Case cases[] = {
        {L"1920x1080", true, 1920, 1080},
        {L"1600X1200", true, 1600, 1200},
        {L"527x296", true, 527, 296},
        {L"1x1", true, 1, 1},
        {L"007x08", true, 7, 8},
        {L"2147483647x1", true, 2147483647, 1},
        {L"1024x768x2", false, 0, 0},
        {L"0x600", false, 0, 0},
        {L"600x0", false, 0, 0},
        {L"x", false, 0, 0},
        {L"12x", false, 0, 0},
        {L"x12", false, 0, 0},
        {L"", false, 0, 0},
        {L"1920", false, 0, 0},
        {L"1920*1080", false, 0, 0},
        {L" 1920x1080", false, 0, 0},
        {L"1920x1080 ", false, 0, 0},
        {L"-5x10", false, 0, 0},
        {L"+5x10", false, 0, 0},
        {L"2147483648x1", false, 0, 0},
        {L"1x99999999999999999999", false, 0, 0},
    };
    for (const Case& c : cases) {
        SizePair pair{-1, -1};
        EXPECT_EQ(parseSizePair(c.text, pair), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(pair.width, c.width) << c.text;
            EXPECT_EQ(pair.height, c.height) << c.text;
        } else {
            EXPECT_EQ(pair.width, -1) << c.text; // untouched on refusal
        }
    }
    // The view's length counts, not a terminator: the same text cut short is another text.
    SizePair pair{};
    EXPECT_TRUE(parseSizePair(std::wstring_view(L"1920x1080", 6), pair));
    EXPECT_EQ(pair.height, 1);
}

struct Screen {
    int widthMm, heightMm, width, height, bits;
};

Screen readScreen() {
    Screen s{};
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) return s;
    s = {GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE), GetDeviceCaps(dc, HORZRES),
         GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, BITSPIXEL)};
    ReleaseDC(nullptr, dc);
    return s;
}

struct Value {
    std::wstring name;
    std::wstring data;
};

std::wstring pairText(int width, int height) {
    return std::to_wstring(width) + L"x" + std::to_wstring(height);
}

// The same pair with leading zeros on the width, length characters in all.
std::wstring paddedPair(int width, int height, std::size_t length) {
    const std::wstring plain = pairText(width, height);
    return std::wstring(length > plain.size() ? length - plain.size() : 0, L'0') + plain;
}

class DisplaySizes : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = readScreen();
        ASSERT_GT(screen.width, 0);
        ASSERT_GT(screen.height, 0);
        removeKey();
    }
    void TearDown() override { removeKey(); }

    static void removeKey() {
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kDisplaySizesKey, plwin::kMachineSettingsView, 0);
    }

    // Wine enumerates the values of a key sorted by name, Windows mostly in creation order.
    // Leading zeros, which change no pair, make the sorted order the written one, so the values
    // are enumerated in the order given on both; the key is read back to be sure of it.
    static void writeKey(const std::vector<Value>& values) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDisplaySizesKey, 0, nullptr, 0,
                                  KEY_READ | KEY_WRITE | plwin::kMachineSettingsView, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        std::vector<std::wstring> names;
        for (std::size_t k = 0; k < values.size(); ++k) {
            const Value& v = values[k];
            names.push_back(std::wstring(values.size() - 1 - k, L'0') + v.name);
            EXPECT_EQ(RegSetValueExW(key, names.back().c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(v.data.c_str()),
                                     static_cast<DWORD>((v.data.size() + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS)
                << v.name;
        }
        for (DWORD index = 0; index < names.size(); ++index) {
            wchar_t name[64] = {};
            DWORD chars = 64;
            ASSERT_EQ(RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr),
                      ERROR_SUCCESS);
            EXPECT_EQ(name, names[index]) << "enumerated out of the written order";
        }
        RegCloseKey(key);
    }

    void expectFactors(int widthMm, int heightMm) const {
        double x = 0, y = 0;
        GetMmPerPixel(&x, &y);
        EXPECT_DOUBLE_EQ(x, static_cast<double>(widthMm) / screen.width);
        EXPECT_DOUBLE_EQ(y, static_cast<double>(heightMm) / screen.height);
    }
    void expectReportedFactors() const { expectFactors(screen.widthMm, screen.heightMm); }

    Screen screen{};
};

TEST_F(DisplaySizes, StartAtOneTenthAndFollowTheScreenWithoutTheKey) {
    EXPECT_EQ(kInitialFactors.first, 0.1);
    EXPECT_EQ(kInitialFactors.second, 0.1);
    MeasureDisplay();
    expectReportedFactors();
    // Either pointer may be null.
    GetMmPerPixel(nullptr, nullptr);
}

// The two records of the published example; which one is nearer depends on the screen, so the
// expectation is computed from it (at 1920x1200 the first wins, at 1280x1024 the second).
TEST_F(DisplaySizes, NearestRecordWins) {
    writeKey({{L"1920x1080", L"527x296"}, {L"1280x1024", L"376x301"}});
    MeasureDisplay();
    const long first = std::labs(1920L - screen.width) + std::labs(1080L - screen.height);
    const long second = std::labs(1280L - screen.width) + std::labs(1024L - screen.height);
    if (first <= second)
        expectFactors(527, 296);
    else
        expectFactors(376, 301);
}

// Records placed around the screen's own resolution, so each case has a known winner.
TEST_F(DisplaySizes, RecordChoiceFollowsDistanceOrderAndForm) {
    const int w = screen.width, h = screen.height;
    struct Case {
        const char* what;
        std::vector<Value> values;
        int widthMm, heightMm; // 0: the reported sizes
    };
    const Case cases[] = {
        {"nearer later record",
         {{pairText(w + 100, h), L"500x400"}, {pairText(w, h + 10), L"600x300"}},
         600,
         300},
        {"exact record first",
         {{pairText(w, h), L"333x222"}, {pairText(w + 1, h), L"444x111"}},
         333,
         222},
        {"tie keeps the first",
         {{pairText(w + 5, h), L"111x222"}, {pairText(w, h - 5), L"333x444"}},
         111,
         222},
        {"tie keeps the first, other order",
         {{pairText(w, h - 5), L"333x444"}, {pairText(w + 5, h), L"111x222"}},
         333,
         444},
        {"upper-case cross", {{L"1600X1200", L"410X300"}}, 410, 300},
        {"names that are no pair are skipped",
         {{L"1024x768x2", L"100x100"},
          {L"0x600", L"200x200"},
          {pairText(w, h) + L"x", L"300x300"},
          {pairText(w + 50, h), L"640x480"}},
         640,
         480},
        {"data that is no pair is skipped",
         {{pairText(w, h), L"0x296"}, {pairText(w, h), L"abc"}, {pairText(w + 7, h), L"320x240"}},
         320,
         240},
        // Further than the starting distance: never chosen.
        {"too far away", {{pairText(w + 100000, h), L"1x1"}}, 0, 0},
        // 10 characters plus the terminator are 22 bytes, more than the data buffer holds.
        {"data too long ends the search",
         {{pairText(w + 30, h), L"123x456"},
          {pairText(w + 20, h), L"1234x56789"},
          {pairText(w, h), L"111x111"}},
         123,
         456},
        {"data of 20 bytes fits", {{pairText(w, h), L"1234x5678"}}, 1234, 5678},
        // 20 characters do not fit the name buffer with their terminator; 19 do. (The first name
        // gets one zero more when it is written.)
        {"name too long ends the search",
         {{paddedPair(w, h, 19), L"1x1"}, {pairText(w, h), L"222x111"}},
         0,
         0},
        {"name of 19 characters fits", {{paddedPair(w, h, 19), L"555x444"}}, 555, 444},
        {"just near enough", {{pairText(w + 99999, h), L"7x7"}}, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeKey();
        writeKey(c.values);
        MeasureDisplay();
        if (c.widthMm == 0)
            expectReportedFactors();
        else
            expectFactors(c.widthMm, c.heightMm);
    }
}

// Entry 256 only ever turns light grey on a shallow display; a deeper one leaves it alone.
TEST_F(DisplaySizes, NeutralGreyFollowsTheScreenDepth) {
    const ColourRef before = GetColour(kNeutralGreyIndex);
    SetColour(kNeutralGreyIndex, 0x123456);
    MeasureDisplay();
    EXPECT_EQ(GetColour(kNeutralGreyIndex), screen.bits <= 16 ? kLowColourGrey : 0x123456u)
        << screen.bits << " bits per pixel";
    SetColour(kNeutralGreyIndex, before);
}

} // namespace
