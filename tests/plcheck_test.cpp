// plcheck.exe as a support engineer and a server's makers run it: the real program against the
// real reference server, as a console process and as the service of the prefix, healthy and told
// to misbehave. Each fault must be found by its own clause with nothing else failing.
#include "child_process.h"
#include "server_process.h"
#include "service_control.h"
#include "settings_views.h"
#include "unique_handle.h"

#include "pl_wire.h"
#include "reference_server.h"

#include <windows.h>

#include <dpapi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kPlcheckTimeoutMs = 60000;

// One output line cut at blanks: first word, second word, remainder. The remainder keeps the blank
// in front of it, so the tests search in it with find() instead of comparing it whole.
struct Line {
    std::string outcome;
    std::string clause;
    std::string rest;
};

struct CheckRun {
    // A value that differs from the 0, 1 and 2 the tests expect of plcheck, so a run that was
    // never filled in cannot pass for a finished one.
    long exitCode = -2;
    std::string output;
    std::vector<Line> lines;
    ULONGLONG elapsedMs = 0;

    // Gives the first line with this clause, or null when the program printed none, so a test has
    // to check for null before it reads the outcome. The pointer leads into lines and dies when
    // the CheckRun is destroyed or assigned anew, as run is in the account test.
    [[nodiscard]] const Line* find(const std::string& clause) const {
        for (const Line& line : lines)
            if (line.clause == clause) return &line;
        return nullptr;
    }
    // The clauses that failed, in order.
    [[nodiscard]] std::vector<std::string> failed() const {
        // Warnings do not count. A clause that failed twice is listed twice, so comparing with a
        // vector of one name also proves that it failed just once.
        std::vector<std::string> out;
        for (const Line& line : lines)
            if (line.outcome == "FAIL") out.push_back(line.clause);
        return out;
    }
};

// Runs plcheck to its end, then turns its text into Line records. Text that does not start with an
// outcome word stays in output alone, which is why the help test searches output.
CheckRun runPlcheck(const std::wstring& arguments) {
    CheckRun run;
    const ULONGLONG start = GetTickCount64();
    const pltest::SiblingRun sibling =
        pltest::runSiblingWithOutput(L"plcheck.exe", arguments, kPlcheckTimeoutMs);
    run.elapsedMs = GetTickCount64() - start;
    run.exitCode = sibling.exitCode;
    run.output = sibling.output;
    std::istringstream stream(sibling.output);
    std::string text;
    while (std::getline(stream, text)) {
        Line line;
        std::istringstream fields(text);
        // Extraction skips leading blanks and stops at the next one, so "FAIL mutex held" gives
        // FAIL and mutex, and getline below takes " held". With a single word on the line, clause
        // and rest stay empty.
        fields >> line.outcome >> line.clause;
        std::getline(fields, line.rest);
        if (line.outcome == "ok" || line.outcome == "WARN" || line.outcome == "FAIL")
            run.lines.push_back(line);
    }
    return run;
}

std::wstring binFolder() {
    std::wstring path = pltest::siblingPath(L"plcheck.exe");
    return path.substr(0, path.find_last_of(L'\\'));
}

