// The utility's state at a glance, in the status bar's pane: connected (with the server's
// version), reconnecting (with the failed attempts so far), stopped by the user's own command, or
// not connected; and the last refresh's result with its local time. The framework asks the
// program for the text of id 0 whenever the pane falls back to its idle text (menus closed, the
// pointer over the view), so the line lives there; a change is shown at once through that same
// path. Texts come from the text table, so the options file may replace them.
#include "util_state.h"

#include "pl2dll.h"
#include "skeleton.h"
#include "ui_texts.h"

#include <cwchar>

namespace {

constexpr wchar_t kSeparator[] = L" | ";
constexpr std::size_t kPartChars = 2 * kTextChars;

// Appends the part after a separator (none before the first); cut at the capacity.
void appendPart(wchar_t* out, std::size_t capacity, const wchar_t* part) noexcept {
    std::size_t at = std::wcslen(out);
    auto put = [&](const wchar_t* text) {
        for (; *text && at + 1 < capacity; ++text) out[at++] = *text;
        out[at] = L'\0';
    };
    if (at > 0) put(kSeparator);
    put(part);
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
    if (state.refreshDone) {
        const SYSTEMTIME& t = state.refreshTime;
        wchar_t time[16];
        std::swprintf(time, 16, L"%02u:%02u:%02u", static_cast<unsigned>(t.wHour),
                      static_cast<unsigned>(t.wMinute), static_cast<unsigned>(t.wSecond));
        formatUiText(uiText(L"STRF"), static_cast<long>(state.refreshResult), time, part,
                     kPartChars);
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
    GetLocalTime(&state.refreshTime);
    showState();
}
