// The application object: its registration, the message loop with idle processing, message
// pre-translation along the window's parents, its own commands and its settings key.
#include "mfc_app.h"

#include <cwchar>

namespace {

CWinApp* application = nullptr;

// Messages that come on their own while the user does nothing; they do not restart idle work.
bool restartsIdle(const MSG& msg) noexcept {
    static POINT lastMouse{-1, -1};
    static UINT lastMouseMessage = 0;
    if (msg.message == WM_PAINT || msg.message == 0x0118 /* caret blink timer */) return false;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        const bool same =
            msg.message == lastMouseMessage && msg.pt.x == lastMouse.x && msg.pt.y == lastMouse.y;
        lastMouse = msg.pt;
        lastMouseMessage = msg.message;
        return !same;
    }
    return true;
}

// Without a name of its own the application is called after its program file.
void nameAfterModule(CWinApp& app) noexcept {
    static wchar_t name[MAX_PATH];
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(app.m_hInstance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const wchar_t* base = path;
    for (const wchar_t* at = path; *at != L'\0'; ++at) {
        if (*at == L'\\' || *at == L'/') base = at + 1;
    }
    std::swprintf(name, MAX_PATH, L"%ls", base);
    if (wchar_t* dot = std::wcsrchr(name, L'.'); dot != nullptr) *dot = L'\0';
    app.m_pszAppName = name;
}

} // namespace

CWinApp::CWinApp(const wchar_t* appName) noexcept {
    if (appName != nullptr) m_pszAppName = appName;
    application = this;
}

CWinApp::~CWinApp() {
    for (int i = 0; i < templateCount_; ++i) delete templates_[i];
    if (application == this) application = nullptr;
}

int CWinApp::Run() {
    for (;;) {
        // Idle work while nothing waits, as long as it asks for more.
        LONG idleCount = 0;
        MSG peeked;
        while (!::PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) break;
        }
        // Then messages until the queue is empty again after one that restarts idle work.
        bool restart = false;
        do {
            if (!PumpMessage()) return ExitInstance();
            restart = restart || restartsIdle(msg_);
        } while (!restart || ::PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG count) {
    (void)count;
    return FALSE;
}

int CWinApp::ExitInstance() {
    return quitCode_;
}

BOOL CWinApp::PumpMessage() {
    const BOOL got = ::GetMessageW(&msg_, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        quitCode_ = got == 0 ? static_cast<int>(msg_.wParam) : -1;
        return FALSE;
    }
    if (!PreTranslateMessage(&msg_)) {
        ::TranslateMessage(&msg_);
        ::DispatchMessageW(&msg_);
    }
    return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    const HWND mainWindow = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    for (HWND window = msg->hwnd; window != nullptr; window = ::GetParent(window)) {
        CWnd* wnd = CWnd::FromHandlePermanent(window);
        if (wnd != nullptr && wnd->PreTranslateMessage(msg)) return TRUE;
        if (window == mainWindow) break;
    }
    return FALSE;
}

HKEY CWinApp::GetAppRegistryKey() const noexcept {
    if (m_pszRegistryKey == nullptr) return nullptr;
    wchar_t path[512];
    const int length = std::swprintf(path, 512, L"Software\\%ls\\%ls", m_pszRegistryKey,
                                     m_pszAppName != nullptr ? m_pszAppName : L"");
    if (length < 0) return nullptr;
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

BOOL CWinApp::AddDocTemplate(CDocTemplate* docTemplate) noexcept {
    if (docTemplate == nullptr) return FALSE;
    if (templateCount_ == kMaxTemplates) {
        delete docTemplate; // it was handed over either way
        return FALSE;
    }
    templates_[templateCount_++] = docTemplate;
    return TRUE;
}

void CWinApp::OnFileNew() {
    if (templates_[0] != nullptr) templates_[0]->OpenDocumentFile(nullptr);
}

BOOL CWinApp::OnCmdMsg(UINT id, int call, CCmdUI* ui) {
    (void)ui; // both commands are always available: an update answered is an enabled item
    switch (id) {
    case ID_FILE_NEW:
        if (templates_[0] == nullptr) return FALSE;
        if (call == CN_COMMAND) OnFileNew();
        return TRUE;
    case ID_APP_EXIT:
        // Posted, so the menu command that asked returns before the window goes.
        if (call == CN_COMMAND && m_pMainWnd != nullptr) m_pMainWnd->PostMessageW(WM_CLOSE);
        return TRUE;
    default:
        return FALSE;
    }
}

CWinApp* AfxGetApp() noexcept {
    return application;
}

HINSTANCE AfxGetInstanceHandle() noexcept {
    if (application != nullptr && application->m_hInstance != nullptr) {
        return application->m_hInstance;
    }
    return ::GetModuleHandleW(nullptr);
}

CWnd* AfxGetMainWnd() noexcept {
    return application != nullptr ? application->m_pMainWnd : nullptr;
}

int AfxWinMain(HINSTANCE instance, int showCommand) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return -1;
    app->m_hInstance = instance;
    app->m_nCmdShow = showCommand;
    if (app->m_pszAppName == nullptr || app->m_pszAppName[0] == L'\0') nameAfterModule(*app);
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
