/*
 * Checks the texts shown for key combinations and for the keys bound to an action. The first test
 * passes message, key and modifiers straight to GetKeyComboText. The second stores bindings in the
 * shared options, from which GetActionKeyText picks one by action and by the gamepad flag, so the
 * options are deleted at the end.
 */
#include "ui/KeyText.h"

#include "app/core/MainWindowState.h"
#include "profile/options/C2Options.h"

#include <gtest/gtest.h>

TEST(KeyText, ComboTexts)
{
    struct Case
    {
        int32_t message;
        uint64_t key;
        bool ctrl, alt, shift;
        const char16_t* text;
    };
    // The prefixes come out as Ctrl, Shift, Alt, whatever the order of the fields. Function keys
    // count from 0x70, so 0x7B is F12.
    const Case cases[] = {
        {256, 'M', false, false, false, u"M"},
        {256, 'S', true, true, true, u"Ctrl + Shift + Alt + S"},
        {256, 17, true, false, false, u"Ctrl"}, // the Ctrl key itself gets no Ctrl prefix
        {256, 0x25, false, false, true, u"Shift + Left"},
        {256, 0x2E, false, false, false, u"Delete"},
        {256, 0x62, false, false, false, u"Num 2"},
        {256, 0x71, false, false, false, u"F2"},
        {256, 0x7B, false, false, false, u"F12"},
        {256, 0, false, false, false, u""},
        {266, 17, false, false, false, u"common.controllerkeys.a"}, // no text table: the key
        {267, 40, false, false, false, u""},
    };
    for (const Case& c : cases)
    {
        // Starts with text in it, so the empty results prove that the old content is replaced.
        C2String out(u"junk");
        GetKeyComboText(out, c.message, c.key, c.ctrl, c.alt, c.shift);
        EXPECT_TRUE(out == c.text) << c.key;
    }
}

TEST(KeyText, ActionKeyText)
{
    C2Options* options = C2Options::GetInstance();
    options->KeyBindings.Clear();
    SCmdKeyReg m;
    m.keyCode = 'M';
    m.alt = true;
    options->KeyBindings.Set(m, SCmdKeyRegType{5});
    SCmdKeyReg pad;
    pad.message = 266;
    pad.keyCode = 12;
    options->KeyBindings.Set(pad, SCmdKeyRegType{5});

    C2String out;
    // Action 5 has a keyboard and a pad binding; this flag alone decides which one is named.
    g_bGamepadEnabled = false;
    EXPECT_TRUE(GetActionKeyText(out, 5) == u"Alt + M");
    g_bGamepadEnabled = true;
    EXPECT_TRUE(GetActionKeyText(out, 5) == u"common.controllerkeys.start");
    g_bGamepadEnabled = false;
    EXPECT_TRUE(GetActionKeyText(out, 6) == u"common.unassigned");
    DeleteOptionsInstance();
}
