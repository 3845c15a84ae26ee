/*
 * Follows key bindings between the command, the key in memory and the number in the profile's
 * store. That number holds the key code in its low bits, with 0x10000 for Shift, 0x20000 for Ctrl
 * and 0x40000 for Alt; 0 means the command was left without a key. Tests of stored keys write them
 * first, build the options and then select the profile. The last test compares the bindings with
 * the entries C2UI registers from them.
 */
#include "platform/VirtualKeys.h"
#include "profile/options/C2Options.h"
#include "tests/profile/OptionsTestStore.h"
#include "ui/C2UI.h"

#include <gtest/gtest.h>

using KeyBindingsTest = OptionsStoreTest;

namespace
{
// Leaves anyModifiers at its default; a test that needs the flag sets it afterwards.
SCmdKeyReg KeyOf(uint64_t code, bool shift = false, bool ctrl = false, bool alt = false)
{
    SCmdKeyReg key;
    key.keyCode = code;
    key.shift = shift;
    key.ctrl = ctrl;
    key.alt = alt;
    return key;
}
} // namespace

TEST(CommandKeys, NamesAndTextKeys)
{
    struct Case
    {
        int32_t command;
        const char16_t* name;
        const char16_t* textKey;
    };
    // The rows cover each mix of filled and empty texts. A text key can't be derived from the
    // name: command 25 uses its name in lower case, command 0 a different key altogether. 38, 102
    // and -1 must give two empty texts.
    const Case cases[] = {
        {0, u"CKT_FORWARD", u"common.options.controls.forward"},
        {25, u"CKT_CAMERA_TYPE_4", u"ckt_camera_type_4"},
        {38, u"", u""},
        {50, u"", u"ckt_nolod"},
        {59, u"", u"common.options.controls.lairgenerator_window"},
        {74, u"CKT_POWERUP_3", u""},
        {88, u"CKT_STORE_ACTION_8", u"common.options.controls.store_action_8"},
        {101, u"CKT_SWITCH_SKILLSET", u"common.options.controls.switch_skillset"},
        {102, u"", u""},
        {-1, u"", u""},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(GetCommandName(c.command) == c.name) << c.command;
        EXPECT_TRUE(GetCommandTextKey(c.command) == c.textKey) << c.command;
    }
}

TEST_F(KeyBindingsTest, DefaultsAreSavedUnderTheCommandNames)
{
    C2Options options;
    EXPECT_EQ(Stored(kDefaultProfile, u"CKT_STORE_ACTION_1"), 112u);
    // The Ctrl flag 0x20000 on key code 0x11.
    EXPECT_EQ(Stored(kDefaultProfile, u"CKT_POWERUP_CLEAR"), 0x20011u);
    EXPECT_EQ(Stored(kDefaultProfile, u"CKT_PERK_WINDOW"), 76u);
    // Checks that no value exists at all. A stored 0 would fail here, since an optional holding 0
    // still counts as true.
    EXPECT_FALSE(Stored(kDefaultProfile, u"CKT_ESCAPE"));
    EXPECT_FALSE(Stored(kDefaultProfile, u"CKT_SCREENSHOT"));
    EXPECT_FALSE(Stored(kDefaultProfile, u"CKT_POWERUP_3"));
    ASSERT_GT(options.ListedCommands.GetCount(), 0);
    EXPECT_EQ(options.ListedCommands[0].command, CKT_FORWARD);
    EXPECT_TRUE(options.FindCommandKey(CKT_FORWARD, 0).anyModifiers);
}

