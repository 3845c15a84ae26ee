// The realm master's random encounters: how many are placed, where their
// units stand, and how many abilities they draw.
#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/registries/CRandomEncounterMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "tests/gamedata/registries/RegistryTestFile.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Caster.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The encounters of the tests' registry: one unit each, except "Pack" (a
// row and a half of grunts) and "Warband" (an elite).
const char* const kEncounters = "One\n{\nGrunt\n{\nCount=1\n}\n}\n"
                                "Two\n{\nGrunt\n{\nCount=1\n}\n}\n"
                                "Three\n{\nGrunt\n{\nCount=1\n}\n}\n"
                                "Pack\n{\nGrunt\n{\nCount=5\n}\n}\n"
                                "Warband\n{\nSkillPool=a1;a2;a3;a4;a5\nChief\n{\nCount=1\n}\n}\n";

// The test types are registered as "grunt" and "chief" while the encounter text spells them
// "Grunt" and "Chief". Hashing the lowered name gives both spellings the same key, and without
// that an encounter would not find its unit type.
uint32_t Key(const char16_t* name) { return HashNameLower(name); }

// A test describes the map with List, then calls Spawn, which runs the realm's spawning once and
// finds the new units by comparing the entity tables before and after. Units from earlier spawns
// may therefore stay on the field without being counted again.
class RandomEncounters : public ::testing::Test
{
protected:
    // The unit types, skills, encounter registry and profile are in place before the realm is
    // created, so a test has nothing left to supply but the map description.
    RandomEncounters() : types(new CSoldierPropertiesMap(C2String()))
    {
        AddType(u"grunt", SOLDIER_QUALITY_COMMON);
        AddType(u"chief", SOLDIER_QUALITY_ELITE);
        // The entity manager gets a bare pointer while the fixture keeps ownership, so the
        // destructor has to take it back.
        battle.Entities()->m_SoldierPropertiesMap = types.get();
        // These are the five names in the SkillPool of "Warband", so each entry of the pool leads
        // to a skill that exists.
        for (const char16_t* skill : {u"a1", u"a2", u"a3", u"a4", u"a5"})
            battle.AddSkill(skill);
        auto* registry = new CRandomEncounterMap(files.Write("encounters.cfg", kEncounters), files.Missing());
        registry->Load();
        battle.Core()->SetRandomEncounterMap(registry);
        battle.Core()->SetProfile(new CCharacterProfile());
        // The pointer is kept after the profile has received the state, which lets a test change
        // the difficulty between two spawns.
        state = new C2GameStateData();
        state->difficulty = DIFFICULTY_NORMAL;
        battle.Core()->GetProfile()->SetGameState(state);

        CPlayer* local = battle.AddPlayer();
        foe = battle.AddPlayer(true);
        // The enmity decides who owns the spawned units: the first test expects them to belong to
        // foe, the enemy of the local player.
        CBattleFixture::MakeEnemies(local, foe);
        battle.SetLocalPlayer(local);
        realm = battle.BecomeRealmMaster({1});
        map.name = u"Millbrook";
    }
    // This body runs before the members are destroyed, so the battle no longer refers to the map
    // description or to types when its own teardown begins.
    ~RandomEncounters() override
    {
        battle.Battle()->SetMapDescription(nullptr);
        battle.Entities()->m_SoldierPropertiesMap = nullptr;
    }

    // Takes a spawn's units and squads away again.
    void RemoveSpawned(const std::vector<CSoldier*>& units)
    {
        // The units of one encounter share a squad, so the ids go into a set and a squad of five
        // is deleted once, not five times.
        std::set<uint32_t> squads;
        for (CSoldier* unit : units)
        {
            // The squad id has to be read first, because the unit's pointer can't be used after
            // the deletion.
            squads.insert(static_cast<uint32_t>(unit->GetSquadId()));
            battle.Entities()->DeleteSoldier(unit);
        }
        for (uint32_t squad : squads)
            battle.Entities()->DeleteSquad(squad);
    }

