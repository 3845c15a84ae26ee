/*
 * Checks the reader and the writer of the text form of a unit. Text goes through Keys into a key
 * map, ReadUnitProperties fills a set of up to four records from it, and WriteUnitProperties turns
 * a set back into lines. Reading does more than copy values: it supplies defaults, derives some
 * fields from others and limits numbers, and a raw read leaves out part of this. Several tests
 * feed written lines back into the reader to show what survives and what does not.
 */
#include "gamedata/units/UnitPropertiesFile.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "tests/gamedata/GameDataTestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace
{

// The length is passed along with the pointer, so an empty text is simply zero bytes.
AUnitKeyMap Keys(const std::string& text)
{
    AUnitKeyMap map;
    ParseKeyValueText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), map);
    return map;
}

// Owns the records a read creates, as the registry would.
struct ReadSet
{
    CUnitSoldierHeroProperties set;
    // Records that the text did not ask for are null, and deleting null does nothing.
    ~ReadSet()
    {
        delete set.unit;
        delete set.soldier;
        delete set.hero;
        delete set.critter;
    }
};

// Handed out through a pointer because a copied ReadSet would delete the same records twice. The
// set owns the records, so a reference into them is good only as long as the result of Read is
// kept.
std::unique_ptr<ReadSet> Read(const std::string& text, bool raw = false)
{
    auto read = std::make_unique<ReadSet>();
    ReadUnitProperties(Keys(text), read->set, u"Test_Unit", raw);
    return read;
}

std::vector<std::string> Write(const CUnitSoldierHeroProperties& set)
{
    A2Array<C2String> lines;
    WriteUnitProperties(set, lines);
    std::vector<std::string> out;
    for (const C2String& line : lines)
        out.push_back(Narrow(line));
    return out;
}

// Ends each line with a newline, which makes the output of Write fit to be read again.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Compares whole lines, so scale=2 would not match scale=2.000.
bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class UnitPropertiesFileTest : public ::testing::Test
{
protected:
    void SetUp() override { C2ConstArray::RegisterGameConstants(); }
};

} // namespace

TEST_F(UnitPropertiesFileTest, EmptyFileGivesTheDefaultsAndTheTuningSize)
{
    auto r = Read("");
    const CUnitProperties& unit = *r->set.unit;
    EXPECT_EQ(Narrow(unit.name), "Test_Unit");
    EXPECT_EQ(unit.size, D3DXVECTOR3(6, 6, 18));
    // The default is 20 multiples of pi and is held in radians.
    EXPECT_FLOAT_EQ(unit.maxrotatepipersec, 20.0f * 3.1415927f);
    // The soldier, hero and critter records exist only if the text turns on their flag, so code
    // that uses a set has to check for null.
    EXPECT_EQ(r->set.soldier, nullptr);
    EXPECT_EQ(r->set.hero, nullptr);
    EXPECT_EQ(r->set.critter, nullptr);
}

