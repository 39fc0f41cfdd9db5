// Palette files on real files in a scratch folder: the line position decides the entry, only the
// low bytes count, malformed lines are skipped, the text forms the layer reads, the exact bytes of
// a saved file, and the data-file lookup through HomeDirectory. Every test puts back the colour
// table, HomeDirectory and the current directory, which are process-wide.
#include "data_files.h"
#include "file_layer.h"
#include "files_test_support.h"
#include "palette_file.h"

#include "colour_values.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using files_test::ScratchDir;
using Bytes = std::vector<std::uint8_t>;

// Taken before any test runs: the value the program starts with.
const std::wstring kInitialHomeDirectory = HomeDirectory;

enum class Form { kAnsi, kUtf16Le, kUtf16Be, kUtf8 };

// Lines are ASCII; each gets the line end of the form (LF for ANSI, CR LF otherwise).
Bytes encode(const std::vector<std::string>& lines, Form form) {
    Bytes out;
    if (form == Form::kUtf16Le) out = {0xFF, 0xFE};
    if (form == Form::kUtf16Be) out = {0xFE, 0xFF};
    if (form == Form::kUtf8) out = {0xEF, 0xBB, 0xBF};
    for (const std::string& line : lines) {
        const std::string text = line + (form == Form::kAnsi ? "\n" : "\r\n");
        for (char c : text) {
            const auto byte = static_cast<std::uint8_t>(c);
            if (form == Form::kUtf16Le)
                out.insert(out.end(), {byte, 0});
            else if (form == Form::kUtf16Be)
                out.insert(out.end(), {0, byte});
            else
                out.push_back(byte);
        }
    }
    return out;
}

std::string paletteLine(int index, int red, int green, int blue) {
    char line[64];
    std::snprintf(line, sizeof line, "COL %4d : %4d %4d %4d", index, red, green, blue);
    return line;
}

class PaletteFile : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < kColourCount; ++i) saved[i] = GetColour(i);
        std::wcscpy(savedHome, HomeDirectory);
        GetCurrentDirectoryW(MAX_PATH, savedCurrent);
    }
    void TearDown() override {
        SetCurrentDirectoryW(savedCurrent);
        std::wcscpy(HomeDirectory, savedHome);
        for (int i = kFixedColourCount; i < kColourCount; ++i) SetColour(i, saved[i]);
        EXPECT_EQ(fileOpenCount(), 0);
    }
    static void setHome(const std::wstring& directory) {
        ASSERT_LT(directory.size(), static_cast<std::size_t>(kHomeDirectoryChars));
        std::wcscpy(HomeDirectory, directory.c_str());
    }

    ScratchDir scratch{L"palette-test"};
    std::array<ColourRef, kColourCount> saved{};
    wchar_t savedHome[kHomeDirectoryChars] = {};
    wchar_t savedCurrent[MAX_PATH] = {};
};

TEST_F(PaletteFile, StartsWithTheCurrentDirectoryAsHome) {
    EXPECT_EQ(kInitialHomeDirectory, L".\\");
}

// One file, read in every text form: the line's position decides the entry, the index written in
// the line never does, and entries 0..15 stay as they are.
TEST_F(PaletteFile, LinePositionDecidesTheEntryInEveryTextForm) {
    std::vector<std::string> lines;
    lines.push_back(paletteLine(0, 255, 0, 0));
    for (int i = 1; i < 16; ++i) lines.push_back(paletteLine(i, 10, 20, 30));
    lines.push_back(paletteLine(0, 255, 0, 0));    // 16: red
    lines.push_back("COL   17 :    1    2");       // 17: three numbers only
    lines.push_back("garbage");                    // 18
    lines.push_back("COL 19 : 1 2 3");             // 19: spacing is free
    lines.push_back(paletteLine(20, 300, 10, 10)); // 20: red 300 keeps its low byte, 44
    lines.push_back("");                           // 21
    lines.push_back(paletteLine(22, -1, 256, 511));
    lines.push_back("col   23 :    1    1    1"); // 23: the keyword is case-sensitive
    constexpr ColourRef kUntouched = 0x5A5A5A;
    struct Expected {
        int index;
        ColourRef colour;
    };
    const Expected expected[] = {{16, 0x0000FF}, {17, kUntouched}, {18, kUntouched},
                                 {19, 0x030201}, {20, 0x0A0A2C},   {21, kUntouched},
                                 {22, 0xFF00FF}, {23, kUntouched}, {24, kUntouched}};

    for (Form form : {Form::kAnsi, Form::kUtf16Le, Form::kUtf16Be, Form::kUtf8}) {
        SCOPED_TRACE(static_cast<int>(form));
        const std::wstring path = scratch / L"forms.pal";
        files_test::writeBytes(path, encode(lines, form));
        for (int i = 16; i <= 24; ++i) SetColour(i, kUntouched);

        EXPECT_TRUE(paletteLoad(path.c_str(), 256));
        for (int i = 0; i < kFixedColourCount; ++i) EXPECT_EQ(GetColour(i), saved[i]) << i;
        EXPECT_EQ(GetColour(0), 0x000000u);
        for (const Expected& e : expected) EXPECT_EQ(GetColour(e.index), e.colour) << e.index;
    }
}

