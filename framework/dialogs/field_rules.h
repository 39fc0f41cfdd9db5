// The field table's rules without a window: control classes by class name, BindField's words,
// the command table, settings records, push-button drawing and the initial focus priority. The
// system's notification numbers are repeated here and checked in field_discovery.cpp.
#pragma once

#include "colour_values.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Per-field options (FieldEntry::options).
enum class FieldOption : uint16_t {
    EditCapable = 0x0001,
    Modified = 0x0002,
    ListLike = 0x0004,
    NoCopySelection = 0x0008,
    OwnerDraw = 0x0010,
    KeepFocus = 0x0020,
    Edge = 0x0040,
    BitmapFace = 0x0080,
    AllowUndefined = 0x0100,
    MouseEvents = 0x0200,
    WantKeys = 0x0400,
    CustomPaint = 0x0800,
};

// FieldEntry::aux bits.
inline constexpr uint8_t kAuxNotPushButton = 0x01;
// The settings table asked for a transparent background; SetItemColors keeps it.
inline constexpr uint8_t kAuxTransparent = 0x02;

// Control classes.
inline constexpr uint8_t kClassNone = 0, kClassStatic = 1, kClassButton = 2, kClassEdit = 3,
                         kClassListBox = 4, kClassComboBox = 5, kClassScrollBar = 6, kClassTab = 7,
                         kClassListView = 8, kClassCommand = 9, kClassComboBoxEx = 10,
                         kClassTrackBar = 11, kClassRichEdit = 12;

// The code of a window class name (case ignored); 0 for a name outside the table. An extended
// combo box answers kClassComboBoxEx; the field table stores it as a combo box.
[[nodiscard]] uint8_t controlClassOfName(std::u16string_view className) noexcept;

// BindField's words: format bits 0-7 value type, 16-31 param; range bits 0-15 min, 16-31 max.
struct FieldBinding {
    uint8_t valueType;
    uint16_t param;
    int16_t min;
    int16_t max;
};
[[nodiscard]] FieldBinding decodeBinding(uint32_t format, uint32_t range) noexcept;

inline constexpr uint8_t kValueText = 1;

// Notification codes of WM_COMMAND the command table names.
inline constexpr uint16_t kBnClicked = 0, kBnDoubleClicked = 5, kBnSetFocus = 6, kBnKillFocus = 7;
inline constexpr uint16_t kCbnSelChange = 1, kCbnDblClk = 2, kCbnSetFocus = 3, kCbnKillFocus = 4,
                          kCbnEditChange = 5, kCbnDropDown = 7, kCbnCloseUp = 8;
inline constexpr uint16_t kEnSetFocus = 0x0100, kEnKillFocus = 0x0200, kEnChange = 0x0300;
inline constexpr uint16_t kLbnSelChange = 1, kLbnDblClk = 2, kLbnSetFocus = 4, kLbnKillFocus = 5;

// What command routing does for a (notification, class) pair.
enum class CommandAction : uint8_t {
    kFocusGained = 1,
    kBlur = 2,
    kCommand = 3,
    kDoubleClick = 4,
    kDropDown = 5,
    kEditChange = 14,
};
enum class CommandMode : uint8_t { kNone, Modified, kSelection };
struct CommandRow {
    uint16_t code;
    uint8_t controlClass;
    CommandAction action;
    CommandMode mode;
};
// The first row of the fixed table that matches, or null.
[[nodiscard]] const CommandRow* findCommandRow(uint16_t code, uint8_t controlClass) noexcept;

// One record of a dialog's optional initial-settings table (12 bytes); a record with id 0 ends
// the table.
struct FieldSetting {
    uint32_t word; // bits 0-15 id, 16-23 colour attribute, 27-31 option bits
    int16_t bmpX, bmpY, bmpW, bmpH;
};
static_assert(sizeof(FieldSetting) == 12);

inline constexpr uint32_t kSettingKeepFocus = 1u << 27, kSettingTransparent = 1u << 28,
                          kSettingCustomPaint = 1u << 29, kSettingEdge = 1u << 30,
                          kSettingBitmapFace = 1u << 31;

// The colours a non-zero colour attribute selects: palette colours 0-15, except that background
// 7 is the button face and 15 the window colour of the system.
struct SettingColours {
    ColorCode text;
    ColorCode back;
};
[[nodiscard]] SettingColours coloursOfAttribute(uint8_t attribute) noexcept;

// Whether a button of this window style is drawn as a push button: push, default push,
// owner-draw and the newer types always; check boxes and radio buttons only push-like; group
// boxes, user buttons and push boxes never.
[[nodiscard]] bool drawnAsPushButton(uint32_t style) noexcept;

// What the initial focus rule needs to know of one field whose control is enabled and visible.
struct FocusCandidate {
    int32_t id;
    uint8_t controlClass;
    bool editCapable;
    uint32_t style;
};
// The priority of a candidate, -1 (an editable field) down to -7.
[[nodiscard]] int focusPriority(const FocusCandidate& candidate) noexcept;
// Index of the winner (highest priority, earlier entry on ties, the first editable field ends
// the search), or -1 when the list is empty.
[[nodiscard]] int pickInitialFocus(std::span<const FocusCandidate> candidates) noexcept;

// Trimming for texts set on controls: leading blanks skipped when asked, trailing blanks always
// removed; at most capacity - 1 characters copied, the result always terminated. Answers the
// length.
size_t copyTrimmed(std::u16string_view text, char16_t* out, size_t capacity,
                   bool skipLeading) noexcept;
