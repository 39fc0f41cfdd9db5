// The template application as programs meet it: real processes of a probe program, their
// windows, instance numbers, stored positions, exit codes, commands, command state, wheel and
// size routing, and the style word's double clicks.
#include "child_process.h"
#include "unique_handle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kCloseCommand = 9997;
// Lies under HKEY_CURRENT_USER and outlives a test run, so a test that depends on a stored
// position sets or deletes it first.
constexpr wchar_t kPositionKey[] = L"Software\\Torvane\\WPS";

// The process id keeps test programs running side by side apart, and the counter does the same for
// several probes within one of them.
std::wstring tempReportPath() {
    static int counter = 0;
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + L"skeleton_probe_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(++counter) + L".txt";
}

// The child with id 0xE900 tells the frame from other top-level windows of the same process.
bool hasView(HWND window) {
    return GetDlgItem(window, 0xE900) != nullptr;
}

// One running probe together with its report file. The constructor starts the process, tests drive
// it with window messages and read its answers from the report, and the destructor ends a process
// that is still running and deletes the file.
class Probe {
  public:
    Probe(const wchar_t* exe, const std::wstring& args, int show = -1) : report_(tempReportPath()) {
        // The probe only appends, so lines left by an earlier process with the same id would mix
        // with the new ones.
        DeleteFileW(report_.c_str());
        // "--report" goes first, so that options acting during parsing, such as "--ini-check",
        // already have a file to write to.
        std::wstring line =
            L"\"" + pltest::siblingPath(exe) + L"\" --report \"" + report_ + L"\" " + args;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // SW_HIDE is 0, so a negative value has to stand for "not given".
        if (show >= 0) {
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = static_cast<WORD>(show);
        }
        PROCESS_INFORMATION info{};
        // CreateProcessW may write into the command line, which is why it gets the string's own
        // buffer. If the start fails, process_ stays empty and the object tests false.
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &info)) {
            process_.reset(info.hProcess);
            CloseHandle(info.hThread);
            id_ = info.dwProcessId;
        }
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    ~Probe() {
        // A wait of 0 ms only asks whether the process still runs. After the kill a second wait
        // lets it really end, so that it no longer holds the report open when the file is deleted.
        if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.get(), 99);
            WaitForSingleObject(process_.get(), 5000);
        }
        DeleteFileW(report_.c_str());
    }

    explicit operator bool() const { return process_.valid(); }

    // Until the probe waits for input with nothing queued: what its start-up posted to itself is
    // then handled and cannot overtake a test's messages.
    void settle() const { WaitForInputIdle(process_.get(), 5000); }

    // Reads the file anew on each call, so lines added since the last call are seen; a file that
    // does not exist yet gives an empty list.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::ifstream in(std::string(report_.begin(), report_.end()));
        for (std::string l; std::getline(in, l);) result.push_back(l);
        return result;
    }

    // The first line that starts with prefix, waiting for it at most ms milliseconds.
    std::string waitFor(const std::string& prefix, DWORD ms = 15000) const {
        for (DWORD waited = 0; waited <= ms; waited += 20) {
            for (const std::string& l : lines()) {
                if (l.rfind(prefix, 0) == 0) return l;
            }
            // Serves as the pause between two looks at the file and also ends the loop early once
            // the probe has exited.
            if (WaitForSingleObject(process_.get(), 20) == WAIT_OBJECT_0) break;
        }
        // The probe may have written its last lines after the previous look and before its end, so
        // the file is read once more.
        for (const std::string& l : lines()) {
            if (l.rfind(prefix, 0) == 0) return l;
        }
        return "";
    }

    // Does not wait. Call it after waitExit, or after a sent message whose handler has already
    // written its lines.
    int count(const std::string& prefix) const {
        auto all = lines();
        return static_cast<int>(std::count_if(
            all.begin(), all.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    // Searches again on each call and gives null while the process has no window with a view.
    HWND frame() const { return pltest::findProcessWindow(id_, hasView); }
    HWND view() const { return GetDlgItem(frame(), 0xE900); }

    // Waits for the end; the exit code, or -1 when it did not end in time.
    long waitExit(DWORD ms = 15000) {
        if (WaitForSingleObject(process_.get(), ms) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        return static_cast<long>(code);
    }

    // The command is posted, so this call does not hang inside the probe's shutdown; the wait that
    // follows has a time limit and yields the exit code or -1.
    long close() {
        PostMessageW(frame(), WM_COMMAND, kCloseCommand, 0);
        return waitExit();
    }

  private:
    std::wstring report_;
    plwin::UniqueHandle process_;
    DWORD id_ = 0;
};

int instanceOf(const std::string& line) {
    int number = -1, first = -1;
    // Both numbers must be present: "instance 2 first 0" gives 2, while the empty line of a
    // timed-out waitFor gives -1.
    return sscanf(line.c_str(), "instance %d first %d", &number, &first) == 2 ? number : -1;
}

// A null text deletes the value. ASSERT_EQ needs a void function and leaves only this helper, not
// the test that called it.
void setStoredPosition(const wchar_t* name, const wchar_t* text) {
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPositionKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    plwin::UniqueRegKey key(raw);
    if (text) {
        // The size is in bytes and includes the terminator: "0 100 50 800 600" has 16 characters,
        // so 17 * 2 = 34 bytes.
        RegSetValueExW(raw, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    } else {
        RegDeleteValueW(raw, name);
    }
}

// A missing value and an empty one both come back as an empty string.
std::wstring storedPosition(const wchar_t* name) {
    wchar_t text[100] = L"";
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, kPositionKey, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS) {
        return L"";
    }
    return text;
}

constexpr wchar_t kProbe[] = L"skeleton_probe.exe";
constexpr wchar_t kPlainProbe[] = L"skeleton_probe_plain.exe";
constexpr wchar_t kProbePosition[] = L"WPS_SkeletonProbe_1";

} // namespace

TEST(Skeleton, RefusedPreInitialisationShowsNoWindowAndStillCleansUp) {
    Probe probe(kProbe, L"--preinit0");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe.waitExit(), 0);
    EXPECT_EQ(probe.count("preinit"), 1);
    EXPECT_EQ(probe.count("instance"), 0) << "the main routine never runs";
    EXPECT_EQ(probe.waitFor("exit"), "exit output=0 painted=0 sized=0");
}

TEST(Skeleton, InstanceNumbersAreTakenAndGivenBack) {
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 3; ++i) {
        probes.push_back(std::make_unique<Probe>(kProbe, L""));
        // Waiting for each number before the next start fixes the order, so the probes must get 1,
        // 2 and 3.
        EXPECT_EQ(instanceOf(probes.back()->waitFor("instance")), i + 1);
    }
    EXPECT_EQ(probes[0]->waitFor("instance"), "instance 1 first 1");
    EXPECT_EQ(probes[1]->waitFor("instance"), "instance 2 first 0");
    EXPECT_EQ(probes[1]->close(), 0);
    // Number 2 is free again while 1 and 3 are still held, so the new copy must fill the gap and
    // not take 4.
    Probe again(kProbe, L"");
    EXPECT_EQ(instanceOf(again.waitFor("instance")), 2);
    EXPECT_EQ(again.close(), 0);
    for (auto& p : probes) p->close();
}

