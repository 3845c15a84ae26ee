#include "profile/C2Options.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(C2Options, FindCommandKeyInKeyOrder)
{
    C2Options options;
    SCmdKeyReg pad;
    pad.message = 266;
    pad.keyCode = 3;
    SCmdKeyReg m;
    m.keyCode = 'M';
    SCmdKeyReg ctrlB;
    ctrlB.keyCode = 'B';
    ctrlB.ctrl = true;
    options.KeyBindings.Set(pad, SCmdKeyRegType{7});
    options.KeyBindings.Set(m, SCmdKeyRegType{7});
    options.KeyBindings.Set(ctrlB, SCmdKeyRegType{9});

    EXPECT_EQ(options.FindCommandKey(7, 0).keyCode, uint64_t('M')) << "message 256 sorts before 266";
    EXPECT_EQ(options.FindCommandKey(7, 266).keyCode, 3u);
    EXPECT_TRUE(options.FindCommandKey(9, 0).ctrl);
    const SCmdKeyReg none = options.FindCommandKey(8, 0);
    EXPECT_EQ(none.keyCode, 0u);
    EXPECT_EQ(none.message, 256);
    EXPECT_FALSE(none.alt || none.shift || none.ctrl);
}

TEST(C2Options, SaveGameFolder)
{
    const char* home = std::getenv("HOME");
    const C2String expected = C2String(platform::Utf8ToUtf16(home ? home : "").c_str()) +
                              u"\\Documents\\BrastilGames\\Zad Kelmoth\\SaveGame\\";
    C2Options options;
    EXPECT_TRUE(options.GetSaveGameFolder(false) == expected);
    EXPECT_TRUE(options.GetSaveGameFolder(true) == expected + u"\\") << "no profile selected";

    C2ConstArray::SetInt(ConstId::IS_GC_BUILD, 1);
    EXPECT_TRUE(options.GetSaveGameFolder(true) == GetBaseDirectory() + u"SaveGames\\");
    C2ConstArray::SetInt(ConstId::IS_GC_BUILD, 0);
}
