// The icon the programs show for their files, read from each program as the shell reads it (the
// first icon group): the product's icon in every size from 16 to 256 pixels, so that no view
// scales a small one up.
#include "child_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

namespace {

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

BOOL CALLBACK takeFirstGroup(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    *reinterpret_cast<LPWSTR*>(found) = name;
    return FALSE;
}

// The pixel sizes of the first icon group (0 stands for 256), empty when there is none.
std::set<int> iconSizes(const std::wstring& path) {
    std::set<int> sizes;
    HMODULE image = LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image) return sizes;
    LPWSTR first = nullptr;
    EnumResourceNamesW(image, RT_GROUP_ICON, takeFirstGroup, reinterpret_cast<LONG_PTR>(&first));
    HRSRC group = first ? FindResourceW(image, first, RT_GROUP_ICON) : nullptr;
    const HGLOBAL loaded = group ? LoadResource(image, group) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (bytes && SizeofResource(image, group) >= 6) {
        const WORD count = *reinterpret_cast<const WORD*>(bytes + 4);
        const auto* entries = reinterpret_cast<const GroupIconEntry*>(bytes + 6);
        for (WORD i = 0; i < count; ++i)
            sizes.insert(entries[i].width == 0 ? 256 : entries[i].width);
    }
    FreeLibrary(image);
    return sizes;
}

TEST(ProgramIcon, EveryShippedProgramShowsTheProductIconInEverySize) {
    const std::set<int> expected = {16, 24, 32, 48, 256};
    for (const wchar_t* program : {L"PLUtil.exe", L"PLServer.exe", L"plsrvctl.exe", L"tracecon.exe",
                                   L"plctl.exe", L"plcheck.exe"}) {
        SCOPED_TRACE(std::string(program, program + std::wcslen(program)));
        EXPECT_EQ(iconSizes(pltest::siblingPath(program)), expected);
    }
}

} // namespace
