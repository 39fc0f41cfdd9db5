// The real PL2DLL.dll as an application uses it: linked through its import library, its exports
// found by the names of its architecture, talking to the reference server in its own process.
#include "pl2dll.h"
#include "reference_server.h"
#include "server_process.h"
#include "support/export_name.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

using pltest::ServerProcess;

namespace {

// Every name in the DLL's export directory, read from the loaded image.
std::set<std::string> exportedNames(HMODULE dll) {
    // A module handle is the address at which the image is loaded. The directories hold offsets
    // from that address, so each one is added to base before use.
    const auto* base = reinterpret_cast<const unsigned char*>(dll);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* directory =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
    // Names are stored apart from ordinals, so an export by ordinal alone would not appear here.
    std::set<std::string> result;
    for (DWORD i = 0; i < directory->NumberOfNames; ++i)
        result.insert(reinterpret_cast<const char*>(base + names[i]));
    return result;
}

// Comparing whole sets makes a surplus export fail as well as a missing one. The calls at the end
// need no server.
TEST(Exports, ExportNamesOfTheArchitectureAreTheOnlyNames) {
    const HMODULE dll = GetModuleHandleW(L"PL2DLL.dll");
    ASSERT_NE(dll, nullptr) << "the import library did not load the DLL";
    // The number is the size of the arguments in bytes, as the 32-bit stdcall decoration needs it:
    // PL_Init with 4 becomes _PL_Init@4.
    const std::set<std::string> expected = {
        PL_EXPORT_NAME("PL_Start", 0),         PL_EXPORT_NAME("PL_Init", 4),
        PL_EXPORT_NAME("PL_UnInit", 0),        PL_EXPORT_NAME("PL_Refresh", 0),
        PL_EXPORT_NAME("PL_SetDumpWnd", 4),    PL_EXPORT_NAME("PL_DumpMessage", 0),
        PL_EXPORT_NAME("PL_EndServer", 0),     PL_EXPORT_NAME("PL_Restart", 0),
        PL_EXPORT_NAME("PL_GetSvrVersion", 0), PL_EXPORT_NAME("PL_GetErrStr", 8),
        PL_EXPORT_NAME("PL_GetErrStrW", 8),    PL_EXPORT_NAME("PL_GetRegKeys", 8),
        PL_EXPORT_NAME("PL_GetRegKeysW", 8),   PL_EXPORT_NAME("PL_AssertVersion001", 0)};
    EXPECT_EQ(exportedNames(dll), expected);
    for (const std::string& name : expected)
        EXPECT_NE(GetProcAddress(dll, name.c_str()), nullptr) << name;
#ifdef _WIN64
    // A 64-bit build must not answer to decorated names, in full or in part.
    const char* const foreignNames[] = {"_PL_Refresh@0", "PL_Refresh@0", "_PL_Init@4", "DllMain"};
#else
    // A 32-bit build exports the decorated form, so here the plain names have to be absent.
    const char* const foreignNames[] = {"PL_Refresh", "PL_Refresh@0", "PL_Init", "DllMain"};
#endif
    for (const char* name : foreignNames) EXPECT_EQ(GetProcAddress(dll, name), nullptr) << name;

    EXPECT_EQ(PL_AssertVersion001(), 3);
    // A second start must give the same value as the first.
    EXPECT_EQ(PL_Start(), PL_Start());
    EXPECT_NE(PL_DumpMessage(), 0u);
    // Windows returns the same number for the same message name throughout a session, so equality
    // shows that the DLL registered this very name.
    EXPECT_EQ(PL_DumpMessage(), RegisterWindowMessageA(PL_RELAY_MESSAGE_NAME));
    EXPECT_EQ(PL_UnInit(), PL_ERR_NOT_CONNECTED);
}

// Runs first among the tests that need a server: the DLL keeps the common objects open once it
// has found them, so "no server" can only be seen before any server was there.
TEST(Exports, WithoutServer) {
    // These two calls report the missing server as an error code, while the end and restart calls
    // just answer 0 for "not done".
    EXPECT_EQ(PL_GetSvrVersion(), PL_ERR_NOT_REACHABLE);
    EXPECT_EQ(PL_Refresh(), PL_ERR_NOT_REACHABLE);
    EXPECT_EQ(PL_EndServer(), 0);
    EXPECT_EQ(PL_Restart(), 0);
}

TEST(Exports, RequestsReachTheServer) {
    ServerProcess server;
    ASSERT_TRUE(server.start(L"--version 777"));

    EXPECT_EQ(PL_GetSvrVersion(), 777);
    // The server's own record shows what a version request looks like when it arrives: command 11
    // with parameter 3.
    EXPECT_EQ(server.control("last"), "OK client=0 command=11 param=3");
    EXPECT_EQ(PL_Refresh(), 0);
    EXPECT_EQ(PL_Refresh(), 0);
    // Command 4 is the refresh, counted once for each of the two calls above.
    EXPECT_EQ(server.control("count 4"), "OK 2");

    // The server is told to answer command 13 with 5. The DLL must turn such an answer into 0, and
    // likewise for command 12 below. Both overrides are cleared afterwards, or the real end
    // request would be refused too.
    ASSERT_EQ(server.control("result 13 5"), "OK");
    EXPECT_EQ(PL_Restart(), 0) << "a refused restart";
    ASSERT_EQ(server.control("result 12 5"), "OK");
    EXPECT_EQ(PL_EndServer(), 0) << "a refused end";
    ASSERT_EQ(server.control("clear all"), "OK");

    EXPECT_EQ(PL_EndServer(), 1);
    // Starts at 1 so that a value that was never filled in cannot pass for a clean exit.
    DWORD exitCode = 1;
    EXPECT_TRUE(server.waitExit(5000, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(PL_GetSvrVersion(), PL_ERR_NOT_REACHABLE);
}

TEST(Exports, RestartedServerServesTheSameClients) {
    ServerProcess server;
    ASSERT_TRUE(server.start(L"--version 778"));
    EXPECT_EQ(PL_GetSvrVersion(), 778);

    EXPECT_EQ(PL_Restart(), 1);
    EXPECT_EQ(server.control("count 13"), "OK 1");
    int version = PL_ERR_NOT_REACHABLE;
    // The restart takes time, so the version is polled for about five seconds. Any answer other
    // than "not reachable" ends the loop, and a wrong version then fails the check below at once.
    for (int attempt = 0; attempt < 50 && version == PL_ERR_NOT_REACHABLE; ++attempt) {
        Sleep(100);
        version = PL_GetSvrVersion();
    }
    // The same number as before shows that the restarted server still has its version option.
    EXPECT_EQ(version, 778);
}

} // namespace