TEST(Skeleton, CopiesStartedTogetherNeverShareANumber) {
    std::vector<std::unique_ptr<Probe>> probes;
    // All six are started before any report is read, so that their start-ups overlap.
    for (int i = 0; i < 6; ++i) probes.push_back(std::make_unique<Probe>(kProbe, L""));
    std::set<int> numbers;
    for (auto& p : probes) numbers.insert(instanceOf(p->waitFor("instance")));
    // A set drops duplicates, so a shared number would leave fewer than six elements, and a probe
    // that never reported would add -1.
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6}));
    for (auto& p : probes) p->close();
}

TEST(Skeleton, StoredPositionOpensMaximisedWithItsRestoreRectangle) {
    // The fields are state, left, top, width and height; state 1 opens the window maximised.
    setStoredPosition(kProbePosition, L"1 100 50 800 600");
    Probe probe(kProbe, L"");
    EXPECT_EQ(probe.waitFor("placement"), "placement zoomed 1 normal 100 50 800 600");
    EXPECT_EQ(probe.close(), 0);
    EXPECT_EQ(storedPosition(kProbePosition), L"1 100 50 800 600")
        << "never seen in the normal state: nothing written";
}

TEST(Skeleton, OffScreenPositionIsPulledOntoTheWorkArea) {
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    setStoredPosition(kProbePosition, L"0 5000 -300 800 600");
    Probe probe(kProbe, L"");
    char expected[100];
    // The left edge is pulled back to 80 pixels before the right end of the work area and the top
    // to its upper edge, with the size kept. With a work area ending at 1920, 5000 becomes 1840.
    snprintf(expected, sizeof expected, "placement zoomed 0 normal %ld %ld 800 600",
             work.right - 80, work.top);
    EXPECT_EQ(probe.waitFor("placement"), expected);
    EXPECT_EQ(probe.close(), 0);
}

