// A sequential program on the framework's template application: it prints coloured text on cells,
// echoes every key it gets as its key code, scrolls when the window is full, and ends on the
// close command (close box or the menu item). Its main routine is plain sequential code; the
// framework's wait keeps the window responsive. A menu item opens the sample dialog.
//
// With "--painted NAME" it sets the named event at its first paint (for the start-up benchmark);
// with "--dialog" it opens the sample dialog at once, without the menu.
#include "program.h"
#include "demo_resource.h"
#include "demo_showcase.h"
#include "events.h"
#include "runtime_state.h"
#include "sample_dialog.h"
#include "text_output.h"

#include <cwchar>

const uint32_t AppStyle = kAppStyleStatusBar | kAppStyleDoubleClicks | kAppStyleBlackView;
const wchar_t* const ProgramName = L"ConsoleDemo";
const ToolbarSpec* const ToolbarDescription = nullptr;

namespace {

constexpr uint32_t kColourCommand = ID_COLOURFUL;
constexpr uint32_t kSampleDialogCommand = ID_SAMPLE_DIALOG;
constexpr int kFirstEchoRow = 5;

bool colourful = true;
int echoRow = kFirstEchoRow;
HANDLE paintedEvent = nullptr;
bool dialogAtStart = false;
SampleValues sample;

int visibleRows(DrawSurface* s) {
    int h = s->state->cellHeight ? s->state->cellHeight : 16;
    int rows = (s->top - s->bottom + 1) / h;
    return rows > kFirstEchoRow + 1 ? rows : kFirstEchoRow + 1;
}

int visibleColumns(DrawSurface* s) {
    int w = s->state->cellWidth ? s->state->cellWidth : 8;
    return (s->right - s->left + 1) / w;
}

void drawHeader(DrawSurface* s) {
    SetTextColours(s, 15, 0);
    SetTextCursor(s, 0, 0);
    ScreenPrintf(s, L"Console demo: type keys; close the window or choose Beenden to end.");
    for (int colour = 1; colour < 16; ++colour) {
        SetTextCursor(s, (colour - 1) % 5 * 14, 1 + (colour - 1) / 5);
        ScreenPrintfAttr(s, static_cast<uint32_t>(colour), L"Colour %2d", colour);
    }
    SetTextCursor(s, 0, 4);
    ScreenPrintfAttr(s, 0x1E, L" yellow on blue ");
    SetTextColours(s, 7, 0);
    SetTextCursor(s, 18, 4);
    ScreenPrintf(s, L"sample: %ls, %d, %.3f", sample.name, sample.count, sample.width);
}

// Runs from the frame's command handling, inside the main routine's wait: the dialog's modal loop
// keeps the window alive, and keys typed meanwhile wait in the queue for the main routine.
void openSampleDialog(DrawSurface* s) {
    if (editSampleValues(sample) == IDOK) drawHeader(s);
}

void echoKey(DrawSurface* s, int code) {
    int last = visibleRows(s) - 1;
    if (echoRow > last) {
        ScrollCells(s, 0, visibleColumns(s) - 1, kFirstEchoRow, last, 1);
        echoRow = last;
    }
    SetTextCursor(s, 0, echoRow++);
    SetTextColours(s, colourful ? 10 : 7, 0);
    ScreenPrintf(s, L"key code %d", code);
}

// The wait handler: echoes keys and ends the wait once the close command has come.
int32_t onEvent(Event* event, intptr_t) {
    if (QuitRequested) return kEventStop;
    if (showcaseEvent(event, CurrentSurface)) return kEventHandled;
    if (event->type == kEventKey) echoKey(CurrentSurface, event->code);
    return kEventHandled;
}

} // namespace

int32_t ProgramPreInit(int argc, wchar_t** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (wcscmp(argv[i], L"--painted") == 0) {
            paintedEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[i + 1]);
        }
    }
    for (int i = 1; i < argc; ++i)
        dialogAtStart = dialogAtStart || wcscmp(argv[i], L"--dialog") == 0;
    return 1;
}

int32_t ProgramMain(int, wchar_t**) {
    DrawSurface* s = CurrentSurface;
    BeginOutput(s);
    startShowcase(CurrentScreen);
    drawHeader(s);
    if (dialogAtStart) openSampleDialog(s);
    WaitEvents(onEvent, 0);
    endShowcase();
    EndOutput(s);
    if (paintedEvent) CloseHandle(paintedEvent);
    return 0;
}

void ProgramScroll(int, int32_t, int32_t) {}

int32_t ProgramPaint(DrawSurface* surface, const RECT&, bool, int32_t) {
    drawHeader(surface);
    paintShowcase(surface);
    if (paintedEvent) SetEvent(paintedEvent);
    return 0;
}

void ProgramCommand(uint32_t code) {
    if (code == kCommandChosen + kColourCommand) colourful = !colourful;
    if (code == kCommandChosen + kSampleDialogCommand) openSampleDialog(CurrentSurface);
}

uint8_t ProgramCommandState(uint32_t id, wchar_t* text) {
    if (text) {
        const wchar_t* help = id == kColourCommand         ? L"Echo the key codes in colour"
                              : id == kSampleDialogCommand ? L"Edit the sample values"
                              : id == CloseCommandId       ? L"End the demo"
                                                           : L"";
        swprintf(text, kCommandTextChars, L"%ls", help);
    }
    return id == kColourCommand && colourful ? kCommandChecked : 0;
}