TEST_F(KeyBindingsTest, StoredKeysReplaceKeepOrUnbind)
{
    { C2Options first; }
    Store(kDefaultProfile, u"CKT_USE_POTION_1", 0x10051); // Shift+Q
    Store(kDefaultProfile, u"CKT_FORWARD", platform::VK_UP);
    Store(kDefaultProfile, u"CKT_MAP", 0);
    C2Options options;
    // A start on an existing store selects no profile, and the keys belong to a profile, so they
    // are read in with this call.
    options.SelectProfile(0);

    const SCmdKeyReg potion = options.FindCommandKey(CKT_USE_POTION_1, 0);
    EXPECT_EQ(potion.keyCode, uint64_t('Q'));
    EXPECT_TRUE(potion.shift);
    EXPECT_FALSE(options.KeyBindings.Get(potion).command != CKT_USE_POTION_1);
    EXPECT_FALSE(options.IsKeyBound(KeyOf('Q'))) << "the default Q is gone";
    // Walks the entries because a lookup can't show the flag: anyModifiers takes no part in
    // comparing keys.
    for (const auto& [key, value] : options.KeyBindings)
    {
        if (key.keyCode == 'Q')
        {
            EXPECT_FALSE(key.anyModifiers);
        }
    }

    // The stored number is a bare key code with no bit for any-modifiers, so the flag has to come
    // from the default binding.
    EXPECT_TRUE(options.FindCommandKey(CKT_FORWARD, 0).anyModifiers) << "the bare default key keeps any-modifiers";

    EXPECT_FALSE(options.IsKeyBound(KeyOf('M')));
    SCmdKeyRegType map{CKT_MAP, true, false, true, false};
    EXPECT_TRUE(options.IsCommandUnbound(map));
    // A command without a key has no binding to be saved from, so the options must remember it
    // separately to write its 0 again.
    options.Save();
    EXPECT_EQ(Stored(kDefaultProfile, u"CKT_MAP"), 0u) << "written again";
    // Ctrl and B give 0x20000 + 0x42 = 0x20042. BindKey saves by itself; no Save call follows.
    options.BindKey(map, KeyOf('B', false, true));
    EXPECT_EQ(options.FindCommandKey(CKT_MAP, 0).keyCode, uint64_t('B'));
    EXPECT_EQ(Stored(kDefaultProfile, u"CKT_MAP"), 0x20042u);
}

TEST_F(KeyBindingsTest, RebindAndClear)
{
    C2Options options;
    EXPECT_FALSE(options.RebindKey(KeyOf(platform::VK_ESCAPE), KeyOf('Z'), true)) << "never saved, never rebound";
    EXPECT_FALSE(options.RebindKey(KeyOf('C'), KeyOf('I'), true)) << "the new key is taken";
    SCmdKeyReg anyI = KeyOf('I');
    anyI.anyModifiers = true;
    EXPECT_TRUE(options.IsKeyBound(anyI)) << "any-modifiers takes no part in the key";

    // L is key code 76, the default of CKT_PERK_WINDOW. Clearing it stores 0 instead of removing
    // the value.
    EXPECT_TRUE(options.ClearKeyBinding(KeyOf('L')));
    EXPECT_FALSE(options.IsKeyBound(KeyOf('L')));
    EXPECT_EQ(Stored(kDefaultProfile, u"CKT_PERK_WINDOW"), 0u);
    EXPECT_TRUE(options.IsCommandUnbound(SCmdKeyRegType{CKT_PERK_WINDOW, true, false, false, false}));

    // Works because the refused attempt above left C bound. Alt and Y give 0x40000 + 0x59 =
    // 0x40059.
    EXPECT_TRUE(options.RebindKey(KeyOf('C'), KeyOf('Y', false, false, true), true));
    EXPECT_EQ(options.FindCommandKey(CKT_CHARACTER_SHEET, 0).keyCode, uint64_t('Y'));
    EXPECT_EQ(Stored(kDefaultProfile, u"CKT_CHARACTER_SHEET"), 0x40059u);
}

TEST_F(KeyBindingsTest, TheInterfaceRegistersReleaseEntries)
{
    C2Options* options = C2Options::GetInstance();
    C2UI ui;
    int presses = 0;
    int releases = 0;
    // Messages 257 and 267 count as releases, all others as presses. Each binding must give one
    // press entry, and one release entry more if it has fireOnRelease.
    for (const auto& [id, entry] : ui.GetCommandKeys())
        (entry.message == 257 || entry.message == 267 ? releases : presses)++;
    EXPECT_EQ(presses, options->KeyBindings.GetCount());
    int fireOnRelease = 0;
    for (const auto& [key, value] : options->KeyBindings)
        fireOnRelease += value.fireOnRelease ? 1 : 0;
    EXPECT_EQ(releases, fireOnRelease);
    for (const auto& [id, entry] : ui.GetCommandKeys())
    {
        if (entry.message == 257)
        {
            EXPECT_TRUE(entry.repeat);
        }
    }
    // Drops the shared instance so that the next test loads its bindings from its own store.
    DeleteOptionsInstance();
}