    // Registers a soldier type under the hash of its name. The last two parts of the combined
    // properties stay null, as these types need no more than the unit and soldier parts.
    void AddType(const char16_t* name, ESoldierQuality quality)
    {
        auto* unit = new CUnitProperties();
        unit->name = name;
        unit->namehash = Key(name);
        unit->issoldier = true;
        auto* soldier = new CSoldierProperties();
        soldier->unit = unit;
        soldier->quality = quality;
        types->objects.Set(unit->namehash, new CUnitSoldierHeroProperties(unit, soldier, nullptr, nullptr));
    }

    // Describes the map anew: the old encounters and points are cleared first, so a test can call
    // this several times. Passing -1 for both counts sets no counts, and then the list and the
    // number of points set the limit.
    void List(std::initializer_list<const char16_t*> encounters, int32_t least, int32_t most, int32_t points)
    {
        map.randomencounters.Clear();
        for (const char16_t* name : encounters)
            map.randomencounters.Add(Key(name));
        map.randomencountercountmin = least;
        map.randomencountercountmax = most;
        map.dummy.Clear();
        // Three points stand at x = 500, 1500 and 2500. A row of three units is 40 wide, so groups
        // at neighbouring points don't mix.
        for (int32_t i = 0; i < points; ++i)
        {
            C2DummyData point;
            point.name = u"RandomEncounter";
            point.position = D3DXVECTOR2(500.0f + 1000.0f * static_cast<float>(i), 500.0f);
            // The units are expected to take over this direction, which the test of the rows
            // checks through y = -1.
            point.orient = D3DXVECTOR2(0.0f, -1.0f);
            map.dummy.Add(point);
        }
        // The level keeps its own copy.
        battle.Battle()->SetMapDescription(&map);
    }

    // The units the last spawn placed, with the squads made for them.
    std::vector<CSoldier*> Spawn(int32_t& squads)
    {
        // The squads are reported as a difference, so those of earlier spawns don't count.
        const int32_t squadsBefore = battle.Entities()->m_Squads.GetCount();
        std::set<uint32_t> before;
        for (const auto& entry : battle.Entities()->GetSoldiers())
            before.insert(entry.first);
        realm->SpawnRandomEncounters();
        squads = battle.Entities()->m_Squads.GetCount() - squadsBefore;
        std::vector<CSoldier*> made;
        // The result has the order of the soldier table, and the test of the rows relies on that
        // being the order of placement.
        for (const auto& entry : battle.Entities()->GetSoldiers())
            if (before.count(entry.first) == 0)
                made.push_back(entry.second);
        return made;
    }

    // Members are destroyed in reverse order, so types and files outlive battle, which uses them.
    std::unique_ptr<CSoldierPropertiesMap> types;
    RegistryTestFile files;
    CBattleFixture battle;
    C2GameStateData* state = nullptr; // the profile's
    CPlayer* foe = nullptr;
    CRealmControl* realm = nullptr;
    C2MapData map;
};

// With no counts set, the number placed is the smaller of the list's length and the number of
// points, less the ids the registry doesn't know. {One, Nobody, Three} on three points gives two
// squads.
TEST_F(RandomEncounters, AsManyArePlacedAsTheCountsTheListAndTheSpawnPointsAllow)
{
    struct Case
    {
        const char* name;
        std::initializer_list<const char16_t*> listed;
        int32_t points;
        int32_t squads;
        int32_t units;
    } cases[] = {
        {"no counts, three listed, three points", {u"One", u"Two", u"Three"}, 3, 3, 3},
        {"two points for three", {u"One", u"Two", u"Three"}, 2, 2, 2},
        {"an unknown id uses a repetition but no point", {u"One", u"Nobody", u"Three"}, 3, 2, 2},
    };
    for (const Case& c : cases)
    {
        // The units of the previous case are still on the field here. Spawn reports the new ones
        // alone, so the cases don't disturb each other.
        List(c.listed, -1, -1, c.points);
        int32_t squads = 0;
        const std::vector<CSoldier*> units = Spawn(squads);
        EXPECT_EQ(squads, c.squads) << c.name;
        ASSERT_EQ(static_cast<int32_t>(units.size()), c.units) << c.name;
        for (CSoldier* unit : units)
        {
            EXPECT_EQ(unit->GetPlayer(), foe) << c.name << ": the local player's first enemy owns them";
            EXPECT_NE(unit->GetSquadId(), 0) << c.name;
        }
    }
}

