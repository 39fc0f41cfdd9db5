// Routines a program may lend the skeleton, which calls them where it would otherwise do its own
// handling. Until the program sets a member the default is the skeleton's own: owner-drawn menu
// items stay as they are, whole notches of the mouse wheel scroll lines through ProgramScroll,
// and nothing more happens once the main window is made.
#pragma once

#include <windows.h>

struct ProgramHooks {
    void (*drawItem)(int id, DRAWITEMSTRUCT* item) = nullptr;       // owner-drawn menu items
    void (*measureItem)(int id, MEASUREITEMSTRUCT* item) = nullptr; // their sizes
    void (*wheel)(UINT flags, short delta, POINT point) = nullptr;  // the mouse wheel, unchanged
    // The main window is made and not yet shown: what its first paint must show (title, menu
    // texts) is set here, so the window is not drawn twice.
    void (*windowMade)() = nullptr;
};

// Takes the members that are set; the others keep what they had, at first the defaults. A program
// calls it in its start-up routine.
void setProgramHooks(const ProgramHooks& hooks) noexcept;
// Every member callable.
[[nodiscard]] const ProgramHooks& programHooks() noexcept;