// A string value of the server's settings key, put back as it was when the test ends.
class SettingsValue {
  public:
    // Remembers the value before a test changes it. Only a REG_SZ value that fits the buffer
    // counts as present; in other cases had_ stays false and the destructor removes the value.
    explicit SettingsValue(const wchar_t* name) : name_(name) {
        plwin::UniqueRegKey key;
        if (pltest::openThirtyTwoBitSettings(KEY_READ, key) != ERROR_SUCCESS) return;
        wchar_t value[300] = {};
        // One character is held back: 598 of the 600 bytes may be filled, so text stored without
        // its terminator still ends at a zero of the cleared buffer.
        DWORD size = sizeof value - sizeof(wchar_t);
        DWORD type = 0;
        if (RegQueryValueExW(key.get(), name_, nullptr, &type, reinterpret_cast<BYTE*>(value),
                             &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            had_ = true;
            old_ = value;
        }
    }
    ~SettingsValue() {
        if (had_)
            set(old_);
        else
            erase();
    }
    SettingsValue(const SettingsValue&) = delete;
    SettingsValue& operator=(const SettingsValue&) = delete;

    void set(const std::wstring& value) const {
        plwin::UniqueRegKey key;
        ASSERT_EQ(pltest::createThirtyTwoBitSettings(KEY_SET_VALUE, key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.get(), name_, 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    void erase() const {
        plwin::UniqueRegKey key;
        if (pltest::openThirtyTwoBitSettings(KEY_SET_VALUE, key) == ERROR_SUCCESS)
            RegDeleteValueW(key.get(), name_);
    }

  private:
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

// The user's language override, put back when the test ends.
class LanguageOverride {
  public:
    // Reads the old value first and writes the new one last; the other way round the override
    // itself would be saved as the user's setting. Objects may be nested: the German test saves
    // the fixture's 1033 and puts it back, and the fixture then restores the user's own value.
    explicit LanguageOverride(const wchar_t* id) {
        HKEY raw = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Torvane", 0, nullptr, 0,
                        KEY_READ | KEY_SET_VALUE, nullptr, &raw, nullptr);
        key_.reset(raw);
        wchar_t value[40] = {};
        DWORD size = sizeof value - sizeof(wchar_t);
        had_ = RegQueryValueExW(key_.get(), L"LanguageID", nullptr, nullptr,
                                reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
        old_ = value;
        write(id);
    }
    ~LanguageOverride() {
        if (had_)
            write(old_.c_str());
        else
            RegDeleteValueW(key_.get(), L"LanguageID");
    }
    LanguageOverride(const LanguageOverride&) = delete;
    LanguageOverride& operator=(const LanguageOverride&) = delete;

  private:
    void write(const wchar_t* id) {
        RegSetValueExW(key_.get(), L"LanguageID", 0, REG_SZ, reinterpret_cast<const BYTE*>(id),
                       static_cast<DWORD>((wcslen(id) + 1) * sizeof(wchar_t)));
    }
    plwin::UniqueRegKey key_;
    bool had_ = false;
    std::wstring old_;
};

// A service "Quennalux2" registered by hand with a program that does not exist, its path
// unquoted and with a blank in it, as a hand-made registration often has.
class BrokenService {
  public:
    // Needs the rights of an administrator; without them manager_ stays empty and registered() is
    // false. Creating also fails while a service of this name exists, so the fixture's
    // uninstallService must have run before. The service manager does not check that the program
    // exists.
    BrokenService() {
        manager_.reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        if (!manager_) return;
        service_.reset(CreateServiceW(
            manager_.get(), plwire::kServiceName, L"Quennalux2", SERVICE_ALL_ACCESS,
            SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
            L"C:\\no where\\PLServer.exe --service", nullptr, nullptr, nullptr, nullptr, nullptr));
    }
    // DeleteService marks the entry for removal; it goes away when the last handle to it closes,
    // and service_ closes its own right after this body.
    ~BrokenService() {
        if (service_) DeleteService(service_.get());
    }
    BrokenService(const BrokenService&) = delete;
    BrokenService& operator=(const BrokenService&) = delete;
    [[nodiscard]] bool registered() const noexcept { return service_.valid(); }

  private:
    plwin::UniqueServiceHandle manager_;
    plwin::UniqueServiceHandle service_;
};

// Writes the bytes as given, with no terminator or byte order mark, and returns the folder for use
// as the Local setting. An existing folder is fine and an older file is replaced, so repeated runs
// start from the same content. Folder and file stay behind.
std::wstring writeTextFolder(const char* content) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"plcheck-texts";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"\\PLORIN.TXT";
    // Opened with share mode 0, so nobody else can read the file until this handle closes on
    // return, before plcheck is started.
    plwin::UniqueFile out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(out.get(), content, static_cast<DWORD>(strlen(content)), &written, nullptr);
    return folder;
}

// The user's stored account, replaced for a test and put back as it was.
class StoredAccountValue {
  public:
    // Keeps type and raw bytes without looking into them, so a protected and a plain value are put
    // back alike. The key is created when missing and stays open for the restore.
    StoredAccountValue() {
        HKEY raw = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, plwire::kAccountKey, 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &raw, nullptr);
        key_.reset(raw);
        DWORD size = sizeof old_;
        had_ = RegQueryValueExW(key_.get(), plwire::kAccountValueName, nullptr, &oldType_, old_,
                                &size) == ERROR_SUCCESS;
        oldSize_ = size;
    }
    ~StoredAccountValue() {
        if (had_)
            RegSetValueExW(key_.get(), plwire::kAccountValueName, 0, oldType_, old_, oldSize_);
        else
            RegDeleteValueW(key_.get(), plwire::kAccountValueName);
    }
    StoredAccountValue(const StoredAccountValue&) = delete;
    StoredAccountValue& operator=(const StoredAccountValue&) = delete;

    void write(DWORD type, const void* bytes, DWORD size) const {
        ASSERT_EQ(RegSetValueExW(key_.get(), plwire::kAccountValueName, 0, type,
                                 static_cast<const BYTE*>(bytes), size),
                  ERROR_SUCCESS);
    }
    // name, digest, as the utility stores them: protected for this user.
    void writeProtected(const std::wstring& multiString) const {
        // The length comes from size(), not from a zero, because the text has zeros inside:
        // Zebulon, a zero, 64 digits and two zeros are 74 characters or 148 bytes. The structure
        // wants a pointer to non-const, though the call leaves the input unchanged.
        DATA_BLOB plain{static_cast<DWORD>(multiString.size() * sizeof(wchar_t)),
                        reinterpret_cast<BYTE*>(const_cast<wchar_t*>(multiString.data()))};
        DATA_BLOB sealed{};
        ASSERT_TRUE(CryptProtectData(&plain, nullptr, nullptr, nullptr, nullptr,
                                     CRYPTPROTECT_UI_FORBIDDEN, &sealed));
        write(REG_BINARY, sealed.pbData, sealed.cbData);
        // The platform allocated this buffer and the caller has to free it. A failed assertion in
        // write() returns to here, so it is freed then too.
        LocalFree(sealed.pbData);
    }

  private:
    plwin::UniqueRegKey key_;
    bool had_ = false;
    DWORD oldType_ = 0;
    BYTE old_[8192] = {};
    DWORD oldSize_ = 0;
};

// Members are built before SetUp and destroyed after the test in reverse order, so the settings
// are read before SetUp changes them and put back even when an assertion ends the test early.
class Plcheck : public ::testing::Test {
  protected:
    void SetUp() override {
        // The console cases run where no service is registered, so that the service's line is
        // a warning and the machine is otherwise healthy.
        pltest::uninstallService();
        local.set(binFolder());
        protocol.erase();
    }

    SettingsValue local{L"Local"};
    SettingsValue protocol{L"protocol"};
    LanguageOverride english{L"1033"};
};

TEST_F(Plcheck, AHealthyConsoleServerPassesTheCheckAndTheContract) {
    pltest::ServerProcess server;
    ASSERT_TRUE(server.start());

    const CheckRun plain = runPlcheck(L"");
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_TRUE(plain.failed().empty()) << plain.output;
    ASSERT_NE(plain.find("request.version"), nullptr) << plain.output;
    EXPECT_NE(plain.find("request.version")->rest.find("30104"), std::string::npos);
    EXPECT_EQ(plain.find("connect.handshake"), nullptr) << "no connection without --connect";

    const CheckRun contract = runPlcheck(L"--contract --control-pipe " + server.pipeName());
    EXPECT_EQ(contract.exitCode, 0) << contract.output;
    EXPECT_TRUE(contract.failed().empty()) << contract.output;
    // Looked up by name, since an empty failed() would also be true for clauses that were never
    // printed or gave a warning.
    for (const char* clause : {"connect.alive", "connect.released", "contract.numbers",
                               "contract.notification", "contract.relay.on"}) {
        ASSERT_NE(contract.find(clause), nullptr) << clause << "\n" << contract.output;
        EXPECT_EQ(contract.find(clause)->outcome, "ok") << contract.output;
    }
    // The check's connections are all gone again.
    EXPECT_EQ(server.clients(), "OK");
}

TEST_F(Plcheck, AHealthyServiceServerPassesTheCheckAndTheContract) {
    ASSERT_TRUE(pltest::installService());
    ASSERT_TRUE(pltest::startService());
    std::string ping;
    // A started service may need a moment before its control pipe answers; this gives it about ten
    // seconds (100 tries, 100 ms apart) and stops at the first OK.
    for (int attempt = 0; attempt < 100 && ping != "OK"; ++attempt) {
        ping = pltest::serviceControl("ping");
        if (ping != "OK") Sleep(100);
    }
    ASSERT_EQ(ping, "OK");

    const CheckRun run =
        runPlcheck(L"--contract --control-pipe " + std::wstring(plserver::kDefaultPipeName));
    // Removed before the result is judged, because the ASSERT below would leave the test at once
    // with the service still registered.
    pltest::stopService();
    pltest::uninstallService();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.failed().empty()) << run.output;
    ASSERT_NE(run.find("service"), nullptr);
    EXPECT_EQ(run.find("service")->outcome, "ok") << run.output;
    EXPECT_NE(run.find("service")->rest.find("running"), std::string::npos) << run.output;
    EXPECT_EQ(run.find("service.program")->outcome, "ok") << run.output;
}

TEST_F(Plcheck, WithoutServiceAndServerEveryLineSaysWhatIsMissingAndWhatToDo) {
    const CheckRun run = runPlcheck(L"--connect");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The limit is for the whole run with its eight failing clauses, so plcheck must not spend a
    // long wait on each object that is not there.
    EXPECT_LT(run.elapsedMs, 2000u) << run.output;
    for (const char* clause : {"service", "objects", "area.size", "area.serverUp", "events",
                               "mutex", "request.version", "connect.handshake"}) {
        const Line* line = run.find(clause);
        ASSERT_NE(line, nullptr) << clause << "\n" << run.output;
        EXPECT_EQ(line->outcome, "FAIL") << run.output;
    }
    for (const Line& line : run.lines) {
        if (line.outcome != "ok") {
            EXPECT_NE(line.rest.find(" -> "), std::string::npos) << "no advice: " << line.clause;
        }
    }
}

// One row of the fault table: how to start the server, how to upset it while it runs, how to call
// plcheck, and the one line that must show it.
struct FaultCase {
    const char* name;
    const wchar_t* serverArguments;
    const char* controlLine; // sent once the server runs; null for none
    const wchar_t* checkArguments;
    const char* clause;  // the one line that must not be ok
    const char* outcome; // what that line says
    const char* figure;  // a part of its figure
};

// In the first row the server starts with --level 2, plcheck connects, and connect.level must say
// FAIL with a 2 in its text. For the frozen counter, 600000 ms is ten minutes against the one
// minute a run may take.
const FaultCase kFaultCases[] = {
    {"LowInterfaceLevel", L"--level 2", nullptr, L"--connect", "connect.level", "FAIL", "2"},
    {"NoClientEvent", L"", "handshake-fault no-event", L"--connect", "connect.event", "FAIL",
     "missing"},
    {"NoNotificationArea", L"", "handshake-fault no-area", L"--connect", "connect.area", "FAIL",
     "missing"},
    {"FrozenAliveCounter", L"--alive-ms 600000", nullptr, L"--connect", "connect.alive", "FAIL",
     "did not move"},
    {"SilentServer", L"", "silent 11", L"--connect", "request.version", "FAIL", "no reply"},
    {"LateReply", L"", "delay 11 1500", L"--connect", "request.version", "FAIL", "answered after"},
    {"MutexHeld", L"", "hold 5000", L"--connect", "mutex", "FAIL", "held"},
    {"MutexAbandoned", L"", "abandon", L"--connect", "mutex", "FAIL", "abandoned"},
    {"SmallRequestArea", L"--allow-small-area-for-tests --area-size 400", nullptr, L"--connect",
     "area.size", "FAIL", "400 bytes"},
    {"ObjectsOnlyWithoutGlobal", L"--local-names", nullptr, L"--connect", "objects", "FAIL",
     "only without"},
    {"ClientNumbersReused", L"--reuse-client-numbers-for-tests", nullptr, L"--contract",
     "contract.numbers", "FAIL", "given again"},
};

class PlcheckFault : public Plcheck, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PlcheckFault, IsFoundByItsClauseAndNothingElseFails) {
    const FaultCase& fault = GetParam();
    pltest::ServerProcess server;
    ASSERT_TRUE(server.start(fault.serverArguments));
    if (fault.controlLine != nullptr) {
        // Compares two characters because a reply may carry more after OK, as "OK 2" does for
        // count.
        ASSERT_EQ(server.control(fault.controlLine).substr(0, 2), "OK");
    }