TEST(Skeleton, ClosingWhileMinimisedStoresTheLastNormalRectangle) {
    setStoredPosition(kProbePosition, L"0 100 50 800 600");
    Probe probe(kProbe, L"");
    ASSERT_FALSE(probe.waitFor("ready").empty());
    // Moves the window while it is in the normal state, so the rectangle to be stored differs from
    // the one it started with.
    SetWindowPos(probe.frame(), nullptr, 120, 60, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(probe.frame(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(probe.frame()));
    EXPECT_EQ(probe.close(), 0);
    EXPECT_EQ(storedPosition(kProbePosition), L"0 120 60 700 500");
}

TEST(Skeleton, HiddenRunStoresNothing) {
    // Deleted first, so the empty string at the end proves that this run wrote nothing.
    setStoredPosition(kProbePosition, nullptr);
    Probe probe(kProbe, L"", SW_HIDE);
    ASSERT_FALSE(probe.waitFor("ready").empty());
    EXPECT_FALSE(IsWindowVisible(probe.frame()));
    EXPECT_EQ(probe.close(), 0);
    EXPECT_EQ(storedPosition(kProbePosition), L"");
}

TEST(Skeleton, CloseCommandsReachTheProgramAndItsResultIsTheExitCode) {
    // Three ways to close the window that must all reach ProgramCommand as the same code, with the
    // quit request already set.
    const struct {
        const char* how;
        UINT message;
        WPARAM wParam;
    } cases[] = {{"close box", WM_SYSCOMMAND, SC_CLOSE},
                 {"menu item", WM_COMMAND, kCloseCommand},
                 {"WM_CLOSE from outside", WM_CLOSE, 0}};
    for (const auto& c : cases) {
        Probe probe(kProbe, L"--exit 3");
        ASSERT_FALSE(probe.waitFor("ready").empty()) << c.how;
        PostMessageW(probe.frame(), c.message, c.wParam, 0);
        EXPECT_EQ(probe.waitExit(), 3) << c.how;
        EXPECT_EQ(probe.waitFor("command"), "command 3ec270d quit 1") << c.how;
        // Shows that the main routine came back from its wait and ran to its end.
        EXPECT_EQ(probe.count("main done"), 1) << c.how;
    }
}

TEST(Skeleton, CommandStateMarksAndDisablesMenuItems) {
    Probe probe(kProbe, L"");
    ASSERT_FALSE(probe.waitFor("ready").empty());
    // The message goes to the view, but the handler reads the frame's menu. SendMessageW returns
    // after the handler has run, so the lines are in the report by then.
    SendMessageW(probe.view(), WM_APP + 2, 0, 0);
    EXPECT_EQ(probe.waitFor("menu 100"), "menu 100 checked 1 grayed 0 radio 0");
    EXPECT_EQ(probe.waitFor("menu 101"), "menu 101 checked 0 grayed 1 radio 0");
    EXPECT_EQ(probe.waitFor("menu 102"), "menu 102 checked 1 grayed 0 radio 1");
    EXPECT_EQ(probe.waitFor("menu 9997"), "menu 9997 checked 0 grayed 0 radio 0");
    EXPECT_EQ(probe.close(), 0);
}

TEST(Skeleton, WheelScrollsWholeLinesAndAZeroWidthViewResetsTheRanges) {
    Probe probe(kProbe, L"");
    ASSERT_FALSE(probe.waitFor("ready").empty());
    HWND view = probe.view();
    // One wheel notch is 120, so 240 is two notches and gives two separate line scrolls on bar 1.
    SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(100, 100));
    EXPECT_EQ(probe.count("scroll 1 0 0"), 2);
    // The cast keeps the 16-bit pattern of the negative distance, which the receiver reads from
    // the high word as a signed number.
    SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-90)), MAKELPARAM(100, 100));
    SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(1, 1));
    EXPECT_EQ(probe.count("scroll 1 1 0"), 1) << "-90 scrolls nothing, -120 one line down";
    SendMessageW(view, WM_APP + 1, 0, 0);
    EXPECT_EQ(probe.waitFor("ranges"), "ranges h 0 100 v 0 100")
        << "the program set its ranges when the size changed";
    SetWindowPos(view, nullptr, 0, 0, 0, 200, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    SendMessageW(view, WM_APP + 1, 0, 0);
    // An earlier "ranges" line is already in the report and waitFor would return that one, so the
    // last line is compared.
    EXPECT_EQ(probe.lines().back(), "ranges h 0 0 v 0 0");
    EXPECT_EQ(probe.close(), 0);
}

