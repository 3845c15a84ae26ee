// The hero's archive form: the soldier's part, then the class record and the
// hero's level, mana, rage and points, then the entries it keeps from its
// character record, written out byte by byte; loads that must fail leave the
// hero as it was, and a form without the kept entries still loads.
#include "units/hero/CHero.h"

#include "foundation/C2Archive.h"
#include "tests/units/hero/HeroTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
std::vector<uint8_t> HeroFormBytes(const C2Archive& archive)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

// The hero's own tail of the form: class, no initial skills, the four
// attributes, level, mana, rage, skill points, ability points.
std::vector<uint8_t> HeroFormTail(int32_t level, float mana)
{
    std::vector<uint8_t> bytes = {
        0x01, 0x00, 0x00, 0x00, // class 1
        0x00, 0x00, 0x00, 0x00, // initial skills: none
        0x0E, 0x00, 0x00, 0x00, // body 14
        0x0B, 0x00, 0x00, 0x00, // dexterity 11
        0x0C, 0x00, 0x00, 0x00, // willpower 12
        0x0D, 0x00, 0x00, 0x00, // luck 13
    };
    for (int32_t i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(level) >> (8 * i)));
    uint8_t raw[4];
    std::memcpy(raw, &mana, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
    const uint8_t rest[] = {0x11, 0x00, 0x00, 0x00,  // rage 17
                            0x03, 0x00, 0x00, 0x00,  // skill points 3
                            0x05, 0x00, 0x00, 0x00}; // ability points 5
    bytes.insert(bytes.end(), rest, rest + sizeof(rest));
    return bytes;
}

class HeroFormTest : public ::testing::Test
{
protected:
    // The stored soldier part of the hero: a form names the unit it loads
    // into, since a live unit's id is not given to another.
    static std::vector<uint8_t> SoldierPart(CHero& hero)
    {
        C2Archive out;
        hero.CSoldier::Serialize(out);
        return HeroFormBytes(out);
    }

    CBattleFixture battle;
};

TEST_F(HeroFormTest, StoresItsTailAfterTheSoldier)
{
    CTestHero* hero = AddTestHero(battle, nullptr, D3DXVECTOR3(0, 0, 0));
    hero->herocaste = static_cast<EHeroClass>(1);
    hero->body = 14;
    hero->dexterity = 11;
    hero->willpower = 12;
    hero->luck = 13;
    hero->m_Level = 7;
    hero->m_Mana = 12.5f;
    hero->m_Rage = 17;
    hero->m_SkillPoints = 3;
    hero->m_AbilityPoints = 5;
    hero->m_Experience = 4000;
    C2Archive out;
    hero->Serialize(out);
    const std::vector<uint8_t> bytes = HeroFormBytes(out);
    std::vector<uint8_t> tail = HeroFormTail(7, 12.5f);
    // The kept entries: the tag, then no worn items, consumed items, skills or cooldowns.
    const uint8_t kept[] = {'K', 'E', 'P', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    tail.insert(tail.end(), std::begin(kept), std::end(kept));
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
}

TEST_F(HeroFormTest, LoadsOrRefusesTheTail)
{
    struct Case
    {
        const char* name;
        int32_t level;
        float mana;
        size_t cut; // bytes taken off the end
        bool loads;
    };
    const Case cases[] = {
        {"a good form", 7, 12.5f, 0, true},
        {"level at the cap", 30, 0.0f, 0, true},
        {"level 0", 0, 12.5f, 0, false},
        {"level above the cap", 31, 12.5f, 0, false},
        {"negative level", -3, 12.5f, 0, false},
        {"mana not a number", 7, std::numeric_limits<float>::quiet_NaN(), 0, false},
        {"infinite mana", 7, std::numeric_limits<float>::infinity(), 0, false},
        {"cut in the points", 7, 12.5f, 3, false},
        {"cut in the class record", 7, 12.5f, 40, false},
    };
    for (const Case& c : cases)
    {
        CTestHero* hero = AddTestHero(battle, nullptr, D3DXVECTOR3(0, 0, 0));
        std::vector<uint8_t> form = SoldierPart(*hero);
        const std::vector<uint8_t> tail = HeroFormTail(c.level, c.mana);
        form.insert(form.end(), tail.begin(), tail.end() - static_cast<std::ptrdiff_t>(c.cut));
        hero->m_Experience = 1234;
        C2Archive in;
        in.SetData(form.data(), static_cast<uint32_t>(form.size()));
        in.RewindForLoad();
        in.SetVersion(C2Archive::CurrentVersion);
        hero->Serialize(in);
        EXPECT_EQ(!in.HasOverrun(), c.loads) << c.name;
        EXPECT_EQ(hero->GetExperience(), 1234) << c.name << ": experience is not in the form";
        if (c.loads)
        {
            EXPECT_EQ(hero->GetLevel(), c.level) << c.name;
            EXPECT_EQ(hero->GetMana(), c.mana) << c.name;
            EXPECT_EQ(hero->GetRage(), 17) << c.name;
            EXPECT_EQ(hero->GetSkillPoints(), 3) << c.name;
            EXPECT_EQ(hero->GetAbilityPoints(), 5) << c.name;
            EXPECT_EQ(hero->GetBody(true), 14) << c.name;
            EXPECT_EQ(hero->GetLuck(true), 13) << c.name;
            EXPECT_EQ(static_cast<int32_t>(hero->herocaste), 1) << c.name;
        }
        else
        {
            EXPECT_EQ(hero->GetLevel(), 1) << c.name;
            EXPECT_EQ(hero->GetMana(), 0.0f) << c.name;
            EXPECT_EQ(hero->GetBody(true), 10) << c.name;
        }
        EXPECT_EQ(hero->GetUnitProperties(), &hero->GetOwnUnitProperties()) << c.name;
    }
}
} // namespace