    const CheckRun run = runPlcheck(fault.checkArguments);
    const Line* line = run.find(fault.clause);
    ASSERT_NE(line, nullptr) << run.output;
    EXPECT_EQ(line->outcome, fault.outcome) << run.output;
    EXPECT_NE(line->rest.find(fault.figure), std::string::npos) << run.output;
    EXPECT_NE(line->rest.find(" -> "), std::string::npos) << "a failure says what to do";
    // Other lines may still warn, as the service line does here with none registered; what is
    // ruled out is a FAIL of another clause.
    for (const std::string& failed : run.failed()) EXPECT_EQ(failed, fault.clause) << run.output;
    EXPECT_EQ(run.exitCode, std::string(fault.outcome) == "FAIL" ? 1 : 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Server, PlcheckFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Faults of the machine rather than the server, each with a healthy console server running.
TEST_F(Plcheck, LocalPointingToAMissingFolderIsFoundBySettingsLocal) {
    pltest::ServerProcess server;
    ASSERT_TRUE(server.start());
    local.set(L"C:\\plcheck-no-such-folder");
    const CheckRun run = runPlcheck(L"");
    ASSERT_NE(run.find("settings.local"), nullptr) << run.output;
    EXPECT_EQ(run.failed(), std::vector<std::string>{"settings.local"}) << run.output;
    EXPECT_NE(run.find("settings.local")->rest.find("does not exist"), std::string::npos);
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(Plcheck, AnErrorTextFileWithBadLinesNamesThoseLines) {
    pltest::ServerProcess server;
    ASSERT_TRUE(server.start());
    local.set(writeTextFolder("; comment:=with a marker\r\n"
                              "-102:=Server not reachable\r\n"
                              "-107 no marker\r\n"
                              "-111:=\r\n"
                              "-102:=second text of a code\r\n"
                              "-234:=No reply\r\n"));
    const CheckRun run = runPlcheck(L"");
    EXPECT_EQ(run.failed(), std::vector<std::string>{"texts"}) << run.output;
    const Line* texts = run.find("texts");
    ASSERT_NE(texts, nullptr) << run.output;
    EXPECT_NE(texts->rest.find("PLORIN.TXT: 2 entries; lines the library skips: 3, 4, 5"),
              std::string::npos)
        << run.output;
}

TEST_F(Plcheck, AServiceWhoseProgramIsMissingIsFoundByServiceProgram) {
    pltest::ServerProcess server;
    ASSERT_TRUE(server.start());
    BrokenService service;
    ASSERT_TRUE(service.registered());
    const CheckRun run = runPlcheck(L"");
    EXPECT_EQ(run.failed(), std::vector<std::string>{"service.program"}) << run.output;
    ASSERT_NE(run.find("service.program"), nullptr) << run.output;
    EXPECT_NE(run.find("service.program")->rest.find("C:\\no where\\PLServer.exe does not exist"),
              std::string::npos)
        << run.output;
}

TEST_F(Plcheck, TheStoredAccountIsCountedNeverShown) {
    StoredAccountValue account;
    const std::wstring digest(64, L'a');
    account.writeProtected(std::wstring(L"Zebulon") + L'\0' + digest + L'\0' + L'\0');
    // No server runs in this test, so other clauses fail; that is why it looks at the account line
    // alone and not at the exit code.
    CheckRun run = runPlcheck(L"");
    ASSERT_NE(run.find("account"), nullptr) << run.output;
    EXPECT_EQ(run.find("account")->outcome, "ok") << run.output;
    EXPECT_NE(run.find("account")->rest.find("name of 7 characters, digest of 64 characters"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Zebulon"), std::string::npos);
    EXPECT_EQ(run.output.find("aaaaaaaa"), std::string::npos);

    const std::wstring plain = std::wstring(L"Zebulon") + L'\0' + digest + L'\0' + L'\0';
    account.write(REG_MULTI_SZ, plain.data(), static_cast<DWORD>(plain.size() * sizeof(wchar_t)));
    run = runPlcheck(L"");
    EXPECT_EQ(run.find("account")->outcome, "WARN") << run.output;
    EXPECT_EQ(run.output.find("Zebulon"), std::string::npos);

    // Bytes another user (or another machine) protected: this user cannot unprotect them.
    const BYTE foreign[] = {1, 0, 0, 0, 0xd0, 0x8c, 0x9d, 0xdf, 1, 21, 0xd1, 17, 0x8c, 0x7a};
    account.write(REG_BINARY, foreign, sizeof foreign);
    run = runPlcheck(L"");
    EXPECT_EQ(run.find("account")->outcome, "FAIL") << run.output;
    EXPECT_NE(run.find("account")->rest.find("cannot unprotect"), std::string::npos) << run.output;
}

TEST_F(Plcheck, TracingOnIsAWarning) {
    pltest::ServerProcess server;
    ASSERT_TRUE(server.start());
    protocol.set(L"1");
    const CheckRun run = runPlcheck(L"");
    ASSERT_NE(run.find("settings.protocol"), nullptr) << run.output;
    EXPECT_EQ(run.find("settings.protocol")->outcome, "WARN") << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(Plcheck, SpeaksGermanWhereTheUserDoes) {
    LanguageOverride german(L"1031");
    const CheckRun run = runPlcheck(L"");
    ASSERT_NE(run.find("service"), nullptr) << run.output;
    EXPECT_NE(run.find("service")->rest.find("nicht eingetragen"), std::string::npos) << run.output;
    EXPECT_NE(run.find("language")->rest.find("Deutsch"), std::string::npos) << run.output;
    // The loop variable is unsigned: a signed char above 0x7F would be negative and pass the
    // comparison. German words must therefore be written without umlaut characters.
    for (const unsigned char c : run.output) EXPECT_LT(c, 0x80) << "plain ASCII";
}

TEST_F(Plcheck, HelpListsTheChecksAndABadOptionCannotRun) {
    const CheckRun help = runPlcheck(L"--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* clause : {"service.program", "area.size", "mutex", "connect.alive",
                               "contract.numbers", "contract.end"})
        EXPECT_NE(help.output.find(clause), std::string::npos) << clause;
    // Exit code 2 stands for a call that cannot run, apart from the 1 for faults found.
    EXPECT_EQ(runPlcheck(L"--no-such-option").exitCode, 2);
    EXPECT_EQ(runPlcheck(L"--allow-end").exitCode, 2) << "--allow-end needs --contract";
}

// For a server without a control pipe the operator sends the notification: here the test does,
// to the lower of the two clients plcheck holds while it waits (the one it watches).
TEST_F(Plcheck, ExpectNotificationWaitsForOneTheOperatorSends) {
    pltest::ServerProcess server;
    ASSERT_TRUE(server.start());
    // Written by the thread and read here after join(); it is declared before the thread since the
    // lambda holds a reference to it.
    CheckRun run;
    std::thread check([&] { run = runPlcheck(L"--contract --expect-notification"); });
    // It waits once it has sent its second refresh (after --connect's), holding two clients.
    std::string clients;
    // About ten seconds at most, 200 tries 50 ms apart. Going on too early could send the
    // notification before plcheck waits for one or while it holds a single client.
    for (int attempt = 0; attempt < 200; ++attempt) {
        clients = server.clients();
        if (server.control("count 4") == "OK 2" &&
            std::count(clients.begin(), clients.end(), ' ') == 2)
            break;
        Sleep(50);
    }
    // From "OK 5 6" this keeps "5 6" and reads 5, giving "notify 5 3 9".
    std::istringstream numbers(clients.substr(clients.find(' ') + 1));
    unsigned long first = 0;
    numbers >> first;
    const std::string line = "notify " + std::to_string(first) + " 3 9";
    // EXPECT and not ASSERT: leaving the test before join() would destroy a thread object that is
    // still joinable, which ends the whole test program.
    EXPECT_EQ(server.control(line.c_str()), "OK") << clients;
    check.join();
    ASSERT_NE(run.find("contract.notification"), nullptr) << run.output;
    EXPECT_EQ(run.find("contract.notification")->outcome, "ok") << run.output;
    EXPECT_TRUE(run.failed().empty()) << run.output;
}

TEST_F(Plcheck, AllowEndEndsTheServerAndSeesTheAliveCounterStop) {
    pltest::ServerProcess server;
    ASSERT_TRUE(server.start());
    const CheckRun run = runPlcheck(L"--contract --allow-end --control-pipe " + server.pipeName());
    ASSERT_NE(run.find("contract.end"), nullptr) << run.output;
    EXPECT_EQ(run.find("contract.end")->outcome, "ok") << run.output;
    EXPECT_TRUE(run.failed().empty()) << run.output;
    // The server's process has to end too, within five seconds; a stopped alive counter alone
    // would not show that.
    EXPECT_TRUE(server.waitExit(5000));
}

} // namespace
