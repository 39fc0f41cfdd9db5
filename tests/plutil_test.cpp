// PLUtil end to end: the probe build of the utility as a process of its own, the reference server
// as the real service of the prefix (started, stopped and killed), the trace console's log, and
// real menu commands and keys; what the user and the server see is checked.
#include "plutil_harness.h"
#include "server_process.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace plutiltest;

namespace {

constexpr long kTopmostChecked = 1, kFontChecked = 2, kStartServiceGreyed = 4;

// Each test starts with the service registered and stopped and the language set to English.
class PLUtilTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stopService();
        ASSERT_TRUE(installService());
        ASSERT_EQ(serviceState(), static_cast<DWORD>(SERVICE_STOPPED));
        setLanguage(L"1033");
        ASSERT_TRUE(trace.ready());
    }
    void TearDown() override {
        setServiceEnabled(true);
        stopService();
        setLanguage(nullptr);
    }
    static std::string counted(const char* command) { return serviceControl(command); }

    TraceConsole trace;
};

bool waitForService(DWORD state, DWORD ms = 15000) {
    return pltest::waitUntil([&] { return serviceState() == state; }, ms, 50);
}

// Every thread of a process of the prefix held still for as long as the object lives: the service
// control manager, made to answer late.
class SuspendedProcess {
  public:
    explicit SuspendedProcess(const wchar_t* exeName) {
        const DWORD id = processIdOf(exeName);
        if (id == 0) return;
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return;
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more;
             more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != id) continue;
            plwin::UniqueHandle thread(
                OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
            if (thread && SuspendThread(thread.get()) != static_cast<DWORD>(-1))
                threads_.push_back(std::move(thread));
        }
        CloseHandle(snapshot);
    }
    ~SuspendedProcess() {
        for (const plwin::UniqueHandle& thread : threads_) ResumeThread(thread.get());
    }
    SuspendedProcess(const SuspendedProcess&) = delete;
    SuspendedProcess& operator=(const SuspendedProcess&) = delete;
    [[nodiscard]] bool suspended() const { return !threads_.empty(); }

  private:
    static DWORD processIdOf(const wchar_t* exeName) {
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return 0;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        DWORD id = 0;
        for (BOOL more = Process32FirstW(snapshot, &entry); more && id == 0;
             more = Process32NextW(snapshot, &entry)) {
            if (_wcsicmp(entry.szExeFile, exeName) == 0) id = entry.th32ProcessID;
        }
        CloseHandle(snapshot);
        return id;
    }
    std::vector<plwin::UniqueHandle> threads_;
};

// The state line's texts of one language, as the table gives them ("%d" a number, "%s" a time).
struct StateTexts {
    const wchar_t* language;
    const wchar_t* connected;
    const wchar_t* notConnected;
    const wchar_t* reconnecting;
    const wchar_t* stopped;
    const wchar_t* version;
    const wchar_t* refresh;
    const wchar_t* resultText; // "%s" the client library's text of the result
    const wchar_t* noService;  // "%s" the service's name
    // The shipped error texts of two codes: the server's 901 and the library's -102.
    const wchar_t* unknownCommand;
    const wchar_t* notReachable;
};

void PrintTo(const StateTexts& texts, std::ostream* out) {
    *out << std::string(texts.language, texts.language + wcslen(texts.language));
}

// A pattern for the text: its characters literally, "%d" and "%s" replaced by the fragments.
std::wstring textPattern(const wchar_t* text, const std::wstring& number = L"",
                         const std::wstring& time = L"") {
    static const std::wstring kSpecial = L"\\^$.|?*+()[]{}";
    std::wstring pattern;
    for (const wchar_t* p = text; *p; ++p) {
        if (p[0] == L'%' && (p[1] == L'd' || p[1] == L's')) {
            pattern += L"(" + (p[1] == L'd' ? number : time) + L")";
            ++p;
        } else {
            if (kSpecial.find(*p) != std::wstring::npos) pattern += L'\\';
            pattern += *p;
        }
    }
    return pattern;
}

// The parts as the status bar joins them.
std::wstring line(std::initializer_list<std::wstring> parts) {
    std::wstring joined;
    for (const std::wstring& part : parts) joined += (joined.empty() ? L"" : L" \\| ") + part;
    return joined;
}

// The refresh's part: its time and code, and the code's text as the client library gives it.
std::wstring refreshPattern(const StateTexts& t, const std::wstring& code, const std::wstring& time,
                            const wchar_t* codeText) {
    return textPattern(t.refresh, code, time) + L" " +
           textPattern(t.resultText, L"", textPattern(codeText));
}

int secondsOfDay() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
}

class PLUtilStateLine : public PLUtilTest, public ::testing::WithParamInterface<StateTexts> {};

