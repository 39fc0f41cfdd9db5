// Instance numbering: the running copies of one program file share a small named mapping with 99
// slots. The file is named by its volume and file index, so every path to the same file (long or
// short form, another drive letter) finds the same map. Taking and releasing a slot happens under
// a named mutex of the same name, so copies that start at the same moment never share a number.
#include "skeleton.h"

#include "mutex_guard.h"
#include "unique_handle.h"

#include <cwchar>

uint16_t InstanceNumber = 0;

namespace {

constexpr int kPathChars = 643;
constexpr DWORD kMapBytes = 400;
constexpr int kSlots = 99;
constexpr DWORD kLockWaitMs = 5000;

plwin::UniqueHandle instanceMap;
bool firstInstance = true;
wchar_t lockName[kPathChars + 16] = L"";

struct InstanceMapLayout {
    uint16_t count;
    uint16_t reserved;
    uint32_t slots[kSlots];
};
static_assert(sizeof(InstanceMapLayout) == kMapBytes);

// The mapping's name: the file's identity when it can be read, else its path.
void mapName(wchar_t* name, size_t capacity) {
    wchar_t path[kPathChars];
    DWORD n = GetModuleFileNameW(nullptr, path, kPathChars);
    if (n == 0 || n >= kPathChars) path[0] = L'\0';
    plwin::UniqueFile file(CreateFileW(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (file && GetFileInformationByHandle(file.get(), &info)) {
        swprintf(path, kPathChars, L"%lX%lX%lX", info.dwVolumeSerialNumber, info.nFileIndexHigh,
                 info.nFileIndexLow);
    } else {
        // The long form names the file alike for every way to it; it walks each folder of the
        // path, so only this fallback pays for it.
        wchar_t longPath[kPathChars];
        DWORD m = GetLongPathNameW(path, longPath, kPathChars);
        if (m > 0 && m < kPathChars) wcscpy(path, longPath);
    }
    swprintf(name, capacity, L"%ls_ShareMem", path);
}

// Runs work on the mapped table while holding the lock of all copies of the program.
template <typename Work> void withLockedMap(Work&& work) {
    plwin::UniqueHandle lock(CreateMutexW(nullptr, FALSE, lockName));
    if (!lock) return;
    // An abandoned lock is taken all the same: each change is a single slot store plus the count.
    const plwin::MutexGuard owned(lock.get(), kLockWaitMs);
    if (!owned.owns()) return;
    const plwin::MappedView view(instanceMap.get(), FILE_MAP_ALL_ACCESS);
    if (auto* map = view.as<InstanceMapLayout>()) work(*map);
}

} // namespace

void takeInstanceSlot() {
    wchar_t name[kPathChars + 16];
    mapName(name, kPathChars + 16);
    swprintf(lockName, kPathChars + 16, L"%ls_Lock", name);
    instanceMap.reset(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMapBytes, name));
    firstInstance = !instanceMap || GetLastError() != ERROR_ALREADY_EXISTS;
    if (!instanceMap) return;
    const uint32_t moduleHandle =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr)));
    withLockedMap([&](InstanceMapLayout& map) {
        for (int i = 0; i < kSlots; ++i) {
            if (map.slots[i] != 0) continue;
            map.slots[i] = moduleHandle ? moduleHandle : 1;
            ++map.count;
            InstanceNumber = static_cast<uint16_t>(i + 1);
            return;
        }
    });
}

void releaseInstanceSlot() {
    if (!instanceMap) return;
    if (InstanceNumber > 0 && InstanceNumber <= kSlots) {
        withLockedMap([](InstanceMapLayout& map) {
            map.slots[InstanceNumber - 1] = 0;
            if (map.count) --map.count;
        });
    }
    instanceMap.reset();
}

int IsFirstInstance() {
    return firstInstance ? 1 : 0;
}
