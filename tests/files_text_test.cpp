// Text files under Wine: byte-order marks written and detected, every text form read and written
// with its carriage-return rules, lines, formatted output, push-back, the handle table and
// tab-expanded lines, and reading across the slot's read-ahead.
#include "file_layer.h"
#include "text_files.h"
#include "utf_convert.h"

#include "files_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using files_test::readBytes;
using files_test::ScratchDir;
using files_test::writeBytes;

namespace {

// TearDown runs before the members are destroyed. Handles left open by an ASSERT that ended a test
// early are thus closed while the scratch directory object still exists.
class TextFiles : public ::testing::Test {
  protected:
    void TearDown() override { fileCloseAll(); }
    ScratchDir dir{L"files_text"};
};

// Reads a file with no form flag, one unit at a time, until a negative value. A file that cannot
// be opened gives an empty list, just as an empty file does.
std::vector<int> readAllUnits(const std::wstring& path) {
    std::vector<int> units;
    FileHandle h = nullptr;
    if (!fileOpen(h, path.c_str(), FO_READ | FO_TEXT)) return units;
    for (int c; (c = readTextChar(h)) >= 0;) units.push_back(c);
    fileClose(h);
    return units;
}

TEST_F(TextFiles, NewFilesGetTheirMark) {
    struct Case {
        const char* what;
        unsigned flags;
        const wchar_t* text;
        Bytes bytes;
    };
    // With no form flag the file becomes UTF-16, low byte first. ANSI and OEM files get no mark,
    // and each line feed is written as CR LF. In UTF-8 an unpaired surrogate becomes EF BF BD. A
    // high one at the end of the text can be judged no earlier than the close, because its partner
    // might come with the next write.
    const Case cases[] = {
        {"default UTF-16", 0, L"\n", {0xFF, 0xFE, 0x0D, 0x00, 0x0A, 0x00}},
        {"UTF-16", FO_UTF16, L"A", {0xFF, 0xFE, 0x41, 0x00}},
        {"ANSI", FO_ANSI, L"a\n", {'a', 0x0D, 0x0A}},
        {"OEM", FO_OEM, L"a", {'a'}},
        {"UTF-8 by safe save", FO_SAFE_SAVE, L"\xE4\n", {0xEF, 0xBB, 0xBF, 0xC3, 0xA4, 0x0D, 0x0A}},
        {"UTF-8 pair", FO_SAFE_SAVE, L"\xD83D\xDE00", {0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}},
        {"UTF-8 unpaired",
         FO_SAFE_SAVE,
         L"\xD83Dx\xDE00",
         {0xEF, 0xBB, 0xBF, 0xEF, 0xBF, 0xBD, 'x', 0xEF, 0xBF, 0xBD}},
        {"UTF-8 high at close", FO_SAFE_SAVE, L"\xD83D", {0xEF, 0xBB, 0xBF, 0xEF, 0xBF, 0xBD}},
    };
    for (const Case& c : cases) {
        const std::wstring path = dir / L"new.txt";
        // All cases share one name, so the old file is removed to make each case start with a new
        // file and a new mark.
        DeleteFileW(path.c_str());
        FileHandle h = nullptr;
        ASSERT_TRUE(fileOpen(h, path.c_str(), FO_WRITE | FO_TEXT | c.flags)) << c.what;
        // The result counts characters of the text, not bytes: for "a\n" it is 2 although three
        // bytes reach the file.
        EXPECT_EQ(writeText(h, c.text), static_cast<int>(std::wcslen(c.text))) << c.what;
        ASSERT_TRUE(fileClose(h)) << c.what;
        EXPECT_EQ(readBytes(path), c.bytes) << c.what;
    }
}

TEST_F(TextFiles, MarksAreDetectedAndNeverDelivered) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<int> units;
    };
    // The mark picks the decoder and is not delivered; in UTF-16 a later mark is dropped as well.
    // Without a mark the bytes are read as 8-bit text, so a lone E4 stays E4. A character or unit
    // cut off by the end of the file is left out.
    const Case cases[] = {
        {"UTF-8", {0xEF, 0xBB, 0xBF, 0xC3, 0xA4}, {0xE4}},
        {"UTF-8 stray byte", {0xEF, 0xBB, 0xBF, 0x80, 0x41}, {0xFFFD, 0x41}},
        {"UTF-8 four bytes",
         {0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80, 'x'},
         {0xD83D, 0xDE00, 'x'}},
        {"UTF-8 overlong", {0xEF, 0xBB, 0xBF, 0xC0, 0xAF, 'x'}, {0xFFFD, 'x'}},
        {"UTF-8 surrogate", {0xEF, 0xBB, 0xBF, 0xED, 0xA0, 0x80}, {0xFFFD}},
        {"UTF-8 end inside", {0xEF, 0xBB, 0xBF, 'a', 0xE2, 0x82}, {'a'}},
        {"UTF-8 carriage return", {0xEF, 0xBB, 0xBF, 'a', 0x0D, 0x0A}, {'a', 0x0A}},
        {"UTF-16 LE", {0xFF, 0xFE, 0x41, 0x00, 0x0D, 0x00, 0x0A, 0x00}, {0x41, 0x0A}},
        {"UTF-16 BE", {0xFE, 0xFF, 0x00, 0x41, 0xFE, 0xFF, 0x20, 0xAC}, {0x41, 0x20AC}},
        {"UTF-16 odd end", {0xFF, 0xFE, 0x41, 0x00, 0x42}, {0x41}},
        {"8-bit", {'a', 'b', 0x0D, 0x0A}, {'a', 'b', 0x0A}},
        {"8-bit one byte", {'x'}, {'x'}},
        {"8-bit ANSI letter", {0xE4}, {0xE4}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        const std::wstring path = dir / L"in.txt";
        writeBytes(path, c.bytes);
        EXPECT_EQ(readAllUnits(path), c.units) << c.what;
    }
}

