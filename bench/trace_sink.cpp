// The benchmarks' trace console window: answers the ready query, joins the chunks with the trace
// console's own line assembler and stamps each completed line; its thread only pumps messages.
#include "trace_sink.h"

#include "pl_trace_wire.h"
#include "unique_handle.h"

namespace {

constexpr wchar_t kClassName[] = L"Pellorin2.BenchTraceSink";

} // namespace

// Returns once run has signalled that window creation succeeded or failed, so ready() can be asked
// right after construction. Without the event no thread starts and window_ stays null.
TraceSink::TraceSink() {
    plwin::UniqueHandle created(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!created) return;
    const HANDLE signal = created.get();
    thread_ = std::thread([this, signal] { run(signal); });
    WaitForSingleObject(created.get(), 10000);
}

// Only the thread that created a window may destroy it, so the close is posted: the default
// handling of WM_CLOSE destroys the window, WM_DESTROY posts the quit message, and the loop in run
// ends for the join.
TraceSink::~TraceSink() {
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    if (thread_.joinable()) thread_.join();
}

void TraceSink::run(HANDLE created) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, kClassName, plwire::kTraceConsoleTitle, WS_OVERLAPPED, 0, 0,
                                  10, 10, nullptr, nullptr, windowClass.hInstance, this);
    window_ = window;
    SetEvent(created);
    if (!window) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

LRESULT CALLBACK TraceSink::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* sink = reinterpret_cast<TraceSink*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == plwire::kTraceReadyMessage) return 1;
    if (message == plwire::kTraceChunkMessage && sink) {
        std::vector<std::string> completed;
        sink->assembler_.feedWords(static_cast<std::uint32_t>(wParam),
                                   static_cast<std::uint32_t>(lParam), completed);
        if (!completed.empty()) {
            const auto now = Clock::now();
            std::lock_guard<std::mutex> lock(sink->mutex_);
            for (std::string& text : completed) sink->lines_.push_back({std::move(text), now});
            sink->arrivedLine_.notify_all();
        }
        return 1;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

std::size_t TraceSink::size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size();
}

// Passing a size() taken before the action being timed keeps equal older lines from matching: with
// from 3 and five lines stored, indexes 3 and 4 are compared, then only new ones.
bool TraceSink::waitForLine(const std::string& text, std::size_t from, DWORD timeoutMs,
                            Clock::time_point& arrived) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::size_t checked = from;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (; checked < lines_.size(); ++checked) {
            if (lines_[checked].text == text) {
                arrived = lines_[checked].arrived;
                return true;
            }
        }
        // The wait releases the mutex so that procedure can add lines. A line stored just as the
        // deadline passes is still compared, because a timeout ends the search only when nothing
        // is left unchecked.
        if (arrivedLine_.wait_until(lock, deadline) == std::cv_status::timeout &&
            checked == lines_.size())
            return false;
    }
}
