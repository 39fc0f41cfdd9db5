// The field table's rules without a window: class names, binding words, the command table,
// settings colours, push-button drawing, the initial focus choice and text trimming.
#include "field_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The lookup is tried with lower, upper and mixed case, because window class names have no fixed
// case in Windows. The up-down class is a real common control that the table leaves out, so a spin
// counts as no field class.
TEST(FieldRules, ClassNamesIgnoreCaseAndUnknownNamesGiveZero) {
    EXPECT_EQ(controlClassOfName(u"button"), kClassButton);
    EXPECT_EQ(controlClassOfName(u"EDIT"), kClassEdit);
    EXPECT_EQ(controlClassOfName(u"ComboBoxEx32"), kClassComboBoxEx);
    EXPECT_EQ(controlClassOfName(u"RichEdit20W"), kClassRichEdit);
    EXPECT_EQ(controlClassOfName(u"msctls_updown32"), kClassNone);
}

TEST(FieldRules, BindingWordsSplitIntoTypeParamAndSignedRange) {
    // The low byte 0x01 is the type and the high word 0x00FF is the parameter, 255.
    const FieldBinding text = decodeBinding(0x00FF0001, 0);
    EXPECT_EQ(text.valueType, 1);
    EXPECT_EQ(text.param, 255);
    // The range word holds two signed 16-bit halves: the low one, 0xFFFB, is the minimum -5 and
    // the high one, 0x0005, the maximum 5.
    const FieldBinding ranged = decodeBinding(0x0000AB02, 0x0005FFFB);
    EXPECT_EQ(ranged.valueType, 2); // bits 8-15 ignored
    EXPECT_EQ(ranged.min, -5);
    EXPECT_EQ(ranged.max, 5);
}

TEST(FieldRules, CommandTableMatchesCodeAndClassTogether) {
    struct Case {
        uint16_t code;
        uint8_t controlClass;
        bool found;
        CommandAction action;
        CommandMode mode;
    };
    // The last two rows each break one half of the key: a combo box code without a row, and an
    // edit code that has a row for rich edits but none for statics.
    const Case cases[] = {
        {kBnClicked, kClassButton, true, CommandAction::kCommand, CommandMode::kNone},
        {kCbnSelChange, kClassComboBox, true, CommandAction::kCommand, CommandMode::kSelection},
        {kLbnSelChange, kClassListBox, true, CommandAction::kCommand, CommandMode::Modified},
        {kEnChange, kClassRichEdit, true, CommandAction::kEditChange, CommandMode::Modified},
        {0, kClassCommand, true, CommandAction::kCommand, CommandMode::kNone},
        {kCbnCloseUp, kClassComboBox, false, {}, {}},
        {kEnChange, kClassStatic, false, {}, {}},
    };
    for (const Case& c : cases) {
        const CommandRow* row = findCommandRow(c.code, c.controlClass);
        // A missing row that should exist stops the test here, so the skip below is reached only
        // by rows expected to be absent. The class is cast because a uint8_t would print as a
        // character.
        ASSERT_EQ(row != nullptr, c.found) << c.code << "/" << int(c.controlClass);
        if (row == nullptr) continue;
        EXPECT_EQ(row->action, c.action);
        EXPECT_EQ(row->mode, c.mode);
    }
}

TEST(FieldRules, SettingAttributeMapsBackgroundSevenAndFifteenToSystemColours) {
    // The low four bits are the text colour and the high four the background: 0x1E gives text 14
    // on background 1.
    EXPECT_EQ(coloursOfAttribute(0x1E).text, colourCode(14));
    EXPECT_EQ(coloursOfAttribute(0x1E).back, colourCode(1));
    EXPECT_EQ(coloursOfAttribute(0x70).back, kButtonFaceColourCode);
    EXPECT_EQ(coloursOfAttribute(0xF0).back, kWindowColourCode);
}

TEST(FieldRules, OnlyPushLikeCheckBoxesAreDrawnAsPushButtons) {
    EXPECT_TRUE(drawnAsPushButton(0x0));     // push button
    EXPECT_TRUE(drawnAsPushButton(0xB));     // owner draw
    EXPECT_TRUE(drawnAsPushButton(0xE));     // newer types
    EXPECT_FALSE(drawnAsPushButton(0x3));    // auto check box
    // 0x1003 is the auto check box type 3 with the push-like bit 0x1000 added.
    EXPECT_TRUE(drawnAsPushButton(0x1003));  // push-like
    EXPECT_FALSE(drawnAsPushButton(0x1007)); // group box, even push-like
}

TEST(FieldRules, InitialFocusPrefersTheFirstEditableFieldThenOk) {
    // 0x0800 is the read-only edit style, which takes this field out of the choice although it
    // stands first in two of the lists.
    const FocusCandidate readOnlyEdit{1008, kClassEdit, true, 0x0800};
    const FocusCandidate cancel{2, kClassButton, false, 0};
    const FocusCandidate ok{1, kClassButton, false, 1};
    const FocusCandidate edit{1001, kClassEdit, true, 0};
    const FocusCandidate edit2{1002, kClassEdit, true, 0};
    const FocusCandidate check{1007, kClassButton, false, 3};
    const FocusCandidate list{1006, kClassListBox, false, 0};
    // The answer is an index into the array, not a control id: the first editable field stands at
    // 4 and wins over OK at 3.
    const FocusCandidate all[] = {readOnlyEdit, cancel, check, ok, edit, edit2};
    EXPECT_EQ(pickInitialFocus(all), 4);
    const FocusCandidate buttons[] = {cancel, check, ok};
    EXPECT_EQ(pickInitialFocus(buttons), 2);
    const FocusCandidate others[] = {readOnlyEdit, list, check};
    EXPECT_EQ(pickInitialFocus(others), 2);
    EXPECT_EQ(pickInitialFocus({}), -1);
}

TEST(FieldRules, TrimmingIsBoundedAndKeepsInnerBlanks) {
    // Six units leave room for five characters and the terminator.
    char16_t out[6];
    EXPECT_EQ(copyTrimmed(u"  a b  ", out, 6, true), 3u);
    EXPECT_EQ(std::u16string(out), u"a b");
    // With false the leading blanks stay, and the seven-character source is cut to the five that
    // fit.
    EXPECT_EQ(copyTrimmed(u"  a b  ", out, 6, false), 5u);
    EXPECT_EQ(std::u16string(out), u"  a b");
    EXPECT_EQ(copyTrimmed(u"abcdefgh", out, 6, true), 5u);
    EXPECT_EQ(std::u16string(out), u"abcde");
}

} // namespace
