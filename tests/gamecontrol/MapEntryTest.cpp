// Entering a map while hosting alone: where the characters appear, and the
// whole road from the server's order to the hero standing on the loaded map.
#include "gamecontrol/MapEntryMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "tests/support/HostGamePath.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace
{
// Checks how characters enter a map, first by rule and then as a whole. The table tests call
// ChooseCharacterPlace, which weighs the entry name, the asked-for point and the recorded places
// and writes its choice back into the records of hero and companion. The host tests build a core
// with a client control and a server control in one process and follow a change through it:
// connecting orders it, UpdateMapChange prepares the load, and OnMapLoaded creates the hero. Each
// step needs what the one before it left, so their order is fixed. This constant marks a
// coordinate that holds no place.
constexpr float kUnset = FLT_MAX;

// "start" is added first on purpose, as the fallback takes the first point whatever its name.
C2MapData MapEntryMapWithPoints()
{
    C2MapData map;
    map.name = u"Vale";
    C2DummyData first;
    first.name = u"start";
    first.position = D3DXVECTOR2(100.0f, 200.0f);
    first.orient = D3DXVECTOR2(0.0f, 1.0f);
    C2DummyData gate;
    gate.name = u"Gate";
    gate.position = D3DXVECTOR2(500.0f, 60.0f);
    gate.orient = D3DXVECTOR2(-1.0f, 0.0f);
    map.dummy.Add(first);
    map.dummy.Add(gate);
    return map;
}

TEST(MapEntryPlace, EachEntryPutsHeroAndCompanionWhereTheRulesSay)
{
    struct Case
    {
        const char* what;
        bool points;             // the map has its two named points
        const char16_t* entry;
        D3DXVECTOR2 point;       // the asked-for point
        D3DXVECTOR2 recorded;    // the hero record's own position
        D3DXVECTOR2 position;    // expected
        D3DXVECTOR2 direction;   // expected
    };
    const D3DXVECTOR2 unset(kUnset, kUnset);
    // The cases show the order of the rules. An asked-for point beats everything, then comes a
    // point of exactly the entry's name. A missing waypoint leads to the first point, or to the
    // origin if the map has none. Any other unknown entry keeps a recorded place, and only a
    // record without one falls back in the same way.
    const Case cases[] = {
        {"a set point wins, facing east", true, u"Gate", {7.0f, 8.0f}, unset, {7.0f, 8.0f}, {1.0f, 0.0f}},
        {"a named point by its exact name", true, u"Gate", unset, unset, {500.0f, 60.0f}, {-1.0f, 0.0f}},
        {"names are told apart by case", true, u"gate", unset, unset, {100.0f, 200.0f}, {0.0f, 1.0f}},
        {"a missing waypoint: the first named point", true, u"waypoint_Ford", unset, unset, {100.0f, 200.0f},
         {0.0f, 1.0f}},
        {"a missing waypoint on a map without points", false, u"Waypoint_Ford", unset, unset, {0.0f, 0.0f},
         {0.0f, 0.0f}},
        {"an unknown entry: a record without a place goes to the first point", true, u"Townportal", unset, unset,
         {100.0f, 200.0f}, {0.0f, 1.0f}},
        {"an unknown entry keeps a record's own place", true, u"Townportal", unset, {30.0f, 40.0f},
         {30.0f, 40.0f}, {0.5f, 0.5f}},
        {"an unknown entry on a map without points: the origin", false, u"Townportal", unset, unset, {0.0f, 0.0f},
         {0.0f, 0.0f}},
        {"a point at the hero record's own place (a loaded save) keeps the facing", true, u"", {30.0f, 40.0f},
         {30.0f, 40.0f}, {30.0f, 40.0f}, {0.5f, 0.5f}},
    };
    const C2MapData withPoints = MapEntryMapWithPoints();
    const C2MapData withoutPoints;
    for (const Case& c : cases)
    {
        C2CharacterData hero;
        C2CompanionData companion;
        hero.position = c.recorded;
        // No rule yields (0.5, 0.5), so finding it afterwards proves that the recorded facing was
        // kept.
        hero.direction = D3DXVECTOR2(0.5f, 0.5f);
        companion.position = c.recorded;
        companion.direction = D3DXVECTOR2(0.5f, 0.5f);
        ChooseCharacterPlace(c.points ? &withPoints : &withoutPoints, nullptr, C2String(c.entry), c.point, hero,
                             companion);
        EXPECT_EQ(hero.position.x, c.position.x) << c.what;
        EXPECT_EQ(hero.position.y, c.position.y) << c.what;
        EXPECT_EQ(hero.direction.x, c.direction.x) << c.what;
        EXPECT_EQ(hero.direction.y, c.direction.y) << c.what;
        // Both records started from the same place, so they must also end at the same one,
        // whichever rule applied.
        EXPECT_EQ(companion.position.x, hero.position.x) << c.what;
        EXPECT_EQ(companion.position.y, hero.position.y) << c.what;
    }
}

TEST(MapEntryPlace, ALoadedSaveKeepsTheCompanionsOwnPlace)
{
    struct Case
    {
        const char* what;
        D3DXVECTOR2 heroFacing;
        D3DXVECTOR2 companionAt;     // recorded
        D3DXVECTOR2 companionFacing; // recorded
        D3DXVECTOR2 heroFacingAfter;
        D3DXVECTOR2 companionAtAfter;
        D3DXVECTOR2 companionFacingAfter;
    };
    const D3DXVECTOR2 unset(kUnset, kUnset);
    // A record without a place takes over the hero's place and facing. The last case shows that
    // the hero is settled first: its zero facing becomes east, (1, 0), and the companion receives
    // that corrected facing, not the zero one.
    const Case cases[] = {
        {"both saved with their places", {0.0f, 1.0f}, {52.0f, 40.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {52.0f, 40.0f},
         {-1.0f, 0.0f}},
        {"a companion without a place joins the hero", {0.0f, 1.0f}, unset, {0.0f, 0.0f}, {0.0f, 1.0f},
         {30.0f, 40.0f}, {0.0f, 1.0f}},
        {"a hero without a facing faces east", {0.0f, 0.0f}, unset, {0.0f, 0.0f}, {1.0f, 0.0f}, {30.0f, 40.0f},
         {1.0f, 0.0f}},
    };
    const C2MapData map = MapEntryMapWithPoints();
    for (const Case& c : cases)
    {
        C2CharacterData hero;
        C2CompanionData companion;
        hero.position = D3DXVECTOR2(30.0f, 40.0f);
        hero.direction = c.heroFacing;
        companion.position = c.companionAt;
        companion.direction = c.companionFacing;
        // The point equals the hero's recorded position exactly, (30, 40), which is how a loaded
        // save is told from an ordinary entry; only then does the companion keep a place of its
        // own.
        ChooseCharacterPlace(&map, nullptr, C2String(), D3DXVECTOR2(30.0f, 40.0f), hero, companion);
        EXPECT_EQ(hero.position, D3DXVECTOR2(30.0f, 40.0f)) << c.what;
        EXPECT_EQ(hero.direction, c.heroFacingAfter) << c.what;
        EXPECT_EQ(companion.position, c.companionAtAfter) << c.what;
        EXPECT_EQ(companion.direction, c.companionFacingAfter) << c.what;
    }
}

// The same number keys the table of unit types and stands in the hero's record. If the two
// differed, the record would name a type this table does not hold.
constexpr uint32_t kMapEntryHeroType = 0x4E7A11u;

// Built on the first call and never freed, since the entity manager of each test is given its
// address. All the tests share it, so none may change it.
CSoldierPropertiesMap& MapEntryUnitTypes()
{
    static CSoldierPropertiesMap* types = [] {
        auto* made = new CSoldierPropertiesMap(C2String());
        auto* unit = new CUnitProperties();
        unit->ishero = true;
        unit->namehash = kMapEntryHeroType;
        auto* soldier = new CSoldierProperties();
        soldier->unit = unit;
        made->objects.Set(kMapEntryHeroType,
                          new CUnitSoldierHeroProperties(unit, soldier, new CHeroProperties(), nullptr));
        return made;
    }();
    return *types;
}

C2String MapEntryDataFolder()
{
    return HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
}

class MapEntryHostAlone : public ::testing::Test
{
protected:
    MapEntryHostAlone()
    {
        // Registering has to come before the override below; the destructor registers again to
        // undo that override.
        C2ConstArray::RegisterGameConstants();
        // The companion type of the record is not among this test's types.
        C2ConstArray::SetInt(ConstId::NO_SZELLEM_CSAJ, 1);
        // GetBaseDirectory returns a reference, so the next assignment changes the folder for the
        // whole program. The old value is kept for the destructor.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = MapEntryDataFolder();
        // Ids start afresh, so they do not depend on the tests that ran before.
        CIDHolder::ResetIdCounters();
        core = CMainCore::GetInstance(true);
        // The objects made from here on are handed to the core. The fixture keeps bare pointers to
        // them and deletes none itself.
        profile = new CCharacterProfile();
        auto* state = new C2GameStateData();
        state->characterName = u"Tess";
        state->currentMap = u"Millbrook";
        state->hero.unitType = kMapEntryHeroType;
        state->hero.level = 3;
        profile->SetGameState(state);
        core->SetProfile(profile);
        core->SetEntityManager(new CEntityManager(&MapEntryUnitTypes()));
        battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        // Units stand on a net: 2000 x 2000 from the origin.
        core->SetQuadNet(MakeOpenNet(40, 40, 50.0f).release());
        control = new CClientGameControl();
        core->SetGameControl(control);
        // With the server control in the same process, connecting needs no network.
        control->CreateServerControl();
    }
    ~MapEntryHostAlone() override
    {
        // The core goes first, while the base folder and the constants it ran with are still in
        // place.
        CMainCore::DestroyInstance();
        GetBaseDirectory() = m_savedBase;
        C2ConstArray::RegisterGameConstants();
    }

    CMainCore* core = nullptr;
    CCharacterProfile* profile = nullptr;
    CGLBattleCore* battle = nullptr;
    CClientGameControl* control = nullptr;
    C2String m_savedBase;
};

TEST_F(MapEntryHostAlone, TheOrderedChangeLoadsTheMapAndTheLoadedMapGetsTheHeroAtItsFirstNamedPoint)
{
    // The server sends its own user to the campaign's map by its town portal.
    control->ConnectToLocalServer();
    // The order is already pending once connecting returns, with no frame in between. The pointer
    // is only read before the next step, which may replace the change.
    const CClientGameControl::SMapChange* ordered = control->GetPendingMapChange();
    ASSERT_NE(ordered, nullptr);
    EXPECT_TRUE(ordered->m_Map.Equals(u"Millbrook"));
    EXPECT_TRUE(ordered->m_Entry.Equals(u"Townportal"));

    // One frame of 16 ms is enough to carry out the order. Since nobody else is on the map, the
    // same step also makes this machine its realm master.
    control->UpdateMapChange(16.0f);
    ASSERT_NE(control->GetLocalRealm(), nullptr) << "alone, this machine masters the map";
    EXPECT_EQ(control->GetRealmMasterId(), 1u);
    // Only the description is ready at this point. The test itself then plays the part of the
    // level and hands it to the battle core.
    const C2MapData* toLoad = core->GetPendingMapDescription();
    ASSERT_NE(toLoad, nullptr);
    EXPECT_TRUE(toLoad->name.EqualsNoCase(u"Millbrook"));
    EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeLevel);
    EXPECT_TRUE(profile->GetCurrentMapPath().Equals(u"Millbrook"));
    const CClientGameControl::SMapChange* held = control->GetPendingMapChange();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->m_Delay, -1.0f) << "held until the character is asked for";
    control->UpdateMapChange(5000.0f);
    EXPECT_NE(control->GetPendingMapChange(), nullptr) << "a held change never runs out";

    // The level holds the description; its load reports MAP_LOADED.
    battle->SetMapDescription(toLoad);
    // Reporting the load uses up the held change and creates the hero, so the pending slot is
    // empty right after.
    control->OnMapLoaded();
    CHero* hero = battle->GetLocalHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(control->GetPendingMapChange(), nullptr);
    EXPECT_EQ(control->FindUser(1)->m_HeroId, static_cast<int32_t>(hero->id));
    // The constant set in the constructor keeps the companion out, so its id stays 0.
    EXPECT_EQ(control->FindUser(1)->m_CompanionId, 0);
    EXPECT_TRUE(hero->GetName().Equals(u"Tess"));
    // "Townportal" is not a point of the map: its first named point, "start".
    EXPECT_EQ(hero->GetPosition().x, 1000.0f);
    // (1000, 800) comes from the description loaded from the data folder, not from the small map
    // built above, whose "start" is at (100, 200). It lies within the net of 2000 x 2000.
    EXPECT_EQ(hero->GetPosition().y, 800.0f);
    EXPECT_EQ(hero->GetLevel(), 3);
}

