/*
 * Checks the plain data records that describe a unit: the values they start with, how the model
 * key is chosen, what a copy shares with its source, and when two records or whole sets count as
 * equal. The soldier and critter records point at a unit record, and CUnitSoldierHeroProperties
 * ties one record of each kind together by pointer. The comparisons therefore have to look through
 * these pointers at the content. The last two tests build equal records at different addresses and
 * change one of them, so an address comparison would fail them.
 */
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"

#include <gtest/gtest.h>

#include <functional>

TEST(UnitPropertiesTest, FreshRecordsHoldTheDefaults)
{
    const CUnitProperties unit;
    EXPECT_EQ(unit.scale, D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(unit.size, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(unit.obstacletype, 1);
    // The four flags are joined, so a failure here does not tell which of them lost its default.
    EXPECT_TRUE(unit.hasbillboard && unit.canmove && unit.AnimBlend && unit.InFrameAnimBlend);
    EXPECT_EQ(unit.maxrotatepipersec, -1.0f);
    EXPECT_EQ(unit.soundrange, -1.0f);
    EXPECT_EQ(unit.bloodtype, BLOOD_RED);
    EXPECT_TRUE(unit.spawneffect.translateonly);

    const CSoldierProperties soldier;
    EXPECT_EQ(soldier.HP, 100);
    // A fresh soldier has more HP than HPMax, 100 against 0, so code that gets an unfilled record
    // cannot rely on HP staying within HPMax.
    EXPECT_EQ(soldier.HPMax, 0);
    EXPECT_EQ(soldier.level, 1);
    EXPECT_EQ(soldier.damagetype, DAMAGE_TYPE_PHYSICAL);
    EXPECT_EQ(soldier.forcehalaltype, 9);
    EXPECT_EQ(soldier.AITimeToForgetEnemy, 7.0f);
    EXPECT_EQ(soldier.TimeBetweenBanters, 10.0f);

    const CHeroProperties hero;
    EXPECT_EQ(hero.mana, 100);
    EXPECT_EQ(hero.rage, 30);
    // Only the sum is pinned: points moved from one of the four to another would still pass.
    EXPECT_EQ(hero.body + hero.dexterity + hero.willpower + hero.luck, 40);
    EXPECT_EQ(hero.herocaste, HERO_CLASS_NINCS);

    const CCritterProperties critter;
    EXPECT_EQ(critter.unit, nullptr);
    EXPECT_EQ(critter.critterdeatheffecttype, 3);
    EXPECT_EQ(critter.deactiverange, -1.0f);
    EXPECT_EQ(critter.deathanimchance, -1);
}

TEST(UnitPropertiesTest, ModelKeyPrefersOverrideThenForcedModelThenName)
{
    struct Case
    {
        // Zero means "not set" for the override and the forced hash. With {0, 5, 7} the override
        // is skipped and 5 is the key; with {3, 0, 7} the override wins without a forced model;
        // with three zeros the key is 0.
        uint32_t overrideKey, forcedHash, nameHash, expected;
    } cases[] = {
        {0, 0, 7, 7}, {0, 5, 7, 5}, {3, 5, 7, 3}, {3, 0, 7, 3}, {0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        CUnitProperties unit;
        unit.modeloverridekey = c.overrideKey;
        unit.forcemodeltypehash = c.forcedHash;
        unit.namehash = c.nameHash;
        EXPECT_EQ(unit.GetModelKey(), c.expected);
    }
}

TEST(UnitPropertiesTest, CopiesAreDeepAndKeepTheUnitPointer)
{
    CUnitProperties unit;
    CSoldierProperties soldier;
    soldier.unit = &unit;
    soldier.spells.Add(C2String(u"fireball"));
    CSoldierProperties copy(soldier);
    copy.spells.Add(C2String(u"heal"));
    // The pointer is copied as it is, so both records refer to the one unit on this stack, while
    // the spell lists are separate.
    EXPECT_EQ(copy.unit, &unit);
    EXPECT_EQ(soldier.spells.GetCount(), 1);
    EXPECT_EQ(copy.spells.GetCount(), 2);

    CHeroProperties hero;
    hero.heroinitialskills[C2String(u"slash")] = 2;
    CHeroProperties target;
    // The target starts with an entry of its own so that assignment is seen to replace the map; a
    // merge would leave two skills instead of one.
    target.heroinitialskills[C2String(u"other")] = 1;
    target = hero;
    EXPECT_EQ(target.heroinitialskills.GetCount(), 1);
    EXPECT_TRUE(target.heroinitialskills.Contains(C2String(u"slash")));
}

namespace
{
// A complete set whose parts the tests change one field at a time.
struct SSet
{
    CUnitProperties unit;
    CSoldierProperties soldier;
    CHeroProperties hero;
    CCritterProperties critter;
    // The set is given the addresses of its sibling members, so a change to unit or hero shows
    // through it at once. It is declared last because members are built in order and destroyed in
    // reverse.
    CUnitSoldierHeroProperties set{&unit, &soldier, &hero, &critter};

    SSet()
    {
        unit.namehash = 42;
        unit.issoldier = unit.ishero = unit.iscritter = true;
        // These pointers differ between two SSet objects, yet untouched sets must still compare
        // equal.
        soldier.unit = &unit;
        critter.unit = &unit;
        hero.heroinitialskills[C2String(u"slash")] = 1;
    }
};
} // namespace

TEST(UnitPropertiesTest, SetEquality)
{
    struct Case
    {
        const char* change;
        std::function<void(SSet&)> apply;
        // The rows with true name what equality leaves out, such as the name text, though the name
        // hash counts. Skill names are case-sensitive: "Slash" becomes a second entry beside
        // "slash" and makes the sets differ.
        bool equal;
    } cases[] = {
        {"nothing", [](SSet&) {}, true},
        {"name text only", [](SSet& s) { s.unit.name = C2String(u"Other"); }, true},
        {"an effect", [](SSet& s) { s.unit.deatheffect.filename = C2String(u"boom"); }, true},
        {"effect list", [](SSet& s) { s.unit.effects.Add(SEffectDesc()); }, true},
        {"quality", [](SSet& s) { s.soldier.quality = SOLDIER_QUALITY_BOSS; }, true},
        {"soldier unit pointer", [](SSet& s) { s.soldier.unit = nullptr; }, true},
        {"name hash", [](SSet& s) { s.unit.namehash = 43; }, false},
        {"nameid", [](SSet& s) { s.unit.nameid = C2String(u"x"); }, false},
        {"skeleton", [](SSet& s) { s.unit.SkeletonType = C2String(u"Male"); }, false},
        {"animation", [](SSet& s) { s.unit.animations.Add(C2String(u"walk")); }, false},
        {"model override", [](SSet& s) { s.unit.modeloverridekey = 1; }, false},
        {"hit points", [](SSet& s) { s.soldier.HP = 99; }, false},
        {"spell levels", [](SSet& s) { s.soldier.spelllevels.Add(0); }, false},
        {"slidefall", [](SSet& s) { s.soldier.slidefall = true; }, false},
        {"hero skill level", [](SSet& s) { s.hero.heroinitialskills[C2String(u"slash")] = 2; }, false},
        {"hero skill name", [](SSet& s) { s.hero.heroinitialskills[C2String(u"Slash")] = 1; }, false},
        {"hero rage", [](SSet& s) { s.hero.rage = 0; }, false},
        {"critter kind", [](SSet& s) { s.critter.crittertype = CRITTER_TYPE_CAT; }, false},
        {"critter missing", [](SSet& s) { s.set.critter = nullptr; }, false},
        {"soldier missing", [](SSet& s) { s.set.soldier = nullptr; }, false},
    };
    for (const Case& c : cases)
    {
        SSet a;
        SSet b;
        c.apply(b);
        EXPECT_EQ(a.set == b.set, c.equal) << c.change;
        // Compared both ways round, since a part missing on one side only could be noticed in one
        // direction and overlooked in the other.
        EXPECT_EQ(b.set == a.set, c.equal) << c.change;
    }
}

TEST(UnitPropertiesTest, CritterUnitsCompareByContent)
{
    CUnitProperties unitA;
    CUnitProperties unitB;
    CCritterProperties a;
    CCritterProperties b;
    EXPECT_TRUE(a == b); // both null
    a.unit = &unitA;
    EXPECT_FALSE(a == b);
    b.unit = &unitB;
    EXPECT_TRUE(a == b); // two equal records
    unitB.mass = 2.0f;
    EXPECT_FALSE(a == b);
    b.unit = &unitA;
    EXPECT_TRUE(a == b); // the same record
}