// The minimum can be drawn and the maximum can't: 1 and 3 give one or two encounters. Over 200
// draws, missing one of two equally likely counts is practically impossible, so the test needs no
// fixed seed.
TEST_F(RandomEncounters, TheUpperCountIsNeverDrawn)
{
    List({u"One", u"Two", u"Three"}, 1, 3, 3);
    // Indexed by the number of squads, 0 to 3. The two range checks in the loop stop the test
    // before a count outside it could index past the array.
    int32_t seen[4] = {0, 0, 0, 0};
    for (int32_t draw = 0; draw < 200; ++draw)
    {
        int32_t squads = 0;
        // Clearing the field after each draw keeps 200 spawns from piling up units. The map is
        // listed once, so a spawn must not use up its encounters or points.
        RemoveSpawned(Spawn(squads));
        ASSERT_GE(squads, 0);
        ASSERT_LE(squads, 3);
        ++seen[squads];
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_EQ(seen[3], 0) << "min 1, max 3: one or two";
}

// Unit i stands at x = 500 + 20 * (i % 3) and y = 500 + 20 * (i / 3). Unit 4 is thus the second of
// the second row, at (520, 520).
TEST_F(RandomEncounters, UnitsStandInRowsOfThreeTwentyApartFacingThePointsDirection)
{
    List({u"Pack"}, -1, -1, 1);
    int32_t squads = 0;
    const std::vector<CSoldier*> units = Spawn(squads);
    ASSERT_EQ(units.size(), 5u);
    const D3DXVECTOR2 expected[] = {{500.0f, 500.0f}, {520.0f, 500.0f}, {540.0f, 500.0f}, {500.0f, 520.0f},
                                    {520.0f, 520.0f}};
    CAISquad* squad = battle.Entities()->GetSquad(static_cast<uint32_t>(units[0]->GetSquadId()));
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->GetMembers().GetCount(), 5);
    // The destination must equal the position, or a unit would walk off as soon as it was placed.
    // The coordinates are small whole numbers, which floats hold exactly, so plain equality will
    // do.
    for (size_t i = 0; i < units.size(); ++i)
    {
        EXPECT_EQ(units[i]->GetPosition().x, expected[i].x) << i;
        EXPECT_EQ(units[i]->GetPosition().y, expected[i].y) << i;
        EXPECT_EQ(units[i]->GetDestination().x, expected[i].x) << i;
        EXPECT_EQ(units[i]->GetDirection().y, -1.0f) << i;
        EXPECT_EQ(units[i]->GetSquadId(), units[0]->GetSquadId()) << i;
    }
}

// Casual and normal draw two abilities, hard and heroic three. The pool holds five, so its size
// doesn't limit any of these draws.
TEST_F(RandomEncounters, HardAndHeroicDifficultyDrawOneMoreAbility)
{
    List({u"Warband"}, -1, -1, 1);
    struct Case
    {
        int32_t difficulty;
        int32_t spells;
    } cases[] = {{DIFFICULTY_CASUAL, 2}, {DIFFICULTY_NORMAL, 2}, {DIFFICULTY_HARD, 3}, {DIFFICULTY_HEROIC, 3}};
    for (const Case& c : cases)
    {
        // This writes to the state the profile already holds, so the next spawn sees the new
        // difficulty without further setup.
        state->difficulty = c.difficulty;
        int32_t squads = 0;
        const std::vector<CSoldier*> units = Spawn(squads);
        ASSERT_EQ(units.size(), 1u) << c.difficulty;
        // The abilities are counted on the unit's caster component. The cast is unchecked and
        // relies on COMPONENT_CASTER naming that type; the null check after it covers a unit
        // without the component.
        const auto* caster = static_cast<const CComponent_Caster*>(units[0]->GetComponent(COMPONENT_CASTER));
        ASSERT_NE(caster, nullptr);
        EXPECT_EQ(caster->GetSpells().GetCount(), c.spells) << "difficulty " << c.difficulty;
        RemoveSpawned(units);
    }
}
} // namespace
