// The demo's showcase of the framework's menus from text, drawing primitives and panels: the menu
// bar read from "demo_menu.txt" beside the program, a panel along the top and one along the left
// of the view, a drawing in world coordinates and an XOR rubber band that follows the mouse.
#pragma once

#include "event.h"
#include "screen_window.h"

// Puts the text menu on the main frame and the panels into the view (call once the main routine
// runs, with output open on the view's surface).
void startShowcase(ScreenWindow* view);
// Draws the figure on the surface (from the view's paint and at start).
void paintShowcase(DrawSurface* surface);
// Lets the rubber band follow pointer events; true when the event was one.
bool showcaseEvent(const Event* event, DrawSurface* surface);
// Takes the panels down before the view goes.
void endShowcase();
