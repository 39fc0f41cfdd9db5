// The current visual manager and the colour schemes of the four-style manager.
#include "mfc_visualmanager.h"

#include "mfc_frame.h"

#include <memory>

namespace {

// Holds the one current manager and tells the bars when it or its colours change.
// SetDefaultManager and SetStyle both end in RedrawAll, which walks this thread's windows and
// calls OnChangeVisualManager on each bar found.
CMFCVisualManager plainManager;
// Owned by the process from SetDefaultManager on; the bars only ever read it on this thread.
std::unique_ptr<CMFCVisualManager> currentManager;
int office2007Style = CMFCVisualManagerOffice2007::Office2007_LunaBlue;

BOOL CALLBACK refreshBar(HWND window, LPARAM) {
    // Child windows without a wrapper, or whose wrapper is no bar, are passed over.
    if (auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(window)); bar != nullptr) {
        bar->OnChangeVisualManager();
    }
    return TRUE;
}

BOOL CALLBACK refreshTopLevel(HWND window, LPARAM) {
    ::EnumChildWindows(window, refreshBar, 0);
    return TRUE;
}

} // namespace

CMFCVisualManager* CMFCVisualManager::GetInstance() noexcept {
    return currentManager != nullptr ? currentManager.get() : &plainManager;
}

void CMFCVisualManager::SetDefaultManager(CMFCVisualManager* manager) noexcept {
    // The plain manager is a static object, so the unique_ptr must never own it.
    if (manager == &plainManager) manager = nullptr;
    // Resetting to the pointer already held would delete the manager in use.
    if (manager != currentManager.get()) currentManager.reset(manager);
    RedrawAll();
}

void CMFCVisualManager::RedrawAll() noexcept {
    ::EnumThreadWindows(::GetCurrentThreadId(), refreshTopLevel, 0);
}

void CMFCVisualManagerOffice2007::SetStyle(int style) noexcept {
    // This check keeps the index into faces in GetFaceColour within 0 to 3.
    if (style < Office2007_LunaBlue || style > Office2007_Silver) return;
    office2007Style = style;
    if (dynamic_cast<CMFCVisualManagerOffice2007*>(GetInstance()) != nullptr) RedrawAll();
}

int CMFCVisualManagerOffice2007::GetStyle() noexcept {
    return office2007Style;
}

COLORREF CMFCVisualManagerOffice2007::GetFaceColour() const noexcept {
    constexpr COLORREF kFaces[] = {RGB(191, 219, 255), RGB(83, 83, 83), RGB(196, 211, 228),
                                   RGB(208, 212, 221)};
    return kFaces[office2007Style];
}