// Other test programs of the prefix expect no registered service: it goes with this program.
class ServiceRemoval : public ::testing::Environment {
  public:
    void TearDown() override {
        setServiceEnabled(true);
        uninstallService();
    }
};
const auto* const kServiceRemoval = ::testing::AddGlobalTestEnvironment(new ServiceRemoval);

} // namespace

TEST_F(PLUtilTest, ServerDownAtStartThenF5ConnectsAndRefreshes) {
    uninstallService();
    Utility utility;
    ASSERT_TRUE(utility.waitForFrame());
    EXPECT_TRUE(trace.waitFor("PL_Init = -102"));
    EXPECT_EQ(utility.menuStates() & kStartServiceGreyed, kStartServiceGreyed)
        << "no service registered: start as service stays disabled";

    ASSERT_TRUE(installService());
    ASSERT_TRUE(startService());
    utility.pressF5();
    ASSERT_TRUE(trace.waitFor("PL_Init = 0"));
    EXPECT_TRUE(trace.waitFor("PL_SetDump = 0"));
    for (int i = 0; i < 100 && counted("count 4") != "OK 1"; ++i) Sleep(50);
    EXPECT_EQ(counted("count 4"), "OK 1") << "the server counts one refresh";
    EXPECT_EQ(utility.menuStates() & kStartServiceGreyed, kStartServiceGreyed)
        << "not registered when this run started: disabled for the whole run";
}

TEST_F(PLUtilTest, ReconnectsOnceAfterEachLossAndTheTimerStops) {
    ASSERT_TRUE(startService());
    Utility utility;
    ASSERT_TRUE(utility.waitForFrame());
    ASSERT_TRUE(trace.waitFor("PL_SetDump = 0"));
    EXPECT_EQ(utility.menuStates() & kStartServiceGreyed, kStartServiceGreyed)
        << "the service runs: disabled";
    // The server goes three times: the service stopped (twice) and a server process killed; the
    // service is disabled meanwhile, so that the library's own service start cannot bring it back
    // before the test does. The second time a console server comes back in its place, and that
    // one is killed the third time (the service manager would not see a killed service's end).
    pltest::ServerProcess console;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(setServiceEnabled(false));
        if (round == 3) {
            console.kill();
        } else {
            ASSERT_TRUE(stopService());
        }
        ASSERT_TRUE(trace.waitFor("PLUTIL: reconnect failed", round, 40000));
        ASSERT_EQ(trace.count("PLUTIL: reconnected successfully"), round - 1);
        if (round == 2) {
            ASSERT_TRUE(console.start());
        } else {
            ASSERT_TRUE(setServiceEnabled(true));
            ASSERT_TRUE(startService());
        }
        ASSERT_TRUE(trace.waitFor("PLUTIL: reconnected successfully", round));
        const int failed = trace.count("PLUTIL: reconnect failed");
        Sleep(4500); // two periods of the timer: it must have stopped
        EXPECT_EQ(trace.count("PLUTIL: reconnect failed"), failed);
        EXPECT_EQ(trace.count("PLUTIL: reconnected successfully"), round);
    }
    EXPECT_EQ(utility.close(), 0);
}

// The automatic reconnect starts nothing: a service that the administrator stops stays stopped
// although it is registered and enabled, and a console server that is started again, after
// another was killed, is connected to by the next tick of the reconnect timer.
TEST_F(PLUtilTest, AutomaticReconnectStartsNoServiceAndFindsAServerThatIsBack) {
    constexpr DWORD kTimerPeriodMs = 2000;
    constexpr DWORD kConnectAllowanceMs = 2000; // the handshake, on a loaded machine
    ASSERT_TRUE(startService());
    Utility utility;
    ASSERT_TRUE(utility.waitForFrame());
    ASSERT_TRUE(trace.waitFor("PL_SetDump = 0"));

    ASSERT_TRUE(stopService());
    ASSERT_TRUE(trace.waitFor("PLUTIL: reconnect failed", 1, 40000)) << trace.text();
    for (DWORD waited = 0; waited < 10000; waited += 100) {
        ASSERT_EQ(serviceState(), static_cast<DWORD>(SERVICE_STOPPED))
            << "started again " << waited << " ms after the loss was seen\n"
            << trace.text();
        Sleep(100);
    }

    pltest::ServerProcess console;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(console.start());
        const DWORD up = GetTickCount();
        ASSERT_TRUE(trace.waitFor("PLUTIL: reconnected successfully", round, 30000))
            << trace.text();
        EXPECT_LE(GetTickCount() - up, kTimerPeriodMs + kConnectAllowanceMs);
        const int failed = trace.count("PLUTIL: reconnect failed");
        console.kill();
        ASSERT_TRUE(trace.waitFor("PLUTIL: reconnect failed", failed + 1, 40000));
        Sleep(2 * kTimerPeriodMs); // more attempts against no server
        EXPECT_EQ(serviceState(), static_cast<DWORD>(SERVICE_STOPPED)) << trace.text();
    }
    EXPECT_EQ(utility.close(), 0);
}

