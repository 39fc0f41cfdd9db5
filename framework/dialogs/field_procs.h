// The window procedures the framework puts in front of a dialog's buttons and edits (also the
// edit inside a combo box). They find their dialog context in the control's user data and their
// entry by the control's id, and turn focus, keys, mouse and context-menu messages into events.
#pragma once

#include <windows.h>

LRESULT CALLBACK ButtonFieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Tab controls: painted over what lies under them, their background from the page brushes.
LRESULT CALLBACK TabFieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditFieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
