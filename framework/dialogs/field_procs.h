// The window procedures the framework puts in front of a dialog's buttons and edits (also the
// edit inside a combo box). They find their dialog context in the control's user data and their
// entry by the control's id, and turn focus, keys, mouse and context-menu messages into events.
#pragma once

#include <windows.h>

LRESULT CALLBACK buttonFieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Tab controls: painted over what lies under them, their background from the page brushes.
LRESULT CALLBACK tabFieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editFieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
