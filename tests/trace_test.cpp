// Trace lines to a console window: chunking, the ready query, the trace switch and its registry
// value, and lines of several threads at once, against a real top-level window titled "StdOut1".
#include "client_state.h"
#include "machine_settings.h"
#include "pl_trace_wire.h"
#include "pl_wire.h"
#include "trace.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A console window of the test's own, run on a thread of its own so that senders on any thread
// reach it through real cross-thread messages.
class TestConsole {
  public:
    // Returns only when the window exists, so a test cannot send before there is something to
    // find. The wait is about 5 s (1000 * 5 ms) and ends early when creation fails.
    explicit TestConsole(bool ready) : ready_(ready) {
        thread_ = std::thread([this] { run(); });
        for (int i = 0; i < 1000 && window_ == nullptr && !failed_; ++i) Sleep(5);
        EXPECT_NE(window_.load(), nullptr) << "no console window (is there a display?)";
    }
    ~TestConsole() {
        // A window can be destroyed only by its own thread, so the close is posted. It leads to
        // WM_DESTROY, the quit message and the end of run, without which the join would never
        // return.
        if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    int queries() const { return queries_; }
    int chunks() const { return chunks_; }
    // Returns a copy taken under the lock, since the window's thread may be adding lines.
    std::vector<std::string> lines() const {
        std::lock_guard guard(lock_);
        return lines_;
    }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM first, LPARAM second) {
        auto* self = reinterpret_cast<TestConsole*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && message == plwire::kTraceReadyMessage) {
            ++self->queries_;
            return self->ready_ ? 1 : 0;
        }
        if (self != nullptr && message == plwire::kTraceChunkMessage) {
            ++self->chunks_;
            const std::uint32_t halves[2] = {static_cast<std::uint32_t>(first),
                                             static_cast<std::uint32_t>(second)};
            char bytes[8];
            std::memcpy(bytes, halves, sizeof bytes);
            std::lock_guard guard(self->lock_);
            for (char byte : bytes) {
                if (byte == '\0') {
                    self->lines_.push_back(self->pending_);
                    self->pending_.clear();
                    break;
                }
                self->pending_ += byte;
            }
            return 0;
        }
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(window, message, first, second);
    }
    void run() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PLTestConsole";
        RegisterClassW(&windowClass);
        HWND window = CreateWindowExW(0, L"PLTestConsole", L"StdOut1", WS_OVERLAPPEDWINDOW, 0, 0,
                                      100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (window == nullptr) {
            failed_ = true;
            return;
        }
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        window_ = window;
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    }

    const bool ready_;
    std::atomic<HWND> window_{nullptr};
    std::atomic<bool> failed_{false};
    std::atomic<int> queries_{0}, chunks_{0};
    mutable std::mutex lock_;
    std::string pending_;
    std::vector<std::string> lines_;
    std::thread thread_;
};

TEST(TraceLine, TravelsInChunksThatHoldItsTerminator) {
    TestConsole console(true);
    struct Case {
        std::string line;
        int chunks;
    };
    // Length plus terminator, rounded up to chunks of 8: 7 + 1 fits one, 8 + 1 needs two, 511 + 1
    // fills 64, and the empty line still needs one for its terminator.
    const Case cases[] = {{"", 1}, {"1234567", 1}, {"12345678", 2}, {std::string(511, 'y'), 64}};
    for (const Case& c : cases) {
        const int before = console.chunks();
        pl2::sendLine(c.line.c_str());
        // Read straight after the call, so this also requires that sendLine returns only when the
        // console has handled its chunks.
        EXPECT_EQ(console.chunks() - before, c.chunks) << "length " << c.line.size();
        EXPECT_EQ(console.lines().back(), c.line);
    }
    EXPECT_EQ(console.queries(), 4) << "one ready query per line when the console is ready";
}

// This console answers every query with 0. The sender must stop asking after 256 tries and send
// the line anyway.
TEST(TraceLine, ConsoleThatIsNeverReadyGets256QueriesAndTheLine) {
    TestConsole console(false);
    pl2::sendLine("still sent");
    EXPECT_EQ(console.queries(), 256);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"still sent"});
}

TEST(TraceLine, NoConsoleReturnsAtOnce) {
    const ULONGLONG start = GetTickCount64();
    pl2::sendLine("nobody listens");
    // Far above the coarse steps of the tick count, yet short enough to catch a sender that waits
    // for a console.
    EXPECT_LT(GetTickCount64() - start, 500u);
}

TEST(Trace, SwitchFormattingAndCut) {
    TestConsole console(true);
    // traceLevel is shared by the whole program, so each test sets the level it needs and leaves 0
    // behind.
    pl2::traceLevel = 0;
    pl2::trace("no %s wg. %d", "mutex", 2);
    EXPECT_EQ(console.queries(), 0) << "trace level 0 does not even look for the window";

    pl2::traceLevel = 1;
    pl2::trace("no %s wg. %d", "mutex", 2);
    pl2::trace("waitEvEnd=%d %d h=%x", 258, 0, 0x1a4);
    // 600 characters are cut to 511, which with the terminator makes 512 bytes.
    pl2::trace("%s", std::string(600, 'q').c_str());
    pl2::traceLevel = 0;
    const std::vector<std::string> expected = {"no mutex wg. 2", "waitEvEnd=258 0 h=1a4",
                                               std::string(511, 'q')};
    EXPECT_EQ(console.lines(), expected);
}

TEST(Trace, LinesOfSeveralThreadsArriveWhole) {
    TestConsole console(true);
    pl2::traceLevel = 1;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                pl2::trace("thread %d writes line number %d of its fifty", t, i);
        });
    // All writers must be done before the lines are read, or the count of 200 (4 * 50) could come
    // up short.
    for (auto& writer : writers) writer.join();
    pl2::traceLevel = 0;

    std::vector<int> next(4, 0);
    const std::vector<std::string> lines = console.lines();
    ASSERT_EQ(lines.size(), 200u);
    for (const std::string& line : lines) {
        int t = -1, i = -1;
        // Only the start is parsed to learn the thread and number; the comparison below rebuilds
        // the full text, so a line mixed with another fails.
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d writes line number %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < 4);
        EXPECT_EQ(line, "thread " + std::to_string(t) + " writes line number " + std::to_string(i) +
                            " of its fifty");
        // next holds the number expected next from each thread. Lines of different threads may
        // interleave freely.
        EXPECT_EQ(i, next[t]++) << "lines of one thread keep their order";
    }
}

TEST(Trace, ProtocolValueSetsTheLevelOnlyAsOneDigit) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, plwire::kSettingsKey, 0, nullptr, 0,
                              KEY_ALL_ACCESS | plwin::kMachineSettingsView, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    struct Case {
        const char* value;
        int level;
    };
    // One digit becomes the level, so "7" gives 7, while "12" and "x" give 0.
    for (const Case& c : {Case{"1", 1}, Case{"12", 0}, Case{"0", 0}, Case{"7", 7}, Case{"x", 0}}) {
        // The size of a REG_SZ value includes the terminator, hence the + 1.
        RegSetValueExA(key, "protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.value),
                       static_cast<DWORD>(std::strlen(c.value) + 1));
        // Cleared before each read, so the level of the row before cannot pass for the result of
        // this one.
        pl2::traceLevel = 0;
        pl2::readTraceLevel();
        EXPECT_EQ(pl2::traceLevel, c.level) << "protocol \"" << c.value << "\"";
    }
    // Only the value is removed; the key may hold other settings and stays.
    RegDeleteValueA(key, "protocol");
    RegCloseKey(key);
    pl2::traceLevel = 0;
}

} // namespace