TEST(Skeleton, DoubleClicksArriveAsSuchOnlyWhenTheStyleAsksForThem) {
    const struct {
        const wchar_t* exe;
        const char* expected;
    } cases[] = {{kProbe, "event 4"}, {kPlainProbe, "event 1"}};
    for (const auto& c : cases) {
        Probe probe(c.exe, L"");
        ASSERT_FALSE(probe.waitFor("ready").empty());
        PostMessageW(probe.view(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 20));
        EXPECT_EQ(probe.waitFor("event"), c.expected);
        EXPECT_EQ(probe.close(), 0);
    }
}

TEST(Skeleton, StatusTextsAndToolTipsComeFromTheProgram) {
    Probe probe(L"skeleton_probe_tools.exe", L"");
    ASSERT_FALSE(probe.waitFor("ready").empty());
    probe.settle(); // a late pointer event on the view would put the idle text back
    HWND frame = probe.frame();
    SendMessageW(frame, WM_MENUSELECT, MAKEWPARAM(100, MF_HILITE), 0);
    SendMessageW(frame, WM_APP + 3, 0, 0);
    EXPECT_EQ(probe.lines().back(), "status help 100 item 100");
    SendMessageW(frame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); // the menu closed
    SendMessageW(frame, WM_APP + 3, 0, 0);
    // With the menu closed the item falls back to 0, and the program is asked for the text of id
    // 0.
    EXPECT_EQ(probe.lines().back(), "status help 0 item 0");
    SendMessageW(frame, WM_APP + 4, 0, 0);
    EXPECT_EQ(probe.lines().back(), "toolbar count 3 ids 100 0 101 images 3 tip help 101");
    EXPECT_EQ(probe.close(), 0);
}

TEST(Skeleton, TheSystemsOwnStatusIdsAreRecordedButNotAskedOfTheProgram) {
    Probe probe(kProbe, L"");
    ASSERT_FALSE(probe.waitFor("ready").empty());
    probe.settle();
    HWND frame = probe.frame();
    // The rows share one probe and build on each other: an id that is not asked of the program
    // changes the item number but leaves "help 100" standing. 0xEF1E (61214) is the last such id
    // tested, and 0xEF1F (61215) gets a text of its own again.
    const struct {
        UINT id;
        const char* expected;
    } cases[] = {
        {100, "status help 100 item 100"},
        {0xE001, "status help 100 item 57345"}, // the idle text
        {0xEF00, "status help 100 item 61184"}, // the system commands' texts
        {0xEF1E, "status help 100 item 61214"},
        {0xEF1F, "status help 61215 item 61215"},
        {0xE002, "status help 57346 item 57346"},
    };
    for (const auto& c : cases) {
        SendMessageW(frame, WM_MENUSELECT, MAKEWPARAM(c.id, MF_HILITE), 0);
        SendMessageW(frame, WM_APP + 3, 0, 0);
        EXPECT_EQ(probe.lines().back(), c.expected);
    }
    EXPECT_EQ(probe.close(), 0);
}

TEST(Skeleton, IniPositionsLieBesideALibraryFileAndTabsReadAsBlanks) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir =
        std::wstring(temp) + L"skeleton_ini_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring ini = dir + L"\\zaviriv.ini";
    // Tabs separate the numbers here; the probe must still read state 0, left 5, top 6, width 300
    // and height 200.
    WritePrivateProfileStringW(L"position", L"WPS_SkeletonProbe_1", L"0\t5\t6\t300\t200",
                               ini.c_str());
    {
        // The folder is quoted because the temporary path may contain blanks.
        Probe probe(kProbe, L"--ini-check \"" + dir + L"\"");
        EXPECT_EQ(probe.waitExit(), 0);
        std::string iniNarrow(ini.begin(), ini.end());
        EXPECT_EQ(probe.waitFor("ini path"), "ini path " + iniNarrow);
        EXPECT_EQ(probe.waitFor("ini read"), "ini read 1 0 5 6 300 200");
    }
    // Read after the probe has exited, so this is the position it wrote over the one with tabs.
    wchar_t text[100] = L"";
    GetPrivateProfileStringW(L"position", L"WPS_SkeletonProbe_1", L"", text, 100, ini.c_str());
    EXPECT_STREQ(text, L"1 10 20 300 200");
    // RemoveDirectoryW removes only an empty folder, so the file has to go first.
    DeleteFileW(ini.c_str());
    RemoveDirectoryW(dir.c_str());
}
