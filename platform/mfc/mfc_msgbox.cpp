// Message boxes: the owner and caption the framework's callers expect, over MessageBoxW.
#include "mfc_msgbox.h"

#include "mfc_app.h"

#include <cwchar>

const wchar_t* AfxGetAppName() noexcept {
    const CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pszAppName != nullptr && app->m_pszAppName[0] != L'\0') {
        return app->m_pszAppName;
    }
    // Computed on first use; the module's name does not change while the process runs.
    static wchar_t name[MAX_PATH] = L"";
    if (name[0] == L'\0') {
        wchar_t path[MAX_PATH];
        const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return L"";
        const wchar_t* base = path;
        for (const wchar_t* at = path; *at != L'\0'; ++at) {
            if (*at == L'\\' || *at == L'/') base = at + 1;
        }
        std::swprintf(name, MAX_PATH, L"%ls", base);
        if (wchar_t* dot = std::wcsrchr(name, L'.'); dot != nullptr) *dot = L'\0';
    }
    return name;
}

int AfxMessageBox(const wchar_t* text, UINT type, UINT helpId) {
    (void)helpId; // no help system here
    HWND owner = nullptr;
    if (const CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr) {
        // A modal dialog over the main window owns the box, so the box stays on top of it.
        owner = ::GetLastActivePopup(main->m_hWnd);
    } else {
        owner = ::GetActiveWindow();
    }
    return ::MessageBoxW(owner, text != nullptr ? text : L"", AfxGetAppName(), type);
}

int CWnd::MessageBoxW(const wchar_t* text, const wchar_t* caption, UINT type) {
    return ::MessageBoxW(m_hWnd, text != nullptr ? text : L"",
                         caption != nullptr ? caption : AfxGetAppName(), type);
}
