// The framework's functions over a dialog context: building and releasing the field table,
// moving values between controls and variables, validation, and the current field and last
// focused control of a tree of dialogs (a dialog and the pages embedded in it).
#pragma once

#include "dlg_context.h"
#include "dlg_event.h"
#include "field_formats.h"

#include <windows.h>

// ---- field table (field_discovery.cpp) ----
// One entry per direct child of the dialog, classified, subclassed and coloured; an allocation
// failure leaves the table empty.
void discoverFields(DlgContext& context) noexcept;
// The settings table given to the constructor, if any.
void applySettings(DlgContext& context) noexcept;
// Colours of the entry's control class.
void applyDefaultColours(const DlgContext& context, FieldEntry& entry) noexcept;
// Frees the table and resets the per-run state; harmless when already released.
void releaseContext(DlgContext& context) noexcept;
// The edit inside an editable combo box (the child at client point 4,4), or null.
[[nodiscard]] HWND comboEditOf(HWND combo) noexcept;
[[nodiscard]] HWND dialogWindow(const DlgContext& context) noexcept;

// ---- events (dlg_commands.cpp) ----
// Zeroes nothing: the caller prepares the record. Answers the handler's result.
int32_t DeliverEvent(DlgContext& context, int32_t id, DlgEvent& event) noexcept;
// A record of the code with everything else zero, delivered.
int32_t sendSimpleEvent(DlgContext& context, int32_t id, DlgEventCode code,
                        int32_t value = 0) noexcept;

// ---- values (field_values.cpp) ----
void WriteField(DlgContext& context, int32_t id) noexcept;
// Reads a changed editable field into its variable. Stored when a value was taken; any other
// answer leaves the variable's value (kept or corrected) shown in the control. Refused also when
// there was nothing to read (not editable, unbound, unchanged).
ReadOutcome ReadField(DlgContext& context, int32_t id, bool clearModified) noexcept;

// ---- validation and focus (field_focus.cpp) ----
// Reads a changed field back and asks the dialog; false when the dialog refused the value or the
// text gave no number (the focus then returns to the field if refocus is set).
bool Validate(DlgContext& context, int32_t id, bool refocus) noexcept;
// The context of the tree that holds the current field (FocusOwner), else the context itself.
[[nodiscard]] DlgContext& focusOwnerContext(DlgContext& context) noexcept;
[[nodiscard]] DlgContext& focusKeeperContext(DlgContext& context) noexcept;
void makeCurrentField(DlgContext& context, int32_t id) noexcept;
void makeLastFocused(DlgContext& context, int32_t id) noexcept;
// Whether the dialog or a dialog of its page chain already has a last focused control.
[[nodiscard]] bool treeHasLastFocused(const DlgContext& context) noexcept;
// Moves the keyboard focus (a control id, kFocusLastFocused, kFocusCurrentField, 0 nothing).
void focusFieldOf(DlgContext& context, int32_t id) noexcept;
// The initial focus rule; answers whether a control got the focus.
bool focusInitialField(DlgContext& context) noexcept;
// The outermost dialog's context (pages act on it for OK and Cancel).
[[nodiscard]] DlgContext& outermostContext(DlgContext& context) noexcept;

// The dialog whose page this context is (through the window parent), or null.
[[nodiscard]] DlgContext* parentContext(const DlgContext& context) noexcept;

// ---- owner-drawn controls (dlg_owner_draw.cpp) ----
// The bitmap face of a BitmapFace entry into rect: EV_BITMAP first, then the loaded or given
// bitmap centred over the field's background.
void drawBitmapFace(DlgContext& context, int32_t id, HDC dc, const RECT& rect) noexcept;

// ---- tab controls and their backgrounds (dlg_tabs.cpp) ----
struct PageBrushAt {
    HBRUSH brush; // null when no tab control contains the rectangle
    HWND tab;     // the tab control the brush was made from
};
// The page brush of the innermost tab control that strictly contains the screen rectangle; an
// embedded page also tries its parent's tab control.
[[nodiscard]] PageBrushAt pageBrushUnder(DlgContext& context, const RECT& screenRect) noexcept;
// The page brushes of the run and the background sources of push buttons on tab controls.
void prepareTabBackgrounds(DlgContext& context) noexcept;
// The snapshot of a tab control as a pattern brush (its erase and client drawing), or null.
[[nodiscard]] plwin::UniqueBrush makePageBrush(HWND tab) noexcept;

// Alt+X (base 16) or Alt+D (base 10) on the current field (char_entry.cpp): false when the key
// is not for it.
bool enterCharacterCode(DlgContext& context, int base) noexcept;

// BindField's work (field_values.cpp): stores the binding, shows the variable, limits the text.
void bindFieldOf(DlgContext& context, int32_t id, uint32_t format, uint32_t range,
                 void* storage) noexcept;

// The up-down control of a ranged integer field (field_spin.cpp): the dialog's existing one whose
// buddy is the field, else a new one; a spin that cannot be made is simply missing.
void attachSpin(DlgContext& context, const FieldEntry& entry, HWND field) noexcept;
