// The trace console: chunk joining on its own, and tracecon.exe as a sender sees it, through a
// real window, real SendMessageW calls and its log file.
#include "child_process.h"
#include "line_assembler.h"
#include "pl_trace_wire.h"
#include "unique_handle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A line as a sender puts it on the wire: the bytes, the terminator, then padding up to a whole
// chunk; the padding is deliberately not zero.
std::string chunked(const std::string& line) {
    std::string bytes = line + '\0';
    while (bytes.size() % plwire::kTraceChunkBytes != 0) bytes.push_back('\xCC');
    return bytes;
}

std::vector<std::string> assemble(const std::string& bytes) {
    tracecon::LineAssembler assembler;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at + plwire::kTraceChunkBytes <= bytes.size();
         at += plwire::kTraceChunkBytes) {
        assembler.feed(std::span<const char, plwire::kTraceChunkBytes>(bytes.data() + at,
                                                                       plwire::kTraceChunkBytes),
                       lines);
    }
    return lines;
}

TEST(LineAssembler, JoinsChunksIntoLines) {
    const std::string cut(plwire::kTraceMaxLineLength, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"seven characters fit one chunk", chunked("abcdefg"), {"abcdefg"}},
        {"eight characters take two chunks", chunked("abcdefgh"), {"abcdefgh"}},
        {"an empty line is one chunk", chunked(""), {""}},
        {"bytes after the terminator mean nothing",
         std::string("ab\0zzzzzcd\0\xFF\xFF\xFF\xFF\xFF", 16),
         {"ab", "cd"}},
        {"lines follow each other",
         chunked("one") + chunked("") + chunked("three"),
         {"one", "", "three"}},
        {"600 bytes without a terminator are cut at 511", std::string(600, 'x'), {cut}},
        {"the rest after a cut is the next line",
         chunked(std::string(600, 'x')),
         {cut, std::string(600 - plwire::kTraceMaxLineLength, 'x')}},
        {"a line of exactly 511 is not followed by an empty one",
         chunked(cut) + chunked("next"),
         {cut, "next"}},
        {"ANSI bytes pass unchanged", chunked("Gr\xFC\xDF"), {"Gr\xFC\xDF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(assemble(c.bytes), c.lines);
    }
}

TEST(LineAssembler, TakesTheMessageParametersLittleEndian) {
    tracecon::LineAssembler assembler;
    std::vector<std::string> lines;
    // The lowest byte of each word comes first, so 0x61 is the leading "a". The zero in the top
    // byte of the second word ends the line in the eighth byte of the chunk.
    assembler.feedWords(0x64636261, 0x00676665, lines); // "abcd", "efg\0"
    EXPECT_EQ(lines, std::vector<std::string>{"abcdefg"});
}

// A started console, ended by force if a test leaves it running.
class Console {
  public:
    explicit Console(const std::wstring& arguments) {
        pltest::Child child = pltest::startSibling(L"tracecon.exe", arguments);
        process_ = std::move(child.process);
        processId_ = child.id;
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console() {
        // A wait of zero only asks whether the process still runs, so one that has ended keeps its
        // own exit code. The forced code 99 differs from the 0 and 2 the tests expect.
        if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.get(), 99);
    }

    [[nodiscard]] bool started() const { return process_.valid(); }

    // Its window with the given title, looked for at most timeoutMs; another program's window of
    // the same title is passed over.
    HWND findWindow(const wchar_t* title, DWORD timeoutMs) const {
        // The loop tests the deadline after a scan, so the desktop is searched at least once even
        // with a timeout of 0. The 50 ms sleep can carry the search slightly past the deadline.
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        do {
            // Passing the previous hit as the second argument continues the search behind it.
            // Without that, a foreign window with the same title would be found again and again
            // and hide ours.
            for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, title); window != nullptr;
                 window = FindWindowExW(nullptr, window, nullptr, title)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == processId_) return window;
            }
            Sleep(50);
        } while (GetTickCount64() < deadline);
        return nullptr;
    }

    // Exit code, or STILL_ACTIVE when it did not end within timeoutMs.
    DWORD exitCode(DWORD timeoutMs) const {
        // The value stays as set here unless the wait reports that the process has ended.
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(process_.get(), &code);
        return code;
    }

  private:
    plwin::UniqueHandle process_;
    DWORD processId_ = 0;
};

