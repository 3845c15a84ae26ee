/*
 * Checks how SServerGameInfo packs nine of its fields into one text of key=value parts joined by
 * semicolons, and how it reads them back. Writing puts out all nine keys in a fixed order, while
 * reading accepts them loosely and resets fields whose key is absent. The game name is not in that
 * text and survives a read. Equality is tested apart, because it leaves out the region.
 */
#include "net/SServerGameInfo.h"

#include <gtest/gtest.h>

namespace
{
std::string SettingsNarrow(const SServerGameInfo& info)
{
    C2String text = info.ToSettingsText();
    return text.GetNarrow();
}
} // namespace

TEST(ServerGameInfo, DefaultsWriteAllNineInOrder)
{
    EXPECT_EQ(SettingsNarrow(SServerGameInfo()), "pw=0;gm=0;lvl=0;dl=0;safe=0;lllow=-1;llhigh=-1;alvl=-1;hc=0");
    SServerGameInfo info;
    info.m_Password = info.m_Safety = info.m_Hardcore = true;
    info.m_GameMode = 3;
    info.m_Level = 41;
    info.m_Difficulty = 2;
    info.m_LevelLimitLow = 10;
    info.m_LevelLimitHigh = 50;
    info.m_AdvanceLevel = 1;
    EXPECT_EQ(SettingsNarrow(info), "pw=1;gm=3;lvl=41;dl=2;safe=1;lllow=10;llhigh=50;alvl=1;hc=1");
}

TEST(ServerGameInfo, ReadsSettingsText)
{
    struct Case
    {
        const char16_t* text;
        bool password;
        int32_t gameMode, level, difficulty, limitLow;
    };
    // A missing gm reads as -1, although a new object writes gm=0: the reading defaults differ
    // from the constructed ones.
    const Case cases[] = {
        {u"PW=1;;GM=3", true, 3, 0, 0, -1},         // keys without case, empty part skipped
        {u"pw=2", false, -1, 0, 0, -1},              // only 1 sets a flag
        {u"lvl=12ab", false, -1, 12, 0, -1},         // digits up to the first other character
        {u"dl=", false, -1, 0, 0, -1},               // no digits read as 0
        {u"gm=1;gm=4", false, 4, 0, 0, -1},          // the last repeat wins
        {u"x=5;lllow= -7", false, -1, 0, 0, -7},     // unknown keys ignored; leading blanks and sign
        {u"", false, -1, 0, 0, -1},                  // the reading defaults
        {u"pw;gm=2=3", false, 2, 0, 0, -1},          // no "=": all key; split at the first "="
    };
    for (const Case& c : cases)
    {
        // The difficulty and upper limit set here appear in no case that would keep them, so they
        // must fall back to 0 and -1 instead of retaining old values.
        SServerGameInfo info;
        info.m_GameName = u"Kept";
        info.m_Difficulty = 3;
        info.m_LevelLimitHigh = 9;
        info.FromSettingsText(C2String(c.text));
        C2String text(c.text);
        SCOPED_TRACE(text.GetNarrow());
        EXPECT_EQ(info.m_Password, c.password);
        EXPECT_EQ(info.m_GameMode, c.gameMode);
        EXPECT_EQ(info.m_Level, c.level);
        EXPECT_EQ(info.m_Difficulty, c.difficulty);
        EXPECT_EQ(info.m_LevelLimitLow, c.limitLow);
        EXPECT_EQ(info.m_LevelLimitHigh, -1);
        EXPECT_TRUE(info.m_GameName == u"Kept");
    }
}

TEST(ServerGameInfo, SettingsTextRoundTrips)
{
    SServerGameInfo info;
    info.m_Password = true;
    info.m_GameMode = 5;
    // A negative level shows that the sign survives both ways, as lvl=-3.
    info.m_Level = -3;
    info.m_LevelLimitLow = 7;
    SServerGameInfo read;
    read.FromSettingsText(info.ToSettingsText());
    EXPECT_TRUE(read == info);
}

TEST(ServerGameInfo, EqualityIgnoresCaseOfNameAndMapAndTheRegion)
{
    SServerGameInfo a;
    a.m_GameName = u"Arena";
    a.m_Map = u"Cfg\\Map\\Town";
    a.m_Region = u"DE";
    SServerGameInfo b = a;
    b.m_GameName = u"arena";
    b.m_Map = u"cfg\\map\\TOWN";
    b.m_Region = u"FR";
    EXPECT_TRUE(a == b);
    b.m_Level = 1;
    EXPECT_FALSE(a == b);
    // The region is compared directly, since == ignores it and would not notice a copy that lost
    // it.
    SServerGameInfo copy = a;
    EXPECT_TRUE(copy.m_Region == u"DE") << "copies keep the region";
}