TEST_F(UnitPropertiesFileTest, ScaleForms)
{
    // A plain scale wins over scale.x, even when it comes later in the text. The separate axes
    // count only if scale.x is present: scale.z=5 alone leaves 1, 1, 1, while scale.x=2 with
    // scale.z=4 gives 2, 1, 4.
    struct Case
    {
        const char* text;
        D3DXVECTOR3 scale;
    } cases[] = {
        {"scale=2\n", {2, 2, 2}},
        {"scale.x=2\nscale=3\n", {3, 3, 3}},
        {"scale.z=5\n", {1, 1, 1}},
        {"scale.x=2\nscale.z=4\n", {2, 1, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text)->set.unit->scale, c.scale) << c.text;
}

TEST_F(UnitPropertiesFileTest, SoldierNormalisation)
{
    // One size key is enough to drop the default size: size.x=10 gives 10, 0, 0. The melee range,
    // when not given, grows with size.x, from 20 at 6 to 24 at 10. The maxima are never below
    // their base values, so HP=500 lifts HPMax to 500 and a damage maximum of 5 under a damage of
    // 8 becomes 8.
    struct Case
    {
        const char* text;
        D3DXVECTOR3 size;
        float meleerange;
        int32_t hp, hpmax, dmg, dmgmax;
    } cases[] = {
        {"issoldier=1\n", {6, 6, 18}, 20.0f, 100, 100, 0, 0},
        {"issoldier=1\nsize.x=10\n", {10, 0, 0}, 24.0f, 100, 100, 0, 0},
        {"issoldier=1\nHP=500\n", {6, 6, 18}, 20.0f, 500, 500, 0, 0},
        {"issoldier=1\nmeleedmg=8\nmeleedmgmax=5\nmeleerange=33\n", {6, 6, 18}, 33.0f, 100, 100, 8, 8},
    };
    for (const Case& c : cases)
    {
        auto r = Read(c.text);
        const CSoldierProperties& s = *r->set.soldier;
        EXPECT_EQ(r->set.unit->size, c.size) << c.text;
        EXPECT_FLOAT_EQ(s.meleerange, c.meleerange) << c.text;
        // The squared range has to follow the final range, whether that was given or derived: 33
        // gives 1089.
        EXPECT_FLOAT_EQ(s.meleerangesq, c.meleerange * c.meleerange) << c.text;
        EXPECT_EQ(s.HP, c.hp) << c.text;
        EXPECT_EQ(s.HPMax, c.hpmax) << c.text;
        EXPECT_EQ(s.meleedmg, c.dmg) << c.text;
        EXPECT_EQ(s.meleedmgmax, c.dmgmax) << c.text;
        EXPECT_FLOAT_EQ(s.movementspeed, 22.0f) << c.text;
        EXPECT_EQ(s.unit, r->set.unit) << c.text;
    }
}

TEST_F(UnitPropertiesFileTest, RawReadSkipsTuningDefaultsAndNormalisation)
{
    // The same HP=500 gave an HPMax of 500 in the normal read; here it stays 0. The rotation speed
    // keeps its unset -1 without being multiplied by pi.
    auto r = Read("issoldier=1\nHP=500\nquality=boss\n", true);
    EXPECT_EQ(r->set.unit->size, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(r->set.unit->maxrotatepipersec, -1.0f);
    EXPECT_EQ(r->set.soldier->HPMax, 0);
    EXPECT_EQ(r->set.soldier->meleerange, 0.0f);
    EXPECT_FLOAT_EQ(r->set.soldier->ccresist, 0.8f); // the quality default is taken in raw reading too
}

TEST_F(UnitPropertiesFileTest, SoldierKeyRules)
{
    // A boss gets a ccresist of 0.8 from its quality, but an explicit ccresist wins over the
    // quality. TimeBetweenBanters is read only when there are banters: without them 3 is ignored
    // and 10 stays, with them a missing time becomes 5.
    struct Case
    {
        const char* text;
        float ccresist;
        float banterTime;
        float waitAfterPriority;
    } cases[] = {
        {"issoldier=1\nquality=boss\n", 0.8f, 10.0f, 5.0f},
        {"issoldier=1\nquality=minion\nccresist=0.1\n", 0.1f, 10.0f, 5.0f},
        {"issoldier=1\nTimeBetweenBanters=3\n", 0.0f, 10.0f, 5.0f},
        {"issoldier=1\nbanters=a;b\n", 0.0f, 5.0f, 5.0f},
        {"issoldier=1\nbanters=a\nTimeBetweenBanters=3\nAITimeToWaitAfterPriorityCasted=2\n", 0.0f, 3.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        auto r = Read(c.text);
        EXPECT_FLOAT_EQ(r->set.soldier->ccresist, c.ccresist) << c.text;
        EXPECT_FLOAT_EQ(r->set.soldier->TimeBetweenBanters, c.banterTime) << c.text;
        EXPECT_FLOAT_EQ(r->set.soldier->AITimeToWaitAfterPriorityCasted, c.waitAfterPriority) << c.text;
    }
}

TEST_F(UnitPropertiesFileTest, SpellPrioritiesTakeASignAndClampToInt32)
{
    struct Case
    {
        const char* entry;
        int32_t priority;
    };
    const Case cases[] = {
        {"a(5)", 5},
        {"a(-1)", -1},
        {"a(+4)", 4},
        {"a", 0},
        {"a()", 0},
        {"a(x)", 0},
        {"a(99999999999)", 2147483647},
        {"a(-99999999999)", -2147483647 - 1},
        {"a(7", 7}, // no ")": the rest of the entry
    };
    for (const Case& c : cases)
    {
        // The second spell follows each odd entry to show that the entry ends at the semicolon and
        // that names and levels stay in step.
        auto r = Read(std::string("issoldier=1\nspells=") + c.entry + ";b(2)\n");
        const CSoldierProperties& s = *r->set.soldier;
        ASSERT_EQ(s.spelllevels.GetCount(), 2) << c.entry;
        EXPECT_EQ(Narrow(s.spells[0]), "a") << c.entry;
        EXPECT_EQ(s.spelllevels[0], c.priority) << c.entry;
        EXPECT_EQ(s.spelllevels[1], 2) << c.entry;
    }
}

TEST_F(UnitPropertiesFileTest, SpellsWithLevelsReadAndWriteBack)
{
    // The empty entry between the two semicolons is dropped, names are lower-cased, and a blank
    // before the level is accepted. The three arrays stay parallel, so one index reads the name,
    // hash and level of the same spell.
    auto r = Read("issoldier=1\nspells=Fireball(3);heal;;Ice( 2)\n");
    const CSoldierProperties& s = *r->set.soldier;
    ASSERT_EQ(s.spells.GetCount(), 3);
    EXPECT_EQ(Narrow(s.spells[0]), "fireball");
    EXPECT_EQ(Narrow(s.spells[1]), "heal");
    EXPECT_EQ(Narrow(s.spells[2]), "ice");
    EXPECT_EQ(s.spelllevels[0], 3);
    EXPECT_EQ(s.spelllevels[1], 0);
    EXPECT_EQ(s.spelllevels[2], 2);
    EXPECT_EQ(s.spellhashes.GetCount(), 3);
    // A level of 0 is written without brackets, and reading gives 0 back for it.
    EXPECT_TRUE(HasLine(Write(r->set), "spells=fireball(3);heal;ice(2)"));
}

TEST_F(UnitPropertiesFileTest, RotationSpeedIsStoredInRadiansAndWrittenInMultiplesOfPi)
{
    // The value 2 becomes 2 * 3.14159 = 6.2832 in memory. The writer divides by pi again; without
    // that, each save and load would multiply the speed by pi.
    auto r = Read("maxrotatepipersec=2\n");
    EXPECT_NEAR(r->set.unit->maxrotatepipersec, 6.2832f, 1e-3f);
    EXPECT_TRUE(HasLine(Write(r->set), "maxrotatepipersec=2.000"));
}

TEST_F(UnitPropertiesFileTest, HeroClassAndInitialSkills)
{
    struct Case
    {
        // An unknown class name is not an error: it gives the same value as nincs. Kelmoth is
        // recognised with a capital letter.
        const char* caste;
        EHeroClass expected;
    } cases[] = {{"nincs", HERO_CLASS_NINCS}, {"no_such_class", HERO_CLASS_NINCS}, {"Kelmoth", HERO_CLASS_KELMOTH}};
    for (const Case& c : cases)
    {
        auto r = Read(std::string("ishero=1\nherocaste=") + c.caste + "\n");
        EXPECT_EQ(r->set.hero->herocaste, c.expected) << c.caste;
    }
    auto r = Read("ishero=1\nheroinitialskillcount=3\nheroinitialskills[0].skill=b\nheroinitialskills[0].level=2\n"
                  "heroinitialskills[1].skill=a\nheroinitialskills[1].level=5\nheroinitialskills[2].skill=b\n");
    const auto& skills = r->set.hero->heroinitialskills;
    // Three entries are read but two name the same skill, and the map holds one level for each
    // name.
    ASSERT_EQ(skills.GetCount(), 2);
    EXPECT_EQ(skills.Get(u"a"), 5);
    EXPECT_EQ(skills.Get(u"b"), 2); // a repeat without a level keeps the level it had
}

TEST_F(UnitPropertiesFileTest, CritterDeactiveRangeFollowsActiveRange)
{
    // No deactiverange is given, so it takes the 70 of activerange.
    auto r = Read("iscritter=1\nactiverange=70\nmovementspeed=9\nissoldier=1\n");
    EXPECT_FLOAT_EQ(r->set.critter->deactiverange, 70.0f);
    EXPECT_EQ(r->set.critter->unit, r->set.unit);
    // One key fills both records.
    EXPECT_FLOAT_EQ(r->set.critter->movementspeed, 9.0f);
    EXPECT_FLOAT_EQ(r->set.soldier->movementspeed, 9.0f);
}

TEST_F(UnitPropertiesFileTest, EffectEntries)
{
    auto r = Read("effectcount=3\neffect[0].filename=FX\\A\neffect[0].linktype=footstep\neffect[0].bonetolink=head\n"
                  "effect[1].linktype=bodypart\neffect[2].filename=b\neffect[2].translateonly=0\neffect[2].scale=2\n"
                  "spawneffect.filename=Spawn\nspawneffect.linktype=position\nspawneffect.bonetolink=head\n");
    const CUnitProperties& unit = *r->set.unit;
    // Entry 1 has no file name and is skipped, so entry 2 of the text ends up at index 1. Indices
    // in the text and in the array can therefore differ.
    ASSERT_EQ(unit.effects.GetCount(), 2);
    EXPECT_EQ(Narrow(unit.effects[0].filename), "fx\\a");
    EXPECT_EQ(unit.effects[0].linktype, EFFECT_LINK_FOOTSTEP);
    EXPECT_EQ(unit.effects[0].bonetolink, BODYPART_HEAD);
    EXPECT_FALSE(unit.effects[1].translateonly);
    EXPECT_FLOAT_EQ(unit.effects[1].scale, 2.0f);
    EXPECT_EQ(Narrow(unit.spawneffect.filename), "spawn");
    EXPECT_EQ(unit.spawneffect.bonetolink, BODYPART_NONE); // read only for the link types 3 and 7
    EXPECT_EQ(unit.deatheffect.filename.GetLength(), 0);
}

// What a write followed by a read does not give back.
TEST_F(UnitPropertiesFileTest, WriteThenReadAsymmetries)
{
    // The set is built by hand because these values do not come out of a read. The ReadSet owns
    // the records created below and deletes them.
    ReadSet source;
    source.set.unit = new CUnitProperties();
    source.set.unit->issoldier = true;
    source.set.unit->iscritter = true;
    source.set.soldier = new CSoldierProperties();
    source.set.soldier->szarmazas = SZARMAZAS_NINCS;
    source.set.soldier->damagetype = DAMAGE_TYPE_NONE;
    source.set.critter = new CCritterProperties();
    source.set.critter->crittertype = CRITTER_TYPE_BASE;
    SEffectDesc effect;
    effect.filename = u"fx";
    effect.linktype = EFFECT_LINK_FOOTSTEP;
    effect.bonetolink = BODYPART_HEAD;
    source.set.unit->effects.Add(effect);

    const std::vector<std::string> lines = Write(source.set);
    EXPECT_TRUE(HasLine(lines, "szarmazas=nincs"));
    EXPECT_TRUE(HasLine(lines, "crittertype=base"));
    EXPECT_TRUE(HasLine(lines, "critterdeatheffecttype="));
    EXPECT_TRUE(HasLine(lines, "randommoverange=-1.000"));
    auto back = Read(Joined(lines));
    // The writer puts out nincs, but the reader does not take that word back as the same value.
    EXPECT_EQ(back->set.soldier->szarmazas, SZARMAZAS_UNKNOWN);
    EXPECT_EQ(back->set.soldier->damagetype, DAMAGE_TYPE_PHYSICAL);
    EXPECT_EQ(back->set.critter->crittertype, CRITTER_TYPE_COUNT);
    // The writer leaves this value empty, and reading the empty value gives a definite type, so an
    // unset type does not stay unset.
    EXPECT_EQ(back->set.critter->critterdeatheffecttype, CRITTER_DEATH_CRITTER);
    ASSERT_EQ(back->set.unit->effects.GetCount(), 1);
    // The reader does accept a bone for a footstep link, as EffectEntries shows, so the bone is
    // already lost in the writing.
    EXPECT_EQ(back->set.unit->effects[0].bonetolink, BODYPART_NONE);
}

TEST_F(UnitPropertiesFileTest, WriterOrderDoesNotDependOnTheFile)
{
    // Both texts hold the same keys in opposite order. Equal output shows that the order of the
    // lines belongs to the writer, so saving a unit again does not shuffle its file.
    auto a = Read("ishero=1\nissoldier=1\nHP=50\nnameid=X\nherocaste=magus\nscale=2\nbloodtype=yellow\n");
    auto b = Read("bloodtype=yellow\nscale=2\nherocaste=magus\nnameid=X\nHP=50\nissoldier=1\nishero=1\n");
    const std::vector<std::string> lines = Write(a->set);
    EXPECT_EQ(lines, Write(b->set));
    const std::vector<std::string> expectedHead = {"forcemodeltype=", "forcesoundtype=", "nameid=X",
                                                   "descid=", "SkeletonType="};
    ASSERT_GE(lines.size(), expectedHead.size());
    EXPECT_TRUE(std::equal(expectedHead.begin(), expectedHead.end(), lines.begin()));
    // Gives the position of a line; the positions can be compared with less-than because they are
    // iterators into one vector.
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    EXPECT_LT(at("issoldier=1"), at("ishero=1"));
    EXPECT_LT(at("ishero=1"), at("iscompanion=0"));
    EXPECT_LT(at("iscompanion=0"), at("scale=2.000"));
    EXPECT_LT(at("scale=2.000"), at("bloodtype=yellow"));
    EXPECT_LT(at("bloodtype=yellow"), at("effectcount=0"));
    EXPECT_EQ(lines.back(), "eventeffectcount=0");
}

TEST_F(UnitPropertiesFileTest, ReadWriteReadKeepsTheSet)
{
    // The values are chosen to survive: the maxima are already above their base values, 300 over
    // 250 and 9 over 4, so reading again does not adjust them, and the effect uses a bodypart
    // link, whose bone is written.
    const char* text = "forcesoundtype=Frog\nissoldier=1\nishero=1\niscompanion=1\nHP=250\nHPMax=300\n"
                       "meleedmg=4\nmeleedmgmax=9\nszarmazas=undead\nquality=elite\nleaverangemin=5\n"
                       "spells=bolt(2)\nloot=a;b\nbanters=x\nforcehalaltype=fire\ndisabledhalaltypes=ice;anim\n"
                       "AIFleeRange=12\ncanfall=0\nheroinitialskillcount=1\nheroinitialskills[0].skill=s\n"
                       "heroinitialskills[0].level=3\nscale.x=1\nscale.y=2\nscale.z=3\neffectscaling.y=2\n"
                       "effectcount=1\neffect[0].filename=e\neffect[0].linktype=bodypart\neffect[0].bonetolink=jaw\n";
    auto first = Read(text);
    auto second = Read(Joined(Write(first->set)));
    // The two sets hold separate record objects, so they can be equal only if their contents are
    // compared, not their pointers.
    EXPECT_TRUE(first->set == second->set);
    EXPECT_EQ(second->set.unit->effects[0].bonetolink, BODYPART_JAW);
    EXPECT_EQ(second->set.soldier->disabledhalaltypes.GetCount(), 2);
}

TEST_F(UnitPropertiesFileTest, MalformedNumbersAndHugeCountsStayBounded)
{
    // The time limit guards against work that grows with a count the text merely claims. The
    // steady clock is used because changes to the system time do not move it.
    const auto start = std::chrono::steady_clock::now();
    auto r = Read("issoldier=1\nHP=99999999999999\nattack=-99999999999\nmass=1e400\neffectcount=2147483647\n"
                  "ishero=1\nheroinitialskillcount=2147483647\nobstacletype=258\nlevel=abc\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // Whole numbers out of range stop at the nearest limit and do not wrap, and text without
    // digits, as in level=abc, gives 0.
    EXPECT_EQ(r->set.soldier->HP, INT32_MAX);
    EXPECT_EQ(r->set.soldier->attack, INT32_MIN);
    EXPECT_EQ(r->set.soldier->level, 0);
    // Only the low byte is kept: 258 - 256 = 2.
    EXPECT_EQ(r->set.unit->obstacletype, 2);
    EXPECT_TRUE(std::isinf(r->set.unit->mass));
    // No entry has a file name, so none is added, however large the count.
    EXPECT_EQ(r->set.unit->effects.GetCount(), 0);
    EXPECT_EQ(r->set.hero->heroinitialskills.GetCount(), 1); // every index without keys names the empty skill
}
