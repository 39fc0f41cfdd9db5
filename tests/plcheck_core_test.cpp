// plcheck's windows.h-free part: how error-text lines are counted and named, the report's text
// and JSON forms, and the command line.
#include "check_report.h"
#include "command_line.h"
#include "error_text_lines.h"
#include "report_format.h"

#include <gtest/gtest.h>

namespace {

using namespace std::literals;

// One error-text file and what the summary must say about it. The file is a string_view so that
// its length, not a zero byte, ends it.
struct TextCase {
    const char* name;
    std::string_view file;
    std::size_t entries;
    // Line numbers counted from 1, in file order.
    std::vector<std::size_t> skipped;
};

// A skipped line does not claim its code: after the empty -111 the later -111 still counts as an
// entry, while a second -102 after a good one is skipped. The zero-byte case needs the sv suffix,
// since a plain literal would be cut at the zero.
const TextCase kTextCases[] = {
    {"Empty", "", 0, {}},
    {"CommentsNeedNoNumber", "; a comment with := inside\nplain words\n\n", 0, {}},
    {"EntriesWithBlanksSignsAndCrLf", "  -102 :=text\r\n+5:=five\r\n7 ignored :=seven", 3, {}},
    {"NumberWithoutMarker", "-107 no marker\n-102:=ok\n", 1, {1}},
    {"EmptyTextIsSkipped", "-111:=\r\n-111:=later text\n", 1, {1}},
    {"ALaterLineOfTheSameCodeIsSkipped", "-102:=first\n-102:=second\n", 1, {2}},
    {"ZeroByteEndsTheText", "-5:=\0x\n"sv, 0, {1}},
};

class ErrorTextLines : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorTextLines, CountEntriesAndNameSkippedLines) {
    const TextCase& c = GetParam();
    const plcheck::ErrorTextSummary summary = plcheck::summariseErrorTexts(c.file);
    EXPECT_EQ(summary.entries, c.entries);
    EXPECT_EQ(summary.skippedLines, c.skipped);
}

// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Files, ErrorTextLines, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportFormat, TextHasOneAsciiLinePerCheckWithAdviceOnlyWhereSomethingIsWrong) {
    plcheck::Report report;
    report.ok("area.size", "1024 bytes");
    report.warn("settings.protocol", "trace level 1: on", "Set it to 0.");
    // The two UTF-8 bytes of one character come out as two question marks: the text form replaces
    // bytes, not characters.
    report.fail("mutex", "held \xc3\xa4", "End the program.");
    EXPECT_EQ(plcheck::formatText(report),
              "ok    area.size         1024 bytes\n"
              "WARN  settings.protocol trace level 1: on -> Set it to 0.\n"
              "FAIL  mutex             held ?? -> End the program.\n");
    // One failure decides the exit code, whatever the ok and WARN checks beside it say.
    EXPECT_EQ(report.exitCode(), plcheck::ExitCode::kCheckFailed);
}

TEST(ReportFormat, JsonEscapesQuotesControlsAndNonAscii) {
    EXPECT_EQ(plcheck::jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(plcheck::jsonString("line\nnext\x01"), "\"line\\nnext\\u0001\"");
    EXPECT_EQ(plcheck::jsonString("\xc3\xa4"), "\"\\u00e4\"");
    // A character above U+FFFF needs a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
    // ten bits give d83d and lower ten de00.
    EXPECT_EQ(plcheck::jsonString("\xf0\x9f\x98\x80"), "\"\\ud83d\\ude00\"");
    // A byte that is not valid UTF-8 becomes U+FFFD, so the output stays legal JSON.
    EXPECT_EQ(plcheck::jsonString("\xff"), "\"\\ufffd\"");
    plcheck::Report report;
    report.ok("a", "b");
    EXPECT_EQ(plcheck::formatJson(report),
              "{\"result\":\"ok\",\"checks\":[\n  {\"clause\":\"a\",\"result\":\"ok\","
              "\"figure\":\"b\",\"advice\":\"\"}\n]}\n");
    EXPECT_EQ(report.exitCode(), plcheck::ExitCode::kNothingFailed);
}

TEST(CommandLine, ContractImpliesConnectAndItsOptionsNeedIt) {
    plcheck::CheckOptions options;
    // A null return means the command line was accepted; the refusals below return something else.
    EXPECT_EQ(plcheck::parseCommandLine({L"--contract", L"--allow-end"}, options), nullptr);
    EXPECT_TRUE(options.connect);
    EXPECT_TRUE(options.allowEnd);
    // The options still hold connect from the call above, so the refusal must come from this
    // call's arguments alone.
    EXPECT_NE(plcheck::parseCommandLine({L"--allow-end"}, options), nullptr);
    EXPECT_NE(plcheck::parseCommandLine({L"--contract", L"--control-pipe", L"x"}, options),
              nullptr);
    // The pipe has its full name here, unlike the bare x above, and the line is still refused with
    // --expect-notification added.
    EXPECT_NE(plcheck::parseCommandLine(
                  {L"--contract", L"--control-pipe", L"\\\\.\\pipe\\a", L"--expect-notification"},
                  options),
              nullptr);
    EXPECT_NE(plcheck::parseCommandLine({L"--bogus"}, options), nullptr);
}

} // namespace
