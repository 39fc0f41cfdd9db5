// Driving PLUtil from a test as a user and the server would: the trace console (trace_console.h),
// the reference server registered as the real service (started, stopped, killed), and the
// utility's probe build as a process of its own with its menus, keys and dialogs.
#pragma once

#include "child_process.h"
#include "resource.h"
#include "service_control.h"
#include "trace_console.h"
#include "unique_handle.h"

#include <windows.h>

#include <string>

namespace plutiltest {

using namespace pltest;

// "LanguageID" under HKCU\Software\Torvane; null removes it.
void setLanguage(const wchar_t* id);

// A utility process: the probe build from a folder (the test's own by default).
class Utility {
  public:
    explicit Utility(const std::wstring& exePath = L"");
    ~Utility();
    Utility(const Utility&) = delete;
    Utility& operator=(const Utility&) = delete;
    [[nodiscard]] bool started() const { return child_.process.valid(); }
    // The main frame once its title starts with "PLUtil (", or null after ms.
    HWND waitForFrame(DWORD ms = 20000);
    [[nodiscard]] HWND frame() const { return frame_; }
    [[nodiscard]] HWND view() const { return GetDlgItem(frame_, 0xE900); }
    [[nodiscard]] HWND statusBar() const { return GetDlgItem(frame_, 0xE801); }
    // The status bar's text as the window gives it (its first pane), empty without an answer.
    [[nodiscard]] std::wstring statusText() const;
    // Waits until the status text matches the pattern (ECMAScript, the whole text); false after
    // ms. The last text read goes to last.
    bool waitForStatus(const std::wstring& pattern, std::wstring& last, DWORD ms = 30000) const;
    [[nodiscard]] DWORD processId() const { return child_.id; }
    // Bits: 1 item 1005 checked, 2 item 1006 checked, 4 item 1009 greyed; -1 without an answer.
    [[nodiscard]] long menuStates() const;
    [[nodiscard]] std::wstring menuText(UINT id, int position = 0) const;
    void command(UINT id) const;
    void typeChar(wchar_t c) const;
    void pressF5() const;
    // A visible dialog (class "#32770", message boxes too) of the process with the title (any
    // when null) and, when controlId is not 0, a control of that id; null after ms.
    HWND waitForDialog(const wchar_t* title, DWORD ms = 10000, int controlId = 0) const;
    // Ends it through its close command; the exit code, or -1.
    long close();

  private:
    // On standard error: how long the process lived and the code it ended with.
    void reportEarlyEnd() const;

    pltest::Child child_;
    HWND frame_ = nullptr;
    ULONGLONG startedAt_ = 0;
};

// A fresh folder below the temporary folder with copies of the probe program and PL2DLL.dll.
std::wstring makeScratchProgramFolder(const wchar_t* name);
void removeFolder(const std::wstring& folder);
// Writes a UTF-16 file with a byte-order mark.
bool writeUtf16File(const std::wstring& path, const std::wstring& text);

} // namespace plutiltest
