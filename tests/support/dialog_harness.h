// The harness of the framework dialog tests: a dialog whose handler is a function of the test
// and records every event, and a script of steps run from a thread timer inside whatever modal
// loop is running, with a watchdog that ends every loop in bounded time.
#pragma once

#include "zent_dlg.h"

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dialog_harness {

struct Seen {
    int32_t id;
    int32_t code;
    int32_t value;
};

// A dialog whose handler is a function of the test; it records every event.
class TestDlg : public CZentDlg {
  public:
    using Handler = std::function<int32_t(TestDlg&, int32_t, DlgEvent&)>;
    explicit TestDlg(UINT templateId, Handler handler = {}, const FieldSetting* settings = nullptr)
        : CZentDlg(templateId, settings), handler_(std::move(handler)) {}
    std::vector<Seen> seen;

    int32_t OnEvent(int32_t controlId, DlgEvent& event) override {
        seen.push_back({controlId, event.code, event.value});
        return handler_ ? handler_(*this, controlId, event) : kEventDefault;
    }
    int count(int32_t code, int32_t id = -1) const {
        int n = 0;
        for (const Seen& s : seen) n += s.code == code && (id == -1 || s.id == id) ? 1 : 0;
        return n;
    }
    HWND item(int id) const { return GetDlgItem(id); }
    void setPlacement(uint32_t word) { placementWord_ = word; }
    // The id of the one EV_CLOSING (focus events may still follow it while the window goes).
    int32_t closingId() const {
        int32_t id = 0;
        for (const Seen& s : seen) id = s.code == EV_CLOSING ? s.id : id;
        return count(EV_CLOSING) == 1 ? id : -99;
    }

  private:
    Handler handler_;
};

// Steps run one after another from a thread timer inside whatever modal loop is running; a step
// answers false to be asked again at the next tick. After 5 s the script ends every loop with
// WM_QUIT, so a run that never ends fails instead of hanging.
class Script {
  public:
    using Step = std::function<bool()>;
    explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
        current = this;
        deadline_ = GetTickCount64() + 5000;
        timer_ = SetTimer(nullptr, 0, 30, tick);
    }
    ~Script() {
        KillTimer(nullptr, timer_);
        current = nullptr;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) DispatchMessageW(&msg);
        }
    }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    bool finished() const { return next_ == steps_.size(); }

  private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        Script* self = current;
        if (self == nullptr || self->busy_) return;
        if (GetTickCount64() > self->deadline_) {
            KillTimer(nullptr, self->timer_);
            PostQuitMessage(99);
            return;
        }
        self->busy_ = true;
        if (self->next_ < self->steps_.size() && self->steps_[self->next_]()) ++self->next_;
        self->busy_ = false;
    }
    static inline Script* current = nullptr;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool busy_ = false;
    ULONGLONG deadline_ = 0;
    UINT_PTR timer_ = 0;
};

inline void click(HWND button) {
    PostMessageW(button, BM_CLICK, 0, 0);
}

// A command as the control would send it.
inline void notify(TestDlg& dialog, int id, WORD code) {
    dialog.PostMessageW(WM_COMMAND, MAKEWPARAM(id, code),
                        reinterpret_cast<LPARAM>(dialog.item(id)));
}

inline void pressKey(WORD key) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = key;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

inline bool focusIs(const TestDlg& dialog, int id) {
    return GetFocus() == dialog.item(id);
}

inline std::wstring textOf(HWND window) {
    wchar_t text[300] = L"";
    GetWindowTextW(window, text, 300);
    return text;
}

} // namespace dialog_harness
