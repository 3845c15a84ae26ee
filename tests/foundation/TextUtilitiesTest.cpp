/*
 * Checks small text, colour, rectangle, checksum and logging helpers, mostly against exact
 * expected values. Several of them work on process-wide state, so the text table, base directory
 * and log are set to a known value before a test relies on them. The files involved live under a
 * TestFolder.
 */
#include "foundation/BaseDirectory.h"
#include "foundation/ConfigChecksum.h"
#include "foundation/DebugLog.h"
#include "foundation/FormatCheck.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "foundation/ObjectRegistry.h"
#include "foundation/RectOps.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

TEST(TextUtilities, NamedColorsAndMarkup)
{
    struct Case
    {
        int32_t index;
        uint32_t color;
        const char16_t* hex;
    };
    // A negative index has to be accepted and give opaque black. The hex text is eight lowercase
    // digits, alpha first.
    const Case cases[] = {
        {0, 0xFFF0F8FF, u"fff0f8ff"},   {7, 0xFF000000, u"ff000000"},   {10, 0xFFB668FF, u"ffb668ff"},
        {50, 0xFF808080, u"ff808080"},  {84, 0xFF9370D8, u"ff9370d8"},  {115, 0xFF82A1FF, u"ff82a1ff"},
        {139, 0xFF9ACD32, u"ff9acd32"}, {141, 0xFFE9D9AA, u"ffe9d9aa"}, {168, 0xFFCCC5AC, u"ffccc5ac"},
        {169, 0xFF000000, u"ff000000"}, {-1, 0xFF000000, u"ff000000"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetNamedColor(c.index), c.color) << c.index;
        C2String hex;
        ColorToHexString(hex, c.index);
        EXPECT_TRUE(hex == c.hex) << c.index;
    }
    C2String text(u"abc");
    WrapInColorTag(text, 141);
    EXPECT_TRUE(text == u"[ffe9d9aa]abc[/ffe9d9aa]");
    C2String empty;
    // Empty text stays empty: no tag pair is put around nothing.
    WrapInTag(empty, C2String(u"b"));
    EXPECT_EQ(empty.GetLength(), 0);

    // Each channel keeps just its low eight bits: 257 becomes 0x01 and -1 becomes 0xFF.
    EXPECT_EQ(MakeColor(256 + 1, -1, 2, 3), 0x01FF0203u);
    EXPECT_EQ(MultiplyColors(0xFFFFFFFF, 0xFF808080), 0xFF808080u);
    // Channels multiply as fractions of 255, rounded down: 0x40 * 0x7F / 255 is 31.87, stored as
    // 0x1F.
    EXPECT_EQ(MultiplyColors(0x80FF4020, 0xFF7F7F7F), 0x807F1F0Fu);
    EXPECT_EQ(ScaleColor(0xFF102030, 0.5f), 0x7F081018u);
    // Doubling red 0xFF gives 0x1FE, whose extra bit adds to the doubled alpha 0x02 and makes
    // 0x03.
    EXPECT_EQ(ScaleColor(0x01FF0000, 2.0f), 0x03FE0000u) << "overflow carries into the next channel";
}

TEST(TextUtilities, Rects)
{
    C2Rect out;
    // The result takes the larger left and top and the smaller right and bottom, so disjoint
    // inputs give left 20 beyond right 10.
    IntersectRects(out, C2Rect(0, 0, 10, 10), C2Rect(20, 5, 30, 8));
    EXPECT_EQ(out, C2Rect(20, 5, 10, 8)) << "not normalised";
    UnionRects(out, C2Rect(0, 0, 10, 10), C2Rect(20, 5, 30, 8));
    EXPECT_EQ(out, C2Rect(0, 0, 30, 10));
}

TEST(TextUtilities, FormatMatchesArguments)
{
    using platform::ToFormatArg;
    const platform::FormatArg intAndText[] = {ToFormatArg(5), ToFormatArg(u"x")};
    const platform::FormatArg oneInt[] = {ToFormatArg(5)};
    const platform::FormatArg twoInts[] = {ToFormatArg(1), ToFormatArg(2)};
    // "%%" uses up no argument, so the two arguments pair with %d and %s.
    EXPECT_TRUE(FormatMatchesArguments(u"%d%% of %s", intAndText, 2));
    EXPECT_FALSE(FormatMatchesArguments(u"%s", oneInt, 1));
    EXPECT_FALSE(FormatMatchesArguments(u"%d", twoInts, 2));
    EXPECT_TRUE(FormatMatchesArguments(u"100%", nullptr, 0)) << "a last '%' is not counted";
    EXPECT_FALSE(FormatMatchesArguments(nullptr, nullptr, 0));
}

TEST(TextUtilities, TextsWithoutATable)
{
    SetActiveTextTable(nullptr);
    const char16_t* key = u"Common.Unassigned";
    EXPECT_EQ(GetText(key), key) << "the very text passed in";
    EXPECT_EQ(GetText(key, true), nullptr);
    ASSERT_NE(GetText(nullptr), nullptr);
    EXPECT_EQ(GetText(nullptr)[0], u'\0');
    EXPECT_EQ(GetTextById(1234, true), nullptr);
}

TEST(TextUtilities, ConfigChecksum)
{
    TestFolder t;
    const C2String saved = GetThreadDirectory();
    // The checksum reads below the base directory: point it at a fresh folder.
    GetBaseDirectory() = C2String(t.Game("").c_str());
    EXPECT_EQ(ComputeConfigChecksum(), 0) << "no .cfg files";
    std::filesystem::create_directories(t.Real("Cfg/Soldier"));
    t.Put("Cfg/Soldier/orc.cfg", {'a', 'b', 'c'});
    // The hashed name is the path below the base directory, joined with backslashes even though
    // the file was created with forward slashes.
    const uint32_t expected = HashName(u"Cfg\\Soldier\\orc.cfg") + 0xCADBBE3Du;
    EXPECT_EQ(uint32_t(ComputeConfigChecksum()), expected);
    // Freeing drops the test's folder, and the next read falls back to the process directory with
    // a backslash at its end.
    FreeBaseDirectory();
    EXPECT_TRUE(GetBaseDirectory() == C2String(platform::GetProcessDirectory().c_str()) + u"\\");
}

TEST(TextUtilities, DebugLogAndRegistry)
{
    TestFolder t;
    EXPECT_EQ(OpenDebugLog(t.Game("log.txt").c_str()), 0);
    EXPECT_EQ(AppendDebugLog(u"line \u00E9"), 0);
    // U+00E9 is written as the single byte 0xE9, not as UTF-8, and the log adds the newline
    // itself.
    EXPECT_EQ(t.Get("log.txt"), (std::vector<uint8_t>{'l', 'i', 'n', 'e', ' ', 0xE9, '\n'}));
    EXPECT_NE(OpenDebugLog(t.Game("missing\\log.txt").c_str()), 0);

    SObjectRegistry* registry = GetObjectRegistry();
    EXPECT_EQ(GetObjectRegistry(), registry);
    DebugHook(registry);
    DestroyObjectRegistry();
    // A second call has no registry left to destroy and must still return normally.
    DestroyObjectRegistry();
}
