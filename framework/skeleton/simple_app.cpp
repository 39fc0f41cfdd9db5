// The template application: start-up order, the run of the program's main routine inside the
// window, and the clean-up at the end.
#include "simple_app.h"

#include "colour_table.h"
#include "input.h"
#include "menu_help.h"
#include "program_hooks.h"
#include "runtime_state.h"
#include "skeleton.h"
#include "text_output.h"

#include <stdlib.h>

BOOL CSIMPLEApp::InitInstance() {
    CTR_WinApp::InitInstance();
    if (m_nCmdShow == SW_SHOWDEFAULT) m_nCmdShow = SW_SHOWNORMAL;
    fillDriveTable();
    // The program's pre-initialisation may open windows of its own; none of them becomes the
    // main window.
    CWnd* mainWindow = m_pMainWnd;
    int32_t go = ProgramPreInit(__argc, __wargv);
    m_pMainWnd = mainWindow;
    if (go == 0) return FALSE;
    SetRegistryKey(L"Torvane");
    AddDocTemplate(new CSingleDocTemplate(128, &createObject<CSIMPLEDoc, CDocument>,
                                          &createObject<CMainFrame, CFrameWnd>,
                                          &createObject<CSIMPLEView, CView>));
    if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr)) OnFileNew();
    if (!m_pMainWnd) return FALSE;
    programHooks().windowMade();
    m_pMainWnd->ShowWindow((AppStyle & kAppStyleStartHidden) ? SW_HIDE : m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

namespace {
bool mainRoutineIsRunning = false;
} // namespace

bool mainRoutineRunning() noexcept {
    return mainRoutineIsRunning;
}

int CSIMPLEApp::Run() {
    mainRoutineIsRunning = true;
    int result = ProgramMain(__argc, __wargv);
    mainRoutineIsRunning = false;
    if (MainScreen && MainScreen->ownerWindow && MainScreen->ownerWindow->m_hWnd) {
        MainScreen->ownerWindow->PostMessageW(WM_CLOSE);
    }
    CTR_WinApp::Run();
    return result;
}

int CSIMPLEApp::ExitInstance() {
    deleteColourBrushes();
    removeInputModules();
    clearMenuHelp();
    setOutputAvailable(false);
    return CTR_WinApp::ExitInstance();
}

BOOL CSimpleToolBar::OnGetToolTipText(UINT commandId, wchar_t* buffer, int size) {
    if (!buffer || size <= 0) return FALSE;
    wchar_t text[kCommandTextChars] = L"";
    ProgramCommandState(commandId, text);
    text[kCommandTextChars - 1] = L'\0';
    lstrcpynW(buffer, text, size);
    return TRUE;
}