TEST_F(MapEntryHostAlone, AChangeWithinTheLoadedMapTeleportsTheHeroToItsPosition)
{
    control->ConnectToLocalServer();
    control->UpdateMapChange(16.0f);
    battle->SetMapDescription(core->GetPendingMapDescription());
    control->OnMapLoaded();
    CHero* hero = battle->GetLocalHero();
    ASSERT_NE(hero, nullptr);

    // Kept only for comparison: the same pointer after the change shows that the realm was not
    // replaced.
    const CRealmControl* realm = control->GetLocalRealm();
    // The map name differs from the loaded one only in case, so no load follows. The entry
    // "Nowhere" is unknown, but the set point wins over it and the hero goes to (640, 480).
    control->ChangeMap(C2String(u"MILLBROOK"), C2String(u"Nowhere"), D3DXVECTOR2(640.0f, 480.0f), 0.0f);
    control->UpdateMapChange(16.0f);
    EXPECT_EQ(control->GetPendingMapChange(), nullptr);
    EXPECT_EQ(control->GetLocalRealm(), realm) << "the same map is not loaded again";
    // The hero reaches the new place through its own updates, not within UpdateMapChange.
    for (int32_t frame = 0; frame < 3; ++frame)
        hero->Update(16.0f);
    EXPECT_EQ(hero->GetPosition().x, 640.0f);
    EXPECT_EQ(hero->GetPosition().y, 480.0f);
}
} // namespace
