// Starting the project's other programs from a test or a benchmark: they lie next to the running
// program, and every wait for them is bounded.
#pragma once

#include "unique_handle.h"

#include <windows.h>

#include <string>

namespace pltest {

// The full path of a program in the same folder as the running one.
std::wstring siblingPath(const wchar_t* fileName);

// A started program with its process id; empty when it could not be started.
struct Child {
    plwin::UniqueHandle process;
    DWORD id = 0;
    explicit operator bool() const noexcept { return process.valid(); }
};

// Starts the sibling program with the arguments; output, when given, receives its standard
// output and error (the handle must be inheritable).
Child startSibling(const wchar_t* fileName, const std::wstring& arguments, HANDLE output = nullptr);

// Runs the sibling program to its end: its exit code, -1 when it did not end within timeoutMs
// (it is then ended by force), -2 when it could not be started.
long runSibling(const wchar_t* fileName, const std::wstring& arguments, DWORD timeoutMs);

// Runs the sibling program to its end and returns what it wrote to its standard output and error,
// without carriage returns; a program still running after timeoutMs is ended by force.
std::string siblingOutput(const wchar_t* fileName, const std::wstring& arguments, DWORD timeoutMs);

// The same with the exit code: -1 when it did not end within timeoutMs, -2 when it could not be
// started.
struct SiblingRun {
    long exitCode = -2;
    std::string output;
};
SiblingRun runSiblingWithOutput(const wchar_t* fileName, const std::wstring& arguments,
                                DWORD timeoutMs);

// The first top-level window of the process that accept takes (any when accept is null); null
// when there is none.
HWND findProcessWindow(DWORD processId, bool (*accept)(HWND window) = nullptr);

} // namespace pltest
