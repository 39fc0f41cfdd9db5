#include "mfc_common_controls.h"

#include "system_library.h"

namespace plmfc {
namespace {

INIT_ONCE loadOnce = INIT_ONCE_STATIC_INIT;
CommonControlCalls calls;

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
    const CommonControlCalls* library = commonControls();
    if (library == nullptr) return false;
    const INITCOMMONCONTROLSEX wanted{sizeof wanted, classes};
    return library->initCommonControlsEx(&wanted) != FALSE;
}

} // namespace plmfc