// The units the reader must give for bytes behind a mark, decoded one character at a time.
std::vector<int> expectedUnits(const Bytes& bytes, std::size_t markLength) {
    std::vector<int> units;
    // Three bytes is the length of the UTF-8 mark; the UTF-16 marks have two.
    if (markLength == 3) {
        MemoryByteSource in{bytes.data() + 3, bytes.data() + bytes.size()};
        for (std::int32_t cp; (cp = decodeUtf8(in)) >= 0;) {
            if (cp == 13) continue;
            if (cp > 0xFFFF) {
                // The surrogates are computed by hand: 0x1F600 less 0x10000 is 0xF600, whose upper
                // part 0x3D gives D83D and whose low ten bits 0x200 give DE00.
                units.push_back(0xD800 + ((cp - 0x10000) >> 10));
                units.push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                units.push_back(cp);
            }
        }
        return units;
    }
    const bool big = bytes[0] == 0xFE;
    // The bound asks for two bytes, so an odd byte at the end is ignored.
    for (std::size_t i = markLength; i + 1 < bytes.size(); i += 2) {
        // For the bytes 20 AC the big form gives 0x20AC and the little form 0xAC20.
        const int unit = big ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
        if (unit != 13 && unit != 0xFEFF) units.push_back(unit);
    }
    return units;
}

