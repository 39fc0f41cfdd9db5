// The template's main frame: its bars, the command router that turns commands into the program's
// calls, command state and status texts from the program.
#include "simple_app.h"

#include "events.h"
#include "input.h"
#include "mfc_visualmanager.h"
#include "program_hooks.h"
#include "runtime_state.h"
#include "skeleton.h"
#include "unique_handle.h"
#include "window_position_store.h"

namespace {

constexpr uint32_t kPopupSelectedKind = 1002;
constexpr int16_t kButtonFaceIndex = 273;

UINT dockBarFor(uint16_t side) {
    switch (side) {
    case 1:
        return AFX_IDW_DOCKBAR_BOTTOM;
    case 2:
        return AFX_IDW_DOCKBAR_LEFT;
    case 3:
        return AFX_IDW_DOCKBAR_RIGHT;
    default:
        return AFX_IDW_DOCKBAR_TOP;
    }
}

// The images of a vertical strip side by side, as the tool bar's image list wants them. A strip
// of 32 bits per pixel carries alpha, which the list wants pre-multiplied.
HBITMAP imagesSideBySide(HBITMAP strip, int size, int count, int bitsPerPixel) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size * count, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP row = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!row || !bits) return row;
    {
        const plwin::WindowDc screen(nullptr);
        const plwin::UniqueMemoryDc from(CreateCompatibleDC(screen.get()));
        const plwin::UniqueMemoryDc to(CreateCompatibleDC(screen.get()));
        const plwin::SelectedObject fromSelected(from.get(), strip);
        const plwin::SelectedObject toSelected(to.get(), row);
        if (from && to) {
            for (int k = 0; k < count; ++k)
                BitBlt(to.get(), k * size, 0, size, size, from.get(), 0, k * size, SRCCOPY);
        }
    }
    GdiFlush();
    if (bitsPerPixel == 32) {
        auto* pixel = static_cast<uint8_t*>(bits);
        for (int i = 0, n = size * count * size; i < n; ++i, pixel += 4) {
            const unsigned alpha = pixel[3];
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(pixel[c] * alpha / 255);
        }
    }
    return row;
}

} // namespace

int32_t mainFrameCommandRouter(ScreenWindow*, uint32_t code, intptr_t) {
    if (code == closeCommand()) {
        QuitRequested = 1;
        PostPointerEvent();
    }
    if ((code >> 16) == kPopupSelectedKind) {
        showStatusText(0);
    } else if ((code & 0xFFFF0000u) == kCommandItemUnderPointer) {
        showStatusText(code & 0xFFFF);
    } else if ((code & 0xFFFF0000u) == kCommandChosen) {
        ProgramCommand(code);
    }
    return 1;
}

CMainFrame::CMainFrame() {
    screen.commandCallback = mainFrameCommandRouter;
    // Every command reaches the program through the router, so no menu item is greyed just
    // because no class handles its id (the close item 9997 lies above the updated range).
    m_bAutoMenuEnable = FALSE;
    screen.backgroundIndex = (AppStyle & kAppStyleNoErase) ? -1 : kButtonFaceIndex;
}

CMainFrame::~CMainFrame() {
    setMainFrameBars(nullptr, nullptr);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs) {
    positionsInRegistry = true;
    return CTR_MainFrame::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(CREATESTRUCTW* cs) {
    CMFCVisualManagerOffice2007::SetStyle(CMFCVisualManagerOffice2007::Office2007_Silver);
    CMFCVisualManager::SetDefaultManager(new CMFCVisualManagerOffice2007());
    if (CTR_MainFrame::OnCreate(cs) == -1) return -1;
    MainScreen = &screen;
    CMFCStatusBar* status = nullptr;
    if (AppStyle & kAppStyleStatusBar) {
        static const UINT kIndicators[] = {0};
        if (statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) &&
            statusBar.SetIndicators(kIndicators, 1)) {
            status = &statusBar;
        }
    }
    if (!menuBar.Create(this, AFX_DEFAULT_TOOLBAR_STYLE, AFX_IDW_MENUBAR)) return -1;
    menuBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&menuBar);
    setMainFrameBars(&menuBar, status);
    if (ToolbarDescription) createToolBar();
    RecalcLayout();
    return 0;
}

bool CMainFrame::createToolBar() {
    const ToolbarSpec& spec = *ToolbarDescription;
    if (!toolBar.CreateEx(this, TBSTYLE_FLAT, AFX_DEFAULT_TOOLBAR_STYLE, 512)) return false;
    toolBar.SetPaneStyle(toolBar.GetPaneStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    toolBar.EnableDocking(CBRS_ALIGN_ANY);
    BITMAP info{};
    if (spec.bitmap && GetObjectW(spec.bitmap, sizeof info, &info) && info.bmWidth > 0) {
        const int w = info.bmWidth;
        const int count = info.bmHeight / w;
        CMFCToolBar::SetSizes({w + 7, w + 7}, {w, w});
        CMFCToolBarImages* images = CMFCToolBar::GetImages();
        if (images && images->GetCount() == 0 && count > 0) {
            if (HBITMAP row = imagesSideBySide(spec.bitmap, w, count, info.bmBitsPixel)) {
                images->AddImage(row, count);
                DeleteObject(row);
            }
        }
    }
    toolBar.RemoveAllButtons();
    for (uint16_t i = 0; i < spec.count; ++i) {
        if (spec.entries[i] == 0) {
            toolBar.InsertSeparator();
        } else {
            toolBar.InsertButton(spec.entries[i], static_cast<int>(spec.entries[i]));
        }
    }
    RECT rect{0, 0, 1000, 16};
    DockControlBar(&toolBar, dockBarFor(spec.dockSide), &rect);
    toolBar.ShowWindow(SW_SHOW);
    toolBar.AdjustLayout();
    return true;
}

void CMainFrame::OnDestroy() {
    setMainFrameBars(nullptr, nullptr);
    CTR_MainFrame::OnDestroy();
}

void CMainFrame::OnClose() {
    // Closed from outside (a plain WM_CLOSE) while the main routine runs: the window must stay,
    // or the program would go on without one; the request becomes the close command, as the
    // close box's does, and the window closes when the main routine has ended.
    if (mainRoutineRunning()) {
        SendCommand(&screen, closeCommand());
        return;
    }
    CTR_MainFrame::OnClose();
}

BOOL CMainFrame::HandleCmdMsg(UINT id, int call, CCmdUI* ui) {
    if (call != CN_UPDATE_COMMAND_UI || !ui || id > kLastStateId) return FALSE;
    uint8_t state = ProgramCommandState(id, nullptr);
    ui->Enable((state & kCommandDisabled) == 0);
    if (state & kCommandRadio) {
        ui->SetRadio((state & kCommandChecked) != 0);
    } else {
        ui->SetCheck((state & kCommandChecked) ? 1 : 0);
    }
    return TRUE;
}

void CMainFrame::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    programHooks().drawItem(id, item);
}

void CMainFrame::OnMeasureItem(int id, MEASUREITEMSTRUCT* item) {
    programHooks().measureItem(id, item);
}
