// The system's common-controls library, loaded when a program first makes one of its controls
// (a tool bar, a tool tip, a spin button, a dialog whose template may name one), not imported:
// importing it made every program's start pay for loading it (about 16 ms under Wine), even
// programs that never show such a control.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace plmfc {

// The library's calls that the layer uses; all set, or the library could not be loaded.
struct CommonControlCalls {
    decltype(&::InitCommonControlsEx) initCommonControlsEx = nullptr;
    decltype(&::ImageList_Create) imageListCreate = nullptr;
    decltype(&::ImageList_Add) imageListAdd = nullptr;
    decltype(&::ImageList_Remove) imageListRemove = nullptr;
    decltype(&::ImageList_Destroy) imageListDestroy = nullptr;
    decltype(&::ImageList_GetImageCount) imageListGetImageCount = nullptr;

    bool complete() const noexcept {
        return initCommonControlsEx && imageListCreate && imageListAdd && imageListRemove &&
               imageListDestroy && imageListGetImageCount;
    }
};

// Loads the library once per process (from the system folder only) and keeps it; null when it
// cannot be loaded or lacks a call. Safe from any thread.
const CommonControlCalls* commonControls() noexcept;

// Loads the library and registers the window classes of the ICC_ flags; false when either fails.
bool initCommonControls(DWORD classes) noexcept;

} // namespace plmfc