// Exactly what a sending program does: one SendMessageW per chunk, low bytes first.
void sendLine(HWND window, const std::string& line) {
    const std::string bytes = chunked(line);
    for (std::size_t at = 0; at < bytes.size(); at += plwire::kTraceChunkBytes) {
        std::uint32_t words[2] = {0, 0};
        for (std::size_t i = 0; i < plwire::kTraceChunkBytes; ++i)
            words[i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]))
                            << (8 * (i % 4));
        SendMessageW(window, plwire::kTraceChunkMessage, words[0], static_cast<LPARAM>(words[1]));
    }
}

std::string readShared(const std::wstring& path) {
    // The console may still have the log open for writing. Without FILE_SHARE_WRITE this open
    // would then fail with a sharing violation.
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    // Failures come back as text, so they appear in the failed comparison of the caller.
    if (opened == INVALID_HANDLE_VALUE) return "<cannot open>";
    const plwin::UniqueHandle file(opened);
    // One read of at most 64 KB is made; a longer file would be cut there.
    std::string content(65536, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr))
        return "<cannot read>";
    content.resize(read);
    return content;
}

std::wstring ansiToWide(const std::string& line) {
    std::wstring text(line.size(), L'\0');
    // The argument is evaluated before the resize, so the conversion writes into the full-length
    // buffer and its result then trims the text. One wide character per input byte is enough room.
    text.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), text.data(),
                            static_cast<int>(text.size()))));
    return text;
}

TEST(TraceConsole, ShowsAndLogsWhatASenderSendsAndEndsOnClose) {
    wchar_t folder[MAX_PATH];
    wchar_t log[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameW(folder, L"trc", 0, log), 0u);

    Console console(L"--log \"" + std::wstring(log) + L"\"");
    ASSERT_TRUE(console.started()) << GetLastError();
    const HWND window = console.findWindow(plwire::kTraceConsoleTitle, 20000);
    ASSERT_NE(window, nullptr) << "no StdOut1 window within 20 s";
    EXPECT_NE(SendMessageW(window, plwire::kTraceReadyMessage, 0, 0), 0);

    const std::vector<std::string> lines = {"PL_Init: client 7", "exactly8", "",
                                            "Gr\xFC\xDF"
                                            "e",
                                            std::string(40, '-')};
    for (const std::string& line : lines) sendLine(window, line);

    std::string expected;
    for (const std::string& line : lines) expected += line + "\r\n";
    EXPECT_EQ(readShared(log), expected);

    const HWND list = FindWindowExW(window, nullptr, L"LISTBOX", nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(lines.size()));
    wchar_t shown[64] = {};
    ASSERT_LT(SendMessageW(list, LB_GETTEXTLEN, 3, 0), 64);
    SendMessageW(list, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(std::wstring(shown), ansiToWide(lines[3])) << "shown in the ANSI code page";

    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(console.exitCode(10000), 0u);
    DeleteFileW(log);
}

TEST(TraceConsole, RefusesABadCommandLineWithExitCode2) {
    // One case for each refusal: an unknown option, an option without its value, and a value that
    // is present but empty.
    for (const wchar_t* arguments : {L"--bogus", L"--log", L"--title \"\""}) {
        SCOPED_TRACE(testing::Message()
                     << "arguments: " << std::string(arguments, arguments + wcslen(arguments)));
        Console console(arguments);
        ASSERT_TRUE(console.started());
        EXPECT_EQ(console.exitCode(20000), 2u);
    }
}

} // namespace
