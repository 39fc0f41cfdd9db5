// Where a main frame's stored position is kept: the registry value or ini entry named after the
// program and its instance number, read before the window is made and written when it is gone.
#pragma once

#include "window_position.h"

// Where positions are kept: false (at start) the ini file, true the registry.
extern bool positionsInRegistry;

// The name and the stored text of this program instance's position (for tests and tools).
void windowPositionName(wchar_t* name, int capacity);
bool readStoredPosition(WindowPosition& position);
void writeStoredPosition(const WindowPosition& position);
// The ini file beside the screen module: "zaviriv.ini".
bool windowPositionIniPath(wchar_t* path, int capacity);
