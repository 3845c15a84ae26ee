/*
 * Reads and writes script variables kept in separate maps by type, where a name that is not found
 * yields the caller's default.
 */
#include "gamedata/state/C2ScriptData.h"

#include <gtest/gtest.h>

TEST(C2ScriptData, GettersFallBackToTheirDefaults)
{
    C2ScriptData data;
    data.floats[C2String(u"Only")] = 2.5f;
    data.ints[C2String(u"State")] = 1;
    data.ints[C2String(u"state")] = 2;
    data.strings[C2String(u"Text")] = u"stored";

    // Names are case-sensitive here, and a failed lookup adds no entry: ints still holds two
    // below.
    EXPECT_EQ(data.GetInt(u"Only", -7), -7); // a float of that name is another variable
    EXPECT_FLOAT_EQ(data.GetFloat(u"Only", 0.0f), 2.5f);
    EXPECT_EQ(data.GetInt(u"State", 0), 1);
    EXPECT_EQ(data.GetInt(u"state", 0), 2);
    EXPECT_EQ(data.ints.GetCount(), 2);

    EXPECT_TRUE(data.GetString(u"Missing", u"fallback").Equals(u"fallback"));
    C2String copy = data.GetString(u"Text", u"");
    copy += u"changed";
    EXPECT_TRUE(data.GetString(u"Text", u"").Equals(u"stored"));
}

TEST(C2ScriptData, Vector2UsesTwoFloatVariables)
{
    C2ScriptData data;
    data.floats[C2String(u"Pos.x")] = 3.0f;
    // Each axis falls back by itself: x is stored as 3, y is absent and takes the default's 9.
    const D3DXVECTOR2 half = data.GetVector2(u"Pos", D3DXVECTOR2(8.0f, 9.0f));
    EXPECT_EQ(half, D3DXVECTOR2(3.0f, 9.0f));

    data.SetVector2(u"Pos", D3DXVECTOR2(1.0f, 2.0f));
    // The second call overwrites Pos.x and Pos.y instead of adding entries.
    data.SetVector2(u"Pos", D3DXVECTOR2(4.0f, 5.0f));
    EXPECT_EQ(data.floats.GetCount(), 2);
    EXPECT_EQ(data.GetVector2(u"Pos", D3DXVECTOR2()), D3DXVECTOR2(4.0f, 5.0f));
}
