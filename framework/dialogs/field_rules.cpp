// The field table's window-free rules: class names, binding words, the command table, settings
// records, push-button drawing and the initial focus priority.
#include "field_rules.h"

#include <array>

namespace {

struct ClassName {
    std::u16string_view name;
    uint8_t code;
};

// Searched in order; "Command??" is no real class (code 9 stands for menu and accelerator
// commands) but keeps the table's numbering.
constexpr std::array<ClassName, 14> kClassNames{{
    {u"Static", kClassStatic},
    {u"Button", kClassButton},
    {u"Edit", kClassEdit},
    {u"ListBox", kClassListBox},
    {u"ComboBox", kClassComboBox},
    {u"ScrollBar", kClassScrollBar},
    {u"SysTabControl32", kClassTab},
    {u"SysListView32", kClassListView},
    {u"Command??", kClassCommand},
    {u"ComboBoxEx32", kClassComboBoxEx},
    {u"msctls_trackbar32", kClassTrackBar},
    {u"RICHEDIT", kClassRichEdit},
    {u"RICHEDIT20W", kClassRichEdit},
    {u"RICHEDIT50W", kClassRichEdit},
}};

constexpr char16_t lowerAscii(char16_t c) noexcept {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool sameIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

using A = CommandAction;
using M = CommandMode;
constexpr std::array<CommandRow, 21> kCommandTable{{
    {kBnClicked, kClassButton, A::kCommand, M::kNone},
    {kBnSetFocus, kClassButton, A::kFocusGained, M::kNone},
    {kBnKillFocus, kClassButton, A::kBlur, M::kNone},
    {kBnDoubleClicked, kClassButton, A::kDoubleClick, M::kNone},
    {kCbnDropDown, kClassComboBox, A::kDropDown, M::kNone},
    {kCbnSetFocus, kClassComboBox, A::kFocusGained, M::kNone},
    {kCbnKillFocus, kClassComboBox, A::kBlur, M::kNone},
    {kCbnSelChange, kClassComboBox, A::kCommand, M::kSelection},
    {kCbnEditChange, kClassComboBox, A::kEditChange, M::Modified},
    {kCbnDblClk, kClassComboBox, A::kDoubleClick, M::kNone},
    {kEnSetFocus, kClassEdit, A::kFocusGained, M::kNone},
    {kEnKillFocus, kClassEdit, A::kBlur, M::kNone},
    {kEnChange, kClassEdit, A::kEditChange, M::Modified},
    {kEnSetFocus, kClassRichEdit, A::kFocusGained, M::kNone},
    {kEnKillFocus, kClassRichEdit, A::kBlur, M::kNone},
    {kEnChange, kClassRichEdit, A::kEditChange, M::Modified},
    {kLbnSetFocus, kClassListBox, A::kFocusGained, M::kNone},
    {kLbnKillFocus, kClassListBox, A::kBlur, M::kNone},
    {kLbnSelChange, kClassListBox, A::kCommand, M::Modified},
    {kLbnDblClk, kClassListBox, A::kDoubleClick, M::kNone},
    {0, kClassCommand, A::kCommand, M::kNone},
}};

// Button types (low four style bits) and the push-like style.
constexpr uint32_t kButtonTypeMask = 0x0F, kPushLike = 0x1000;
constexpr uint32_t kPushButton = 0, kDefPushButton = 1, kCheckBox = 2, kAutoCheckBox = 3,
                   kRadioButton = 4, kThreeState = 5, kAutoThreeState = 6, kAutoRadioButton = 9,
                   kOwnerDrawButton = 11;
constexpr uint32_t kEditReadOnly = 0x0800;
constexpr int32_t kIdOk = 1, kIdCancel = 2;

bool isCheckOrRadio(uint32_t type) noexcept {
    return type == kCheckBox || type == kAutoCheckBox || type == kRadioButton ||
           type == kThreeState || type == kAutoThreeState || type == kAutoRadioButton;
}

} // namespace

uint8_t controlClassOfName(std::u16string_view className) noexcept {
    for (const ClassName& entry : kClassNames) {
        if (sameIgnoringCase(entry.name, className)) return entry.code;
    }
    return kClassNone;
}

FieldBinding decodeBinding(uint32_t format, uint32_t range) noexcept {
    return FieldBinding{static_cast<uint8_t>(format & 0xFF), static_cast<uint16_t>(format >> 16),
                        static_cast<int16_t>(range & 0xFFFF), static_cast<int16_t>(range >> 16)};
}

const CommandRow* findCommandRow(uint16_t code, uint8_t controlClass) noexcept {
    for (const CommandRow& row : kCommandTable) {
        if (row.code == code && row.controlClass == controlClass) return &row;
    }
    return nullptr;
}

SettingColours coloursOfAttribute(uint8_t attribute) noexcept {
    const int text = attribute & 0x0F, back = attribute >> 4;
    ColorCode backCode = colourCode(back);
    if (back == 7) backCode = kButtonFaceColourCode;
    if (back == 15) backCode = kWindowColourCode;
    return SettingColours{colourCode(text), backCode};
}

bool drawnAsPushButton(uint32_t style) noexcept {
    const uint32_t type = style & kButtonTypeMask;
    if (type == kPushButton || type == kDefPushButton || type >= kOwnerDrawButton) return true;
    if (isCheckOrRadio(type)) return (style & kPushLike) != 0;
    return false; // group box, user button, push box
}

int focusPriority(const FocusCandidate& candidate) noexcept {
    if (candidate.editCapable && (candidate.style & kEditReadOnly) == 0) return -1;
    if (candidate.id == kIdOk) return -2;
    if (candidate.id == kIdCancel) return -3;
    if (candidate.controlClass == kClassButton) {
        const uint32_t type = candidate.style & kButtonTypeMask;
        if (type == kPushButton || type == kDefPushButton) return -4;
        if (isCheckOrRadio(type)) return -5;
        return -7;
    }
    if (candidate.controlClass == kClassListBox || candidate.controlClass == kClassComboBox) {
        return -6;
    }
    return -7;
}

int pickInitialFocus(std::span<const FocusCandidate> candidates) noexcept {
    int best = -1, bestPriority = -1000;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int priority = focusPriority(candidates[i]);
        if (priority > bestPriority) {
            bestPriority = priority;
            best = static_cast<int>(i);
        }
        if (priority == -1) break;
    }
    return best;
}

size_t copyTrimmed(std::u16string_view text, char16_t* out, size_t capacity,
                   bool skipLeading) noexcept {
    if (capacity == 0) return 0;
    if (text.size() > capacity - 1) text = text.substr(0, capacity - 1);
    if (skipLeading) {
        while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    text.copy(out, text.size());
    out[text.size()] = u'\0';
    return text.size();
}
