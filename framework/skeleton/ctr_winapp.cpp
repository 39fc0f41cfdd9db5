// The framework's start-up steps.
#include "ctr_winapp.h"

#include "colour_table.h"
#include "display_sizes.h"
#include "input.h"
#include "palette_file.h"
#include "runtime_hooks.h"
#include "runtime_state.h"
#include "screen_window.h"
#include "skeleton.h"
#include "text_output.h"

CTR_WinApp::~CTR_WinApp() {
    releaseInstanceSlot();
}

BOOL CTR_WinApp::InitInstance() {
    CWinAppEx::InitInstance();
    takeInstanceSlot();
    fillEnvironmentFlags();
    MeasureDisplay();
    // Again at every display change of the main window.
    setRuntimeHooks({.reloadSizeSettings = MeasureDisplay});
    paletteStartupLoad();
    fillCursorTable(m_hInstance);
    ReloadSystemColours();
    setHomeDirectory();
    // Until this step canDraw refuses text and SetTextCursor ignores positions, so the steps above
    // cannot write to a surface that way.
    setOutputAvailable(true);
    registerInputModules();
    return TRUE;
}
