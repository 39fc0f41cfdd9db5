#include "mfc_common_controls.h"

namespace plmfc {
namespace {

INIT_ONCE loadOnce = INIT_ONCE_STATIC_INIT;
CommonControlCalls calls;

template <typename Call> void find(HMODULE library, const char* name, Call& call) noexcept {
    call = reinterpret_cast<Call>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

BOOL CALLBACK load(INIT_ONCE*, void*, void**) {
    const HMODULE library =
        ::LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) return TRUE; // every control of the library then fails to appear
    find(library, "InitCommonControlsEx", calls.initCommonControlsEx);
    find(library, "ImageList_Create", calls.imageListCreate);
    find(library, "ImageList_Add", calls.imageListAdd);
    find(library, "ImageList_Remove", calls.imageListRemove);
    find(library, "ImageList_Destroy", calls.imageListDestroy);
    find(library, "ImageList_GetImageCount", calls.imageListGetImageCount);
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