// A service control manager that answers the question whether the service is registered only
// after the menu update stopped waiting for it: the answer counts when it comes. The server runs
// as a console process, so connecting does not need the manager.
TEST_F(PLUtilTest, StartAsServiceTakesALateAnswerOfTheServiceManager) {
    pltest::ServerProcess console;
    ASSERT_TRUE(console.start());
    auto manager = std::make_unique<SuspendedProcess>(L"services.exe");
    ASSERT_TRUE(manager->suspended());
    Utility utility;
    ASSERT_TRUE(utility.waitForFrame());
    ASSERT_TRUE(trace.waitFor("PL_SetDump = 0"));
    // The menu update waits for the answer within the question's time limit, then greys.
    EXPECT_EQ(utility.menuStates() & kStartServiceGreyed, kStartServiceGreyed);
    manager.reset();
    long states = -1;
    for (int i = 0; i < 100 && ((states = utility.menuStates()) & kStartServiceGreyed); ++i)
        Sleep(50);
    EXPECT_EQ(states & kStartServiceGreyed, 0) << "registered and stopped: enabled";
    EXPECT_EQ(utility.close(), 0);
}

TEST_F(PLUtilTest, StartAsServiceFollowsTheServiceAndKeysToggleTheWindowOptions) {
    ASSERT_TRUE(setServiceEnabled(false)); // the first connect must not start it
    Utility utility;
    ASSERT_TRUE(utility.waitForFrame());
    ASSERT_TRUE(trace.waitFor("PL_Init = -102"));
    EXPECT_EQ(utility.menuStates(), 0) << "registered and stopped: enabled, nothing checked";

    utility.typeChar(L't');
    for (int i = 0; i < 100 && !(GetWindowLongW(utility.frame(), GWL_EXSTYLE) & WS_EX_TOPMOST); ++i)
        Sleep(20);
    EXPECT_TRUE(GetWindowLongW(utility.frame(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(utility.menuStates() & kTopmostChecked, kTopmostChecked);
    utility.typeChar(L'f');
    utility.typeChar(L't');
    for (int i = 0; i < 100 && (GetWindowLongW(utility.frame(), GWL_EXSTYLE) & WS_EX_TOPMOST); ++i)
        Sleep(20);
    EXPECT_FALSE(GetWindowLongW(utility.frame(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(utility.menuStates() & (kTopmostChecked | kFontChecked), kFontChecked)
        << trace.text();
    utility.typeChar(L'f');
    for (int i = 0; i < 100 && (utility.menuStates() & kFontChecked); ++i) Sleep(20);
    EXPECT_EQ(utility.menuStates() & kFontChecked, 0);

    // Start as service with the service stopped: the end command finds no server, the service
    // starts, and the reconnect timer connects.
    ASSERT_TRUE(setServiceEnabled(true));
    utility.command(ID_START_SERVICE);
    ASSERT_TRUE(waitForService(SERVICE_RUNNING));
    ASSERT_TRUE(trace.waitFor("PLUTIL: reconnected successfully"));
    EXPECT_EQ(trace.count("Server stopped!"), 0);
    // Stop server while one runs: the server ends (so does the service), no message box.
    utility.command(ID_STOP_SERVER);
    EXPECT_TRUE(waitForService(SERVICE_STOPPED));
    EXPECT_EQ(utility.waitForDialog(L"PLUtil", 1000), nullptr);
    // It stays stopped: no reconnecting (which would start the service again) after the user's
    // own stop.
    Sleep(4500);
    EXPECT_EQ(serviceState(), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(trace.count("PLUTIL: reconnect failed"), 0);
    EXPECT_EQ(utility.close(), 0);
}

TEST_F(PLUtilTest, StopServerWithoutServerShowsTheMessage) {
    ASSERT_TRUE(setServiceEnabled(false));
    Utility utility;
    ASSERT_TRUE(utility.waitForFrame());
    ASSERT_TRUE(trace.waitFor("PL_Init = -102"));
    utility.command(ID_STOP_SERVER);
    HWND box = utility.waitForDialog(L"PLUtil");
    ASSERT_NE(box, nullptr) << "the message box of the stop command";
    bool found = false;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[128] = L"";
        GetWindowTextW(child, text, 128);
        found = found || std::wstring(text) == L"The server is not running.";
    }
    EXPECT_TRUE(found) << "the English text of NSVR";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(utility.close(), 0);
}

// The status bar tells the user the state as it changes, read from the bar's window: not
// connected; connected with the server's version and the last refresh's result and time;
// reconnecting with the count of failed attempts; connected again; stopped by the user's command.
TEST_P(PLUtilStateLine, StatusBarShowsTheConnectionTheVersionAndTheLastRefresh) {
    const StateTexts& t = GetParam();
    setLanguage(t.language);
    ASSERT_TRUE(setServiceEnabled(false)); // the first connect must not start it
    Utility utility;
    ASSERT_TRUE(utility.waitForFrame());
    std::wstring shown;
    EXPECT_TRUE(utility.waitForStatus(textPattern(t.notConnected), shown)) << shown;

    ASSERT_TRUE(setServiceEnabled(true));
    ASSERT_TRUE(startService());
    ASSERT_EQ(counted("version 4711").rfind("OK", 0), 0u);
    ASSERT_EQ(counted("result 4 901").rfind("OK", 0), 0u);
    const int before = secondsOfDay();
    utility.pressF5();
    const std::wstring time = L"(\\d\\d):(\\d\\d):(\\d\\d)";
    ASSERT_TRUE(
        utility.waitForStatus(line({textPattern(t.connected), textPattern(t.version, L"4711"),
                                    refreshPattern(t, L"901", time, t.unknownCommand)}),
                              shown))
        << shown;
    const int after = secondsOfDay();
    std::wsmatch clock;
    ASSERT_TRUE(std::regex_search(shown, clock, std::wregex(time)));
    const int at = std::stoi(clock[1]) * 3600 + std::stoi(clock[2]) * 60 + std::stoi(clock[3]);
    EXPECT_TRUE(before <= after ? at >= before && at <= after : at >= before || at <= after)
        << "the local time of the refresh: " << shown;
    // The refresh stays as it was through what follows.
    const std::wstring refreshed = refreshPattern(t, L"901", clock.str(), t.unknownCommand);

    ASSERT_TRUE(setServiceEnabled(false));
    ASSERT_TRUE(stopService());
    EXPECT_TRUE(utility.waitForStatus(
        line({textPattern(t.reconnecting, L"[2-9]|\\d\\d+"), refreshed}), shown, 40000))
        << shown;
    std::wsmatch attempts;
    ASSERT_TRUE(std::regex_search(shown, attempts, std::wregex(L"\\d+")));
    EXPECT_GE(trace.count("PLUTIL: reconnect failed"), std::stoi(attempts.str()));

    ASSERT_TRUE(setServiceEnabled(true));
    ASSERT_TRUE(startService());
    EXPECT_TRUE(utility.waitForStatus(
        line({textPattern(t.connected), textPattern(t.version, L"\\d+"), refreshed}), shown))
        << shown;

    utility.command(ID_STOP_SERVER);
    EXPECT_TRUE(utility.waitForStatus(line({textPattern(t.stopped), refreshed}), shown)) << shown;
    EXPECT_TRUE(waitForService(SERVICE_STOPPED));
    EXPECT_TRUE(std::regex_match(utility.statusText(),
                                 std::wregex(line({textPattern(t.stopped), refreshed}))))
        << "no reconnecting after the user's own stop";
    EXPECT_EQ(utility.close(), 0);
}

// No service registered at start: the line says so from the start on, and a refresh that finds
// no server tells the library's code with its text.
TEST_P(PLUtilStateLine, StatusBarTellsAMissingServiceAndTheTextOfARefreshsCode) {
    const StateTexts& t = GetParam();
    setLanguage(t.language);
    uninstallService();
    Utility utility;
    ASSERT_TRUE(utility.waitForFrame());
    const std::wstring missing = textPattern(t.noService, L"", L"Quennalux2");
    std::wstring shown;
    EXPECT_TRUE(utility.waitForStatus(line({textPattern(t.notConnected), missing}), shown))
        << shown;
    utility.pressF5();
    EXPECT_TRUE(utility.waitForStatus(
        line({textPattern(t.notConnected), missing,
              refreshPattern(t, L"-102", L"\\d\\d:\\d\\d:\\d\\d", t.notReachable)}),
        shown))
        << shown;
    EXPECT_EQ(utility.close(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PLUtilStateLine,
    ::testing::Values(StateTexts{L"1033", L"Connected", L"Not connected",
                                 L"Reconnecting, attempts: %d", L"Server stopped by the user",
                                 L"Server version %d", L"Last refresh %s: result %d", L"(%s)",
                                 L"Service %s not installed", L"Unknown command",
                                 L"Server not reachable"},
                      StateTexts{L"1031", L"Verbunden", L"Nicht verbunden",
                                 L"Verbindung wird wiederhergestellt, Versuche: %d",
                                 L"Server vom Benutzer beendet", L"Server-Version %d",
                                 L"Letzte Aktualisierung %s: Ergebnis %d", L"(%s)",
                                 L"Dienst %s nicht eingerichtet", L"Unbekanntes Kommando",
                                 L"Server nicht erreichbar"}));