TEST_F(TextFiles, CharactersAndLinesAcrossTheReadAhead) {
    // Each piece is put so that every one of its byte boundaries falls on the end of the first
    // read-ahead (the buffer is filled from the file's start). No piece decodes to a NUL at any
    // alignment: a line cannot tell a NUL unit from its end.
    struct Case {
        const char* what;
        Bytes mark;
        Bytes piece;
    };
    const Case cases[] = {
        {"UTF-8 two bytes", {0xEF, 0xBB, 0xBF}, {0xC3, 0xA4, '\n'}},
        {"UTF-8 three bytes", {0xEF, 0xBB, 0xBF}, {0xE2, 0x82, 0xAC}},
        {"UTF-8 pair", {0xEF, 0xBB, 0xBF}, {'a', 0xF0, 0x9F, 0x98, 0x80, 'b'}},
        {"UTF-8 CR LF", {0xEF, 0xBB, 0xBF}, {'a', 0x0D, 0x0A, 'b'}},
        {"UTF-8 broken", {0xEF, 0xBB, 0xBF}, {0xE2, 0x82, 'A', 0x0A}},
        {"UTF-8 stray", {0xEF, 0xBB, 0xBF}, {0xBF, 0xF0, 0x9F, '\n'}},
        {"UTF-16 LE CR LF", {0xFF, 0xFE}, {'a', 0, 0x0D, 0, 0x0A, 0, 0xFF, 0xFE, 'b', 0}},
        {"UTF-16 BE pair", {0xFE, 0xFF}, {0xD8, 0x3D, 0xDE, 0x01, 0x00, 0x0A}},
    };
    const std::wstring path = dir / L"edge.txt";
    for (const Case& c : cases) {
        // The cut is the number of piece bytes that lie before the boundary. Zero puts the piece
        // wholly behind it, the full size wholly in front.
        for (std::size_t cut = 0; cut <= c.piece.size(); ++cut) {
            // Plain lines up to the piece, then the piece across the end of the read-ahead.
            Bytes bytes = c.mark;
            const std::size_t unit = c.mark.size() == 3 ? 1 : 2;
            const std::size_t start = static_cast<std::size_t>(kBufferSize) - cut;
            for (std::size_t i = 0; bytes.size() < start; ++i) {
                // Sixty letters and a line feed repeat, which makes lines longer than the small
                // sizes read below and shorter than 511, so both split and whole lines occur.
                const std::uint8_t b =
                    (i % 61 == 60) ? '\n' : static_cast<std::uint8_t>('a' + i % 26);
                bytes.push_back(b);
                // The zero follows the letter whatever the mark says. In a big-endian file the
                // filler is therefore read as units like 0x6100, and its 0A 00 is no line feed.
                if (unit == 2) bytes.push_back(0);
            }
            // Two bytes per round can overshoot an odd start by one. Cutting back to the exact
            // start leaves half a unit, so for odd cuts the piece is read shifted by one byte.
            bytes.resize(start);
            bytes.insert(bytes.end(), c.piece.begin(), c.piece.end());
            writeBytes(path, bytes);
            const std::vector<int> expected = expectedUnits(bytes, c.mark.size());
            const std::string what = std::string(c.what) + ", cut " + std::to_string(cut);
            EXPECT_EQ(readAllUnits(path), expected) << what;
            for (int n : {1, 2, 7, 511}) {
                FileHandle h = nullptr;
                ASSERT_TRUE(fileOpen(h, path.c_str(), FO_READ | FO_TEXT)) << what;
                std::vector<int> joined;
                // A line of up to n units needs one more slot for its terminator.
                std::vector<wchar_t> line(static_cast<std::size_t>(n) + 1);
                bool shortLine = false;
                while (readTextLine(h, line.data(), n)) {
                    const std::size_t length = std::wcslen(line.data());
                    // Only a line ended by a line feed, or the file's last, may be shorter than n.
                    EXPECT_FALSE(shortLine) << what << ", n " << n;
                    // Set after the check, because a short line without a line feed is wrong as
                    // soon as another line follows it. Looking at the last unit relies on a line
                    // that was read having at least one.
                    shortLine = length < static_cast<std::size_t>(n) && line[length - 1] != L'\n';
                    for (std::size_t i = 0; i < length; ++i)
                        joined.push_back(static_cast<std::uint16_t>(line[i]));
                }
                fileClose(h);
                EXPECT_EQ(joined, expected) << what << ", n " << n;
            }
        }
    }
}

TEST_F(TextFiles, AppendingKeepsTheFilesForm) {
    struct Case {
        const char* what;
        Bytes before;
        Bytes after;
    };
    // No form flag is given when appending, so the existing mark must decide: B becomes 00 42, 42
    // or 42 00. A second mark must not be written.
    const Case cases[] = {
        {"UTF-16 BE", {0xFE, 0xFF, 0x00, 0x41}, {0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}},
        {"UTF-8", {0xEF, 0xBB, 0xBF, 'A'}, {0xEF, 0xBB, 0xBF, 'A', 'B'}},
        {"UTF-16 LE", {0xFF, 0xFE, 0x41, 0x00}, {0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}},
    };
    for (const Case& c : cases) {
        const std::wstring path = dir / L"append.txt";
        writeBytes(path, c.before);
        FileHandle h = nullptr;
        ASSERT_TRUE(fileOpen(h, path.c_str(), FO_APPEND | FO_TEXT)) << c.what;
        EXPECT_EQ(writeTextChar(h, L'B'), L'B');
        ASSERT_TRUE(fileClose(h));
        EXPECT_EQ(readBytes(path), c.after) << c.what;
    }
}

TEST_F(TextFiles, LinesRoundTripInEveryForm) {
    // The letter e is written as \x65 because a plain e is a hex digit and would be read as part
    // of \xDF.
    const std::vector<std::wstring> lines = {L"first line\n", L"Gr\xFC\xDF\x65 \x20AC\n",
                                             L"\xD83D\xDE00 wide\n", L"last without end"};
    // ANSI cannot hold the wide characters, so for that form the later lines are replaced by
    // formatted ASCII ones.
    for (unsigned form : {unsigned(FO_UTF16), unsigned(FO_SAFE_SAVE), unsigned(FO_ANSI)}) {
        const std::wstring path = dir / L"lines.txt";
        DeleteFileW(path.c_str());
        FileHandle h = nullptr;
        ASSERT_TRUE(fileOpen(h, path.c_str(), FO_WRITE | FO_TEXT | form));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (form == FO_ANSI && i > 0)
                EXPECT_EQ(printText(h, L"line %d\n", int(i)), 7);
            else
                EXPECT_GT(writeText(h, lines[i].c_str()), 0);
        }
        ASSERT_TRUE(fileClose(h));
        // Opened without the form, so reading depends on the mark, or for ANSI on its absence.
        ASSERT_TRUE(fileOpen(h, path.c_str(), FO_READ | FO_TEXT));
        wchar_t buffer[64];
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_NE(readTextLine(h, buffer, 63), nullptr) << form;
            const std::wstring expected =
                (form == FO_ANSI && i > 0) ? L"line " + std::to_wstring(i) + L"\n" : lines[i];
            EXPECT_EQ(std::wstring(buffer), expected) << form;
        }
        EXPECT_EQ(readTextLine(h, buffer, 63), nullptr);
        ASSERT_TRUE(fileClose(h));
    }
}

