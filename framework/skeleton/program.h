// The contract between the framework and a program built on it: routines and data items that the
// program defines (all of them, at link time) and that the framework calls and reads by name.
#pragma once

#include "screen_window.h"

#include <cstdint>

constexpr int kCommandTextChars = 512; // size of the text buffer given to ProgramCommandState

// Command-state bits answered by ProgramCommandState.
constexpr uint8_t kCommandDisabled = 0x1;
constexpr uint8_t kCommandChecked = 0x2;
constexpr uint8_t kCommandRadio = 0x4;

// AppStyle bits.
constexpr uint32_t kAppStyleStatusBar = 0x01;
constexpr uint32_t kAppStyleBlackView = 0x02;
constexpr uint32_t kAppStyleStartHidden = 0x04;
constexpr uint32_t kAppStyleDoubleClicks = 0x08;
constexpr uint32_t kAppStyleNoErase = 0x10;
constexpr uint32_t kAppStyleNoOwnDc = 0x20;

// The tool bar of the main frame: a vertical strip of square images and the button entries (0 is
// a separator, any other value a command id whose image has that index).
struct ToolbarSpec {
    HBITMAP bitmap;
    const uint32_t* entries;
    uint16_t count;
    uint16_t dockSide; // 1 bottom, 2 left, 3 right, anything else top
};

int32_t ProgramPreInit(int argc, wchar_t** argv);
int32_t ProgramMain(int argc, wchar_t** argv);
void ProgramScroll(int bar, int32_t code, int32_t position);
int32_t ProgramPaint(DrawSurface* surface, const RECT& clipBox, bool sizeChanged, int32_t reserved);
void ProgramCommand(uint32_t code);
// text, when given, has room for kCommandTextChars characters and receives the status text.
uint8_t ProgramCommandState(uint32_t id, wchar_t* text);

extern const uint32_t AppStyle;
extern const wchar_t* const ProgramName;
extern const ToolbarSpec* const ToolbarDescription;
