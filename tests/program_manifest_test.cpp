// The application manifests of the programs, read from each program file as Windows reads them at
// its start (resource 1 of type RT_MANIFEST): common controls 6, Windows 7 to 11, asInvoker, and
// the DPI awareness each declares.
#include "child_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The manifest's text, or "" when the program has none.
std::string manifestOf(const std::wstring& path) {
    HMODULE image = LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image) return {};
    std::string text;
    if (HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        const HGLOBAL loaded = LoadResource(image, found);
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (bytes) text.assign(static_cast<const char*>(bytes), SizeofResource(image, found));
    }
    FreeLibrary(image);
    return text;
}

TEST(ProgramManifest, EveryProgramDeclaresCommonControlsSixItsWindowsAndItsDpiAwareness) {
    struct Program {
        const wchar_t* file;
        const char* label;
        const char* dpiAwareness; // nullptr: a program without windows declares none
    };
    const Program programs[] = {
        {L"PLUtil.exe", "PLUtil.exe", "system"},    {L"tracecon.exe", "tracecon.exe", "unaware"},
        {L"PLServer.exe", "PLServer.exe", nullptr}, {L"plsrvctl.exe", "plsrvctl.exe", nullptr},
        {L"plctl.exe", "plctl.exe", nullptr},       {L"plcheck.exe", "plcheck.exe", nullptr}};
    const char* const everywhere[] = {
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10 and 11
    };
    for (const Program& program : programs) {
        SCOPED_TRACE(program.label);
        const std::string manifest = manifestOf(pltest::siblingPath(program.file));
        ASSERT_FALSE(manifest.empty()) << "no manifest";
        for (const char* part : everywhere)
            EXPECT_NE(manifest.find(part), std::string::npos) << part;
        if (program.dpiAwareness) {
            const std::string awareness =
                std::string("WindowsSettings\">") + program.dpiAwareness + "</dpiAwareness>";
            EXPECT_NE(manifest.find(awareness), std::string::npos) << manifest;
        } else {
            EXPECT_EQ(manifest.find("dpiAware"), std::string::npos) << manifest;
        }
    }
}

} // namespace
