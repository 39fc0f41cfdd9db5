// Window side of the trace console. Senders wait in SendMessage until a chunk is handled, so the
// handlers do nothing slow: one list insert and, with a log, one write per completed line.
#include "trace_window.h"

#include "pl_trace_wire.h"
#include "unique_handle.h"

namespace tracecon {
namespace {

constexpr wchar_t kWindowClass[] = L"Pellorin2.TraceConsole";
// Turns window messages into rows of a list box. The static procedure finds the object through the
// window's user data and passes each message to handle, which answers the ready query or gives a
// chunk to takeChunk. Lines that the assembler completes there go to the log first, then through
// showLine, which converts them to UTF-16, to showText, which adds, trims, measures and scrolls.
// All of this runs on the thread that called create, so the members need no lock, but that thread
// must keep retrieving messages.
constexpr int kListId = 1;

} // namespace

// DestroyWindow runs procedure before it returns, and the members are still alive in this body. If
// the user has already closed the window, WM_NCDESTROY has set window_ to null and nothing is
// destroyed twice.
TraceWindow::~TraceWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
}

bool TraceWindow::create(HINSTANCE instance, const std::wstring& title, int show) noexcept {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    // A class left registered by an earlier call in this process is accepted.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;

    // WM_CREATE, sent from inside CreateWindowExW, sets window_ and list_.
    if (CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, 800, 400, nullptr, nullptr, instance, this) == nullptr)
        return false;
    ShowWindow(window_, show);
    UpdateWindow(window_);
    return true;
}

LRESULT CALLBACK TraceWindow::procedure(HWND window, UINT message, WPARAM first, LPARAM second) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TraceWindow*>(reinterpret_cast<CREATESTRUCTW*>(second)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TraceWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, first, second);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        self->list_ = nullptr;
        return DefWindowProcW(window, message, first, second);
    }
    // Nothing may unwind into user32; a line that cannot be stored is lost, the console lives on.
    try {
        return self->handle(message, first, second);
    } catch (...) {
        return message == plwire::kTraceReadyMessage ? 1 : 0;
    }
}

LRESULT TraceWindow::handle(UINT message, WPARAM first, LPARAM second) {
    switch (message) {
    case plwire::kTraceReadyMessage:
        return 1;
    case plwire::kTraceChunkMessage:
        takeChunk(first, second);
        return 0;
    case WM_CREATE: {
        list_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOSEL |
                                    LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS,
                                0, 0, 0, 0, window_, reinterpret_cast<HMENU>(kListId),
                                reinterpret_cast<CREATESTRUCTW*>(second)->hInstance, nullptr);
        if (list_ == nullptr) return -1;
        SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)),
                     FALSE);
        return 0;
    }
    case WM_SIZE:
        MoveWindow(list_, 0, 0, LOWORD(second), HIWORD(second), TRUE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window_, message, first, second);
    }
}

void TraceWindow::takeChunk(WPARAM first, LPARAM second) {
    completed_.clear();
    // The casts keep the low 32 bits, so a sign-extended lParam of 0xFFFFFFFF80000000 on 64-bit
    // Windows still gives the four bytes 0x80000000.
    assembler_.feedWords(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second),
                         completed_);
    for (const std::string& line : completed_) {
        if (log_.isOpen() && !log_.append(line) && !logFailureShown_) {
            logFailureShown_ = true;
            showText(L"tracecon: writing the log file failed (error " +
                     std::to_wstring(GetLastError()) + L"); later lines are shown only");
        }
        showLine(line);
    }
}

void TraceWindow::showLine(std::string_view line) {
    std::wstring text;
    if (!line.empty()) {
        const int length = static_cast<int>(line.size());
        // The first conversion only counts the characters and the second fills the string. Empty
        // lines skip both, since MultiByteToWideChar rejects a length of 0, and appear as blank
        // rows.
        text.resize(static_cast<std::size_t>(
            MultiByteToWideChar(CP_ACP, 0, line.data(), length, nullptr, 0)));
        MultiByteToWideChar(CP_ACP, 0, line.data(), length, text.data(),
                            static_cast<int>(text.size()));
    }
    showText(text);
}

void TraceWindow::showText(const std::wstring& text) {
    if (list_ == nullptr) return;
    // Follow new lines only while the last line is in sight, so scrolling back to read stays put.
    const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
    const LRESULT top = SendMessageW(list_, LB_GETTOPINDEX, 0, 0);
    const LRESULT itemHeight = SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0);
    RECT client{};
    GetClientRect(list_, &client);
    const LRESULT visible = itemHeight > 0 ? (client.bottom - client.top) / itemHeight : 1;
    const bool following = top + visible >= count;

    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    while (SendMessageW(list_, LB_GETCOUNT, 0, 0) > kMaxShownLines)
        SendMessageW(list_, LB_DELETESTRING, 0, 0);

    // The list scrolls sideways only as far as its widest line needs.
    if (const plwin::WindowDc context(list_); context) {
        const plwin::SelectedObject fontSelected(context.get(), GetStockObject(ANSI_FIXED_FONT));
        SIZE size{};
        if (GetTextExtentPoint32W(context.get(), text.c_str(), static_cast<int>(text.size()),
                                  &size) &&
            size.cx + 8 > widestLine_) {
            widestLine_ = size.cx + 8;
            SendMessageW(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widestLine_), 0);
        }
    }
    if (following) {
        const LRESULT last = SendMessageW(list_, LB_GETCOUNT, 0, 0) - 1;
        SendMessageW(list_, LB_SETTOPINDEX, static_cast<WPARAM>(last > 0 ? last : 0), 0);
    }
}

} // namespace tracecon
