// The application object of the framework stand-in. One object of a class derived from CWinApp
// exists per program (a static); the stand-in's wWinMain runs InitInstance, then Run (the message
// loop, which calls ExitInstance at WM_QUIT), or ExitInstance alone when InitInstance failed. The
// process exit code is what Run (or that ExitInstance) returns.
#pragma once

#include "mfc_docview.h"

class CWinApp : public CCmdTarget {
  public:
    static constexpr int kMaxTemplates = 4;

    explicit CWinApp(const wchar_t* appName = nullptr) noexcept;
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    const wchar_t* m_pszAppName = L"";
    const wchar_t* m_pszRegistryKey = nullptr;

    virtual BOOL InitInstance() { return TRUE; }
    // The message loop: pumps, runs idle processing when the queue is empty, and ends with
    // ExitInstance's result at WM_QUIT.
    virtual int Run();
    // Idle processing; TRUE asks for another call with the next count.
    virtual BOOL OnIdle(LONG count);
    virtual int ExitInstance();
    // Takes one message from the queue, offers it to PreTranslateMessage, then translates and
    // dispatches it. FALSE when the message was WM_QUIT (its exit code is kept in quitCode()).
    virtual BOOL PumpMessage();
    // Offered to the target window and its parents up to the main window first.
    virtual BOOL PreTranslateMessage(MSG* msg);
    int quitCode() const noexcept { return quitCode_; }

    // Settings live under HKEY_CURRENT_USER\Software\<key>\<application name>.
    void SetRegistryKey(const wchar_t* key) noexcept { m_pszRegistryKey = key; }
    // The key of the application's settings, created when missing; null without a registry key.
    // The caller closes it.
    HKEY GetAppRegistryKey() const noexcept;

    BOOL AddDocTemplate(CDocTemplate* docTemplate) noexcept; // owned from here on
    virtual void OnFileNew();
    // The application's own commands: file new, application exit.
    BOOL OnCmdMsg(UINT id, int call, CCmdUI* ui) override;

  private:
    CDocTemplate* templates_[kMaxTemplates] = {};
    int templateCount_ = 0;
    int quitCode_ = 0;
    MSG msg_{};
};

// The Feature Pack application: the same application here.
class CWinAppEx : public CWinApp {
  public:
    using CWinApp::CWinApp;
};

CWinApp* AfxGetApp() noexcept;
HINSTANCE AfxGetInstanceHandle() noexcept;
CWnd* AfxGetMainWnd() noexcept;
// The program's start: runs the application object as described at the top of this file.
int AfxWinMain(HINSTANCE instance, int showCommand);
