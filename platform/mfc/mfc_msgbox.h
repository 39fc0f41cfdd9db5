// Message boxes of the framework stand-in and the application name they are titled with.
#pragma once

#include <windows.h>

// The application's name; without an application object (or an empty name) the program file's
// name without its extension.
const wchar_t* AfxGetAppName() noexcept;

// A message box titled with AfxGetAppName(), owned by the main window's last active popup (or the
// thread's active window when there is no main window). Returns what MessageBoxW returns.
int AfxMessageBox(const wchar_t* text, UINT type = MB_OK, UINT helpId = 0);
