#include "mfc_common_controls.h"

#include "system_library.h"

#include <atomic>

namespace plmfc {
namespace {

INIT_ONCE loadOnce = INIT_ONCE_STATIC_INIT;
CommonControlCalls calls;
// The ICC_ flags whose classes are registered: they stay so for the life of the process, so each
// dialog, tool tip or spin button after the first registers nothing again.
std::atomic<DWORD> registered{0};

BOOL CALLBACK load(INIT_ONCE*, void*, void**) {
    const HMODULE library = plwin::loadSystemLibrary(L"comctl32.dll");
    if (library == nullptr) return TRUE; // every control of the library then fails to appear
    plwin::findCall(library, "InitCommonControlsEx", calls.initCommonControlsEx);
    plwin::findCall(library, "ImageList_Create", calls.imageListCreate);
    plwin::findCall(library, "ImageList_Add", calls.imageListAdd);
    plwin::findCall(library, "ImageList_Remove", calls.imageListRemove);
    plwin::findCall(library, "ImageList_Destroy", calls.imageListDestroy);
    plwin::findCall(library, "ImageList_GetImageCount", calls.imageListGetImageCount);
    return TRUE;
}

} // namespace

const CommonControlCalls* commonControls() noexcept {
    ::InitOnceExecuteOnce(&loadOnce, load, nullptr, nullptr);
    return calls.complete() ? &calls : nullptr;
}

bool initCommonControls(DWORD classes) noexcept {
    if ((registered.load() & classes) == classes) return true;
    const CommonControlCalls* library = commonControls();
    if (library == nullptr) return false;
    const INITCOMMONCONTROLSEX wanted{sizeof wanted, classes};
    if (library->initCommonControlsEx(&wanted) == FALSE) return false;
    registered.fetch_or(classes);
    return true;
}

} // namespace plmfc