TEST_F(TextFiles, BoundedLinesAndFormattedOutput) {
    const std::wstring path = dir / L"long.txt";
    FileHandle h = nullptr;
    ASSERT_TRUE(fileOpen(h, path.c_str(), FO_WRITE | FO_TEXT | FO_ANSI));
    const std::wstring longText(3000, L'x');
    EXPECT_EQ(printText(h, L"%ls", longText.c_str()), kPrintTextChars - 1); // cut, not overrun
    ASSERT_TRUE(fileClose(h));
    // One byte per character and no mark, so the file size equals the count returned above.
    EXPECT_EQ(readBytes(path).size(), std::size_t(kPrintTextChars - 1));

    ASSERT_TRUE(fileOpen(h, path.c_str(), FO_READ | FO_TEXT));
    wchar_t small[5];
    ASSERT_NE(readTextLine(h, small, 4), nullptr);
    EXPECT_STREQ(small, L"xxxx");
    // Pushed-back bytes return in reverse order, a before b, and then the file goes on with x. Two
    // fit; the third is refused and must not disturb them.
    EXPECT_TRUE(pushBackByte(h, 'b'));
    EXPECT_TRUE(pushBackByte(h, 'a'));
    EXPECT_FALSE(pushBackByte(h, 'z'));
    EXPECT_EQ(readTextChar(h), 'a');
    EXPECT_EQ(readTextChar(h), 'b');
    EXPECT_EQ(readTextChar(h), 'x');
    ASSERT_TRUE(fileClose(h));
}

TEST_F(TextFiles, ExpandedLinesThroughTheHandleTable) {
    struct Case {
        const char* what;
        Bytes bytes;
        int n;
        std::vector<std::wstring> lines; // every line that reads as true, in order
    };
    // Tab stops are four columns apart: after a the tab adds three blanks, at the start of a line
    // four. At a limit of 3, ab leaves room for one blank. The rest of a line that is too long is
    // skipped, so abcdef gives abcd and the next read starts at g. Empty lines count as read.
    // UTF-16 is delivered in units, while UTF-8 is delivered byte by byte.
    const Case cases[] = {
        {"tab", {'a', '\t', 'b', '\n'}, 40, {L"a   b"}},
        {"leading tab", {'\t', 'x', '\r', '\n', 'y'}, 40, {L"    x", L"y"}},
        {"tab at the limit", {'a', 'b', '\t', 'c'}, 3, {L"ab "}},
        {"cut", {'a', 'b', 'c', 'd', 'e', 'f', '\n', 'g'}, 4, {L"abcd", L"g"}},
        {"empty line", {'\n', '\n'}, 4, {L"", L""}},
        {"UTF-16 BE units", {0xFE, 0xFF, 0x00, 'a', 0x00, '\t', 0x20, 0xAC}, 40, {L"a   \x20AC"}},
        {"UTF-8 bytes", {0xEF, 0xBB, 0xBF, 0xC3, 0xA4}, 40, {L"\xC3\xA4"}},
    };
    for (const Case& c : cases) {
        const std::wstring path = dir / L"opts.txt";
        writeBytes(path, c.bytes);
        // The table hands out the address of its entry, not the handle itself. The entry can
        // therefore still be looked at after closing, when it must be null.
        FileHandle* entry = openHandle(path.c_str(), FO_READ | FO_TEXT);
        ASSERT_NE(entry, nullptr) << c.what;
        std::vector<std::wstring> got;
        // Forty characters, the largest limit used above, and the terminator.
        wchar_t buffer[41];
        while (readExpandedLine(*entry, buffer, c.n)) got.push_back(buffer);
        EXPECT_EQ(got, c.lines) << c.what;
        EXPECT_TRUE(closeHandle(entry));
        EXPECT_EQ(*entry, nullptr);
    }
}

} // namespace