// The count ends the reading as a short file does; a line longer than 78 characters takes two
// positions, since its rest is read as the next line.
TEST_F(PaletteFile, CountAndLineLengthBoundTheReading) {
    std::vector<std::string> lines(16, "");
    lines.push_back(paletteLine(16, 1, 1, 1));
    lines.push_back(paletteLine(17, 2, 2, 2) + std::string(60, ' ') + "tail");
    lines.push_back(paletteLine(18, 3, 3, 3)); // read at position 19
    lines.push_back(paletteLine(19, 4, 4, 4)); // read at position 20
    const std::wstring path = scratch / L"bounds.pal";
    files_test::writeBytes(path, encode(lines, Form::kUtf16Le));

    struct Case {
        int count;
        std::array<ColourRef, 5> colours; // entries 16..20 afterwards
    };
    constexpr ColourRef kU = 0x5A5A5A;
    const Case cases[] = {
        {0, {kU, kU, kU, kU, kU}},
        {17, {0x010101, kU, kU, kU, kU}},
        {256, {0x010101, 0x020202, kU, 0x030303, 0x040404}},
    };
    for (const Case& c : cases) {
        for (int i = 16; i <= 20; ++i) SetColour(i, kU);
        EXPECT_TRUE(paletteLoad(path.c_str(), c.count)) << c.count;
        for (int i = 16; i <= 20; ++i)
            EXPECT_EQ(GetColour(i), c.colours[i - 16]) << "count " << c.count << " entry " << i;
    }
}

// Saving writes all entries, the fixed ones included, as UTF-16 LE with a byte-order mark and
// CR LF; loading that file gives entries 16..255 back exactly.
TEST_F(PaletteFile, SaveWritesTheDefaultTextFormAndLoadReproducesIt) {
    const auto pattern = [](int i) {
        return static_cast<ColourRef>((static_cast<std::uint32_t>(i) * 2654435761u) & 0xFFFFFF);
    };
    for (int i = kFixedColourCount; i < 256; ++i) SetColour(i, pattern(i));
    const std::wstring path = scratch / L"saved.pal";
    ASSERT_TRUE(paletteSave(path.c_str(), 256));

    Bytes expected = {0xFF, 0xFE};
    for (int i = 0; i < 256; ++i) {
        const ColourRef c = GetColour(i);
        const std::string line =
            paletteLine(i, static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                        static_cast<int>(c >> 16 & 0xFF)) +
            "\r\n";
        for (char ch : line) expected.insert(expected.end(), {static_cast<std::uint8_t>(ch), 0});
    }
    EXPECT_EQ(files_test::readBytes(path), expected);

    for (int i = kFixedColourCount; i < 256; ++i) SetColour(i, 0);
    ASSERT_TRUE(paletteLoad(path.c_str(), 256));
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(GetColour(i), i < kFixedColourCount ? saved[i] : pattern(i)) << i;
}

// From another current directory the standard file is found only through HomeDirectory; a file
// under the name as given wins over the one in the home directory.
TEST_F(PaletteFile, StandardFileIsFoundThroughHomeDirectory) {
    const std::wstring home = scratch / L"home\\";
    const std::wstring work = scratch / L"work\\";
    ASSERT_TRUE(CreateDirectoryW(home.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(work.c_str(), nullptr));
    std::vector<std::string> lines(16, "");
    lines.push_back(paletteLine(16, 0, 255, 0));
    files_test::writeBytes(home + L"torvane.pal", encode(lines, Form::kUtf16Le));
    ASSERT_TRUE(SetCurrentDirectoryW(work.c_str()));
    SetColour(16, 0x5A5A5A);

    setHome(L".\\");
    EXPECT_FALSE(paletteStartupLoad());
    EXPECT_EQ(GetColour(16), 0x5A5A5Au);

    setHome(home);
    EXPECT_TRUE(paletteStartupLoad());
    EXPECT_EQ(GetColour(16), 0x00FF00u);

    lines.back() = paletteLine(16, 0, 0, 255);
    files_test::writeBytes(work + L"torvane.pal", encode(lines, Form::kUtf16Le));
    EXPECT_TRUE(paletteWithStandardFile(paletteLoad));
    EXPECT_EQ(GetColour(16), 0xFF0000u);
}

// A missing file changes nothing, creates nothing and reports false; so does a home directory
// too long to compose a path with the name.
TEST_F(PaletteFile, MissingFileFailsQuietly) {
    const std::wstring missing = scratch / L"missing.pal";
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.path().c_str()));
    setHome(scratch.path());
    EXPECT_FALSE(paletteLoad(missing.c_str(), 256));
    EXPECT_FALSE(paletteLoad(L"missing.pal", 256));
    EXPECT_FALSE(files_test::exists(missing));

    setHome(std::wstring(600, L'a') + L"\\");
    FileHandle h = nullptr;
    EXPECT_FALSE(openDataFile(h, (std::wstring(60, L'b') + L".pal").c_str(), FO_TEXT));
    EXPECT_EQ(h, nullptr);
    for (int i = 0; i < kColourCount; ++i) EXPECT_EQ(GetColour(i), saved[i]) << i;
}

} // namespace
