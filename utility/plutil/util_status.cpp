// The utility's state at a glance, in the status bar's pane: connected (with the server's
// version), reconnecting (with the failed attempts so far), stopped by the user's own command, or
// not connected; that the server's service is not registered, when the start found none; and the
// last refresh's result with its local time and the client library's text for it. The framework
// asks the program for the text of id 0 whenever the pane falls back to its idle text (menus
// closed, the pointer over the view), so the line lives there; a change is shown at once through
// that same path. Texts come from the text table, so the options file may replace them.
#include "util_state.h"

#include "pl2dll.h"
#include "pl_wire.h"
#include "skeleton.h"
#include "ui_texts.h"

#include <cwchar>

namespace {

constexpr wchar_t kSeparator[] = L" | ";
// The longest part is the refresh: its table text with the time and the number, a blank, and the
// result's table text with the library's text inserted.
constexpr std::size_t kPartChars = 3 * kTextChars + kResultTextChars;

// Appends the text after the joint (none before the first); cut at the capacity.
void append(wchar_t* out, std::size_t capacity, const wchar_t* joint,
            const wchar_t* text) noexcept {
    std::size_t at = std::wcslen(out);
    auto put = [&](const wchar_t* from) {
        for (; *from && at + 1 < capacity; ++from) out[at++] = *from;
        out[at] = L'\0';
    };
    if (at > 0) put(joint);
    put(text);
}

void appendPart(wchar_t* out, std::size_t capacity, const wchar_t* part) noexcept {
    append(out, capacity, kSeparator, part);
}

// "Last refresh 10:15:02: result -102 (Server not reachable)": the code with its text, so that
// the user need not look the number up.
void refreshPart(const UtilState& state, wchar_t* part) noexcept {
    const SYSTEMTIME& t = state.refreshTime;
    wchar_t time[16];
    std::swprintf(time, 16, L"%02u:%02u:%02u", static_cast<unsigned>(t.wHour),
                  static_cast<unsigned>(t.wMinute), static_cast<unsigned>(t.wSecond));
    formatUiText(uiText(L"STRF"), static_cast<long>(state.refreshResult), time, part, kPartChars);
    if (state.refreshResultText[0] == L'\0') return;
    wchar_t said[kPartChars];
    formatUiText(uiText(L"STRE"), static_cast<long>(state.refreshResult), state.refreshResultText,
                 said, kPartChars);
    append(part, kPartChars, L" ", said);
}

} // namespace

void stateLine(wchar_t* out, std::size_t capacity) noexcept {
    if (out == nullptr || capacity == 0) return;
    out[0] = L'\0';
    const UtilState& state = utilState();
    wchar_t part[kPartChars];
    if (state.reconnectTimer) {
        formatUiText(uiText(L"STRC"), static_cast<long>(state.reconnectAttempts), nullptr, part,
                     kPartChars);
        appendPart(out, capacity, part);
    } else if (state.stoppedByUser) {
        appendPart(out, capacity, uiText(L"STSP"));
    } else if (state.connected) {
        appendPart(out, capacity, uiText(L"STCO"));
        if (state.versionKnown) {
            formatUiText(uiText(L"STVR"), static_cast<long>(state.serverVersion), nullptr, part,
                         kPartChars);
            appendPart(out, capacity, part);
        }
    } else {
        appendPart(out, capacity, uiText(L"STNC"));
    }
    if (state.serviceMissing) {
        formatUiText(uiText(L"STNS"), 0, plwire::kServiceName, part, kPartChars);
        appendPart(out, capacity, part);
    }
    if (state.refreshDone) {
        refreshPart(state, part);
        appendPart(out, capacity, part);
    }
}

// Shown at once even over an open menu: the utility has no menu help that this would hide.
void showState() noexcept {
    showStatusText(0);
}

// The version is asked once per connection: a refresh that finds the connection up asks nothing
// more, and a server that did not answer is asked again at the next connect.
void noteConnection(int32_t result) noexcept {
    UtilState& state = utilState();
    if (result != 0) {
        noteLoss();
        return;
    }
    state.connected = true;
    if (!state.versionKnown) {
        const int version = PL_GetSvrVersion();
        if (version >= 0) {
            state.serverVersion = version;
            state.versionKnown = true;
        }
    }
    showState();
}

void noteLoss() noexcept {
    UtilState& state = utilState();
    state.connected = false;
    state.versionKnown = false;
    showState();
}

void noteRefresh(int32_t result) noexcept {
    UtilState& state = utilState();
    state.refreshDone = true;
    state.refreshResult = result;
    // Looked up once here: the state line is composed again at every pointer move over the view.
    (void)PL_GetErrStrW(result, state.refreshResultText);
    state.refreshResultText[kResultTextChars - 1] = L'\0';
    GetLocalTime(&state.refreshTime);
    showState();
}
