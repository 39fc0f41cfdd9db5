// Screen windows and drawing surfaces. Every framework view and frame owns one ScreenWindow: it
// sees the window's messages before the application framework does, carries the window's input
// state and a DrawSurface, the target on which text is written in character cells. There is no
// text buffer: output goes straight to the window's device context (text_output.h), and
// repainting is the program's business. The drawn cross is cursor_cross.h's.
#pragma once

#include "event.h"
#include "world_map.h"

#include "mfc.h"
#include "unique_handle.h"

#include <cstdint>

class CPanelBar;
class CTR_View;
struct DrawSurface;

// The state a surface draws with; a paint pushes a temporary one on top of it.
// Draw modes of SurfaceState::penMode, by the numbers the drawing calls take: 1 to 3 draw by
// copying (kPenModeCopy is the one the framework sets), 4 combines with the XOR key, 5 marks an
// OpenGL capture in progress.
enum PenMode : uint8_t {
    kPenModeCopyLow = 1,
    kPenModeCopy = 2,
    kPenModeCopyHigh = 3,
    kPenModeXor = 4,
    kPenModeCapture = 5,
};

struct SurfaceState {
    COLORREF drawColour = 0xC0C0C0;
    COLORREF textColour = 0xC0C0C0;
    COLORREF textBackground = 0x000000;
    int drawMode = R2_COPYPEN;
    uint8_t cellHeight = 16;
    uint8_t cellWidth = 8;
    int32_t cursorColumn = 0;
    int32_t cursorRow = 0;
    int32_t yMax = 479;
    int32_t nesting = 0;
    CWnd* window = nullptr;
    ScreenWindow* screen = nullptr;
    CDC* dc = nullptr;       // where output goes; null outside output
    CDC ownDc;               // holds the window's common device context while output is open
    HWND dcWindow = nullptr; // the window ownDc was taken from
    HGDIOBJ selectedBefore = nullptr;
    uint8_t flags = 0;
    int32_t stockFontId = 0;
    HFONT stockFont = nullptr;
    plwin::UniqueFont programFont; // deleted when output closes
    int32_t transparentText = 0;
    SurfaceState* previousState = nullptr;
    CDC* previousDc = nullptr;
    // Drawing primitives (drawing.h): pen and mode.
    COLORREF requestedColour = 0xFFFFFF;
    COLORREF keyUsed = 0;
    PenMode penMode = kPenModeCopy;
    uint32_t joinFlags = 0; // 0x20000 cap at the start, 0x40000 at the end of a wide line
    uint8_t penHalfWidth = 0;
    int16_t dashPattern = -1;
    int32_t penValid = 0;
    int32_t penStyle = 0;
    plwin::UniquePen pen;                // the device pen; deleted when output closes
    HGDIOBJ penSelectedBefore = nullptr; // restored when output closes
};

// Flag bits of SurfaceState::flags.
constexpr uint8_t kSurfaceDcFromOutside = 0x1; // paint or print: not ours to release
constexpr uint8_t kSurfaceKeepFont = 0x2;      // do not re-select the stock font on BeginOutput

struct DrawRoutines; // drawing.h

struct DrawSurface {
    int32_t left = 0, bottom = 0, right = 639, top = 479; // surface coordinates, y upwards
    int32_t crossLeft = 0, crossRight = 639, crossTop = 0, crossBottom = 479; // device pixels
    SurfaceState* state = nullptr;
    wchar_t name[21] = L"View";
    // World mapping and primitive routines of the drawing primitives (drawing.h); null routines
    // draw through GDI.
    WorldMapping world;
    const DrawRoutines* routines = nullptr;
    uint16_t deviceKind = 0; // 4: no clip region is set
    uint8_t drawFlags = 0;   // DF_... of drawing.h
    COLORREF xorKey = 0;
};

using CommandCallback = int32_t (*)(ScreenWindow* screen, uint32_t code, intptr_t userValue);
using CrossRoutine = void (*)(DrawSurface* surface, int32_t x, int32_t y, int32_t draw);

// The two operations every screen window answers (see events.cpp).
struct ScreenOperations {
    int32_t (*defaultEvent)(ScreenWindow* screen, Event* event);
    int32_t (*defaultCommand)(ScreenWindow* screen, uint32_t code, intptr_t userValue);
};

struct ScreenWindow {
    const ScreenOperations* operations = nullptr;
    CWnd* ownerWindow = nullptr;
    CTR_View* view = nullptr;
    CWnd* mainFrame = nullptr;
    int16_t noMinimise = 0;
    int16_t backgroundIndex = 15; // -1: never erase
    uint32_t handledMask = 0;
    DrawSurface surface;
    CommandCallback commandCallback = nullptr;
    intptr_t commandUserValue = 0;
    ScreenWindow* next = nullptr;
    RECT lastClientRect{};
    CPanelBar* panels = nullptr; // the first of the window's panels, in key order
    uint8_t menuLockCount = 0;
    uint8_t mouseButtons = 0;
    int32_t pointerX = 0, pointerY = 0;
    int16_t cursorShape = 0;
    HCURSOR cursorHandle = nullptr;
    CrossRoutine crossRoutine = nullptr;
    CrossRoutine userCrossRoutine = nullptr;
    DrawSurface* crossSurface = nullptr;
    int32_t hideCount = 1;
    uint8_t mouseEventsEnabled = 1;
    uint8_t mouseInside = 0;
};

// Process-wide pointers to the program's current view, its screen window and surface.
extern CTR_View* CurrentView;
extern ScreenWindow* CurrentScreen;
extern DrawSurface* CurrentSurface;

// Joins the process-wide list (creation order) and binds the surface to the state record.
void initScreenWindow(ScreenWindow& screen, CWnd* owner, CTR_View* view, const wchar_t* name,
                      SurfaceState& state);
// Closes output still open on it, cancels the queued events addressed to it, leaves the list.
void takeDownScreenWindow(ScreenWindow& screen);
ScreenWindow* firstScreenWindow() noexcept;
ScreenWindow* findScreenWindow(HWND window) noexcept;

// Size update with or without a device context; true when the client rectangle changed.
bool updateScreenSize(ScreenWindow& screen, CDC* dc);
void setCrossLimitsFromArea(DrawSurface& surface) noexcept;
// Pushes a temporary state for a paint on dc (unless dc is already the surface's), toggles the
// outside-context flag and opens output; the clip box comes back in surface coordinates, its
// edges inclusive and top holding the smaller y.
struct PaintBracket {
    SurfaceState temporary;
    bool pushed = false;
};
void beginPaintOutput(DrawSurface& surface, CDC* dc, PaintBracket& bracket, RECT& clipBox);
void endPaintOutput(DrawSurface& surface, PaintBracket& bracket);

// The window's title text; nothing without a window.
void SetWindowTitle(CWnd* window, const wchar_t* text);
// Enables or disables mouse events of one window, or of all when screen is null.
void enableMouseEvents(ScreenWindow* screen, int enabled);

// The message handler of the table that erases a screen window's background.
LRESULT eraseBackground(ScreenWindow* screen, UINT message, WPARAM wParam, LPARAM lParam);
