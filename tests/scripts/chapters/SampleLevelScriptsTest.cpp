// Levels of the sample data loaded headless on a host that is server and
// realm master: the level load makes the scripts that the map descriptions
// list. In the worm cave the drill worm's fight comes to its fight state and
// sends spider waves out of the map's holes; in the frog glade the puzzle is
// solved by using each statue's script interaction as the local hero.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/CScript_Ch1_CaveBoss.h"
#include "scripts/chapters/CScript_Ch1_FrogStatue.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "tests/world/WorldObjectTestSupport.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/interactions/CInteraction_Script.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const char16_t* const kSampleLevelSpiders[] = {u"bloated_gargantula_noxp", u"shrieking_gargantula_noxp",
                                               u"speckled_gargantula_noxp", u"webspinner_gargantula_noxp"};

class SampleLevelScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedBase = GetBaseDirectory();
        GetBaseDirectory() = worldtest::SampleDataFolder();
        platform::SetClockSource(&clock);
    }
    void TearDown() override
    {
        CBattleFixture::DiscardRenderCommands();
        platform::SetClockSource(nullptr);
        GetBaseDirectory() = savedBase;
    }

    // The host of one user: its own server (story data is kept there), the
    // realm of the map, a profile and a scripting module; then the level of
    // the sample map loaded as the game loads it.
    CScriptingModule* LoadSampleLevel(CBattleFixture& battle, C2MapData& map, const char16_t* file)
    {
        profile = battle.UseProfile();
        battle.BecomeRealmMaster({1});
        battle.Control()->CreateServerControl();
        auto* module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        EXPECT_TRUE(map.LoadFromCfg(GetBaseDirectory() + u"Cfg\\Map\\" + file));
        battle.Battle()->SetMapDescription(&map);
        battle.Battle()->LoadLevel();
        // The render core's answer once the level's assets are in.
        battle.Battle()->OnFinishedLoad();
        return module;
    }

    // The local hero at the map's start, then the level's start.
    CHero* StartWithHero(CBattleFixture& battle, const C2MapData& map)
    {
        CGLBattleCore* core = battle.Battle();
        CPlayer* own = core->GetLocalPlayer();
        EXPECT_NE(own, nullptr);
        const C2DummyData* start = core->GetGameObjectManager()->FindDummy(C2String(u"start"));
        EXPECT_NE(start, nullptr);
        const D3DXVECTOR2 at = start != nullptr ? start->position : D3DXVECTOR2(0.0f, 0.0f);
        CHero* hero = battle.AddHero(own, D3DXVECTOR3(at.x, at.y, 0.0f));
        battle.PlayAsLocalUser(hero);
        core->StartLevel();
        battle.MarkLevelRunning();
        // The loading picture goes once the first frame is drawn.
        core->OnRenderResumed();
        (void)map;
        return hero;
    }

    // One battle frame as far as these scripts see it: the units' step with
    // the battle clock, then the scripts' turn.
    void RunFrame(CBattleFixture& battle, CScriptingModule& module, int32_t ms)
    {
        clock.AdvanceMilliseconds(ms);
        battle.RunUnitFrame(static_cast<float>(ms));
        module.Update(5);
    }

    C2String savedBase;
    platform::SteppedClock clock{1000000LL * 1000};
    CCharacterProfile* profile = nullptr;
};

int32_t SampleLevelSpiderCount(CBattleFixture& battle)
{
    int32_t count = 0;
    for (const auto& entry : battle.Entities()->GetSoldiers())
        for (const char16_t* spider : kSampleLevelSpiders)
            if (entry.second->GetName().EqualsNoCase(spider)) // a nameless unit takes its type's
                ++count;
    return count;
}
} // namespace

TEST_F(SampleLevelScriptsTest, TheWormCaveComesToItsFightAndItsHolesSendSpiders)
{
    CTestUnitTypes types;
    CBattleFixture battle(40, 40, 50.0f);
    types.Attach(battle);
    types.Add(u"Drill_Worm", 1000, 30.0f, SOLDIER_BEHAVIOUR_BASE);
    for (const char16_t* spider : kSampleLevelSpiders)
        types.Add(spider, 30, 10.0f, SOLDIER_BEHAVIOUR_BASE);
    C2MapData cave;
    CScriptingModule* module = LoadSampleLevel(battle, cave, u"WormCave.cfg");
    auto* fight = dynamic_cast<CScript_Ch1_CaveBoss*>(module->FindScript(CScript_Ch1_CaveBoss::kTypeId));
    ASSERT_NE(fight, nullptr) << "made by the level load from the map's list";
    ASSERT_NE(FindPlayerSoldierByName(C2String(u"worm_boss")), nullptr);
    CHero* hero = StartWithHero(battle, cave);

    // No cutscene window, camera path or banter here: the intro runs through.
    for (int32_t frame = 0; frame < 20 && fight->GetState() != 5; ++frame)
        RunFrame(battle, *module, 16);
    ASSERT_EQ(fight->GetState(), 5);
    const auto fightStart = static_cast<uint32_t>(battle.Battle()->GetGameTimeMs());
    EXPECT_GE(fight->GetNextSpawnTime(), fightStart + 8000u - 16u);
    EXPECT_LT(fight->GetNextSpawnTime(), fightStart + 11000u);
    EXPECT_NE(fight->GetEarthquakeTime(), 0u);
    for (const char16_t* ready : {u"aramfejleszto1_ready", u"aramfejleszto4_ready"})
        EXPECT_TRUE(profile->HasStoryData(C2String(ready))) << C2String(ready).GetNarrow();

    // The first wave comes out of the two holes within 11 seconds.
    A2Array<const C2DummyData*> holes;
    battle.Battle()->GetGameObjectManager()->FindDummies(C2String(u"spider_area"), holes);
    ASSERT_EQ(holes.GetCount(), 2);
    int32_t spiders = 0;
    for (int32_t frame = 0; frame < 120 && spiders == 0; ++frame)
    {
        RunFrame(battle, *module, 100);
        spiders = SampleLevelSpiderCount(battle);
    }
    ASSERT_GE(spiders, 6);
    EXPECT_LT(spiders, 9);
    for (const auto& entry : battle.Entities()->GetSoldiers())
    {
        CSoldier* unit = entry.second;
        if (unit == hero || unit->GetName().EqualsNoCase(u"worm_boss"))
            continue;
        float nearest = 1e30f;
        for (const C2DummyData* hole : holes)
            nearest = std::fmin(nearest, DistanceSq2D(GroundPoint(unit->GetPosition()), hole->position));
        // Drawn within 100 of a hole; the free-spot search may push it one radius further.
        EXPECT_LE(std::sqrt(nearest), 100.0f + 2.0f * 10.0f) << unit->id;
        EXPECT_TRUE(unit->HasSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH)) << unit->id;
    }
    EXPECT_GT(fight->GetNextSpawnTime(), static_cast<uint32_t>(battle.Battle()->GetGameTimeMs()))
        << "the next wave is due later";
    battle.Battle()->SetMapDescription(nullptr);
}

TEST_F(SampleLevelScriptsTest, TheFrogGladeIsSolvedThroughItsStatuesInteractions)
{
    CBattleFixture battle(40, 40, 50.0f);
    C2MapData glade;
    CScriptingModule* module = LoadSampleLevel(battle, glade, u"FrogGlade.cfg");
    auto* puzzle = dynamic_cast<CScript_Ch1_FrogStatue*>(module->FindScript(SCRIPTTYPE_BATTLE_CH1_FROG_STATUE));
    ASSERT_NE(puzzle, nullptr) << "made by the level load from the map's list";

    // The stone figures are props of the level file, which is not read here:
    // they stand where the map's interactions are.
    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    const struct
    {
        const char16_t* name;
        float x, y;
    } figures[] = {{u"Beka_Nagy", 500, 500}, {u"Beka_1", 700, 500}, {u"Beka_2", 500, 700},
                   {u"Beka_3", 300, 500},    {u"Beka_4", 500, 300}};
    for (const auto& figure : figures)
    {
        D3DXMATRIX at;
        D3DXMatrixTranslation(&at, figure.x, figure.y, 0.0f);
        const uint32_t hash = HashName(figure.name);
        objects->GetTerrainObjects().Set(
            hash, new CTerrainGameObject(0, 0, hash, 0, at, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1)));
    }
    CHero* hero = StartWithHero(battle, glade);

    RunFrame(battle, *module, 16);
    ASSERT_EQ(puzzle->GetState(), 1) << "scrambled";
    ASSERT_FALSE(puzzle->IsSolved());

    // Each statue is used until it faces the big frog: at most three quarter turns.
    for (int32_t i = 0; i < 4; ++i)
    {
        C2String name = C2String::FromFormat(u"Beka_%d", i + 1);
        CInteractableObject* statue = objects->FindInteractable(HashName(name.GetBuffer()));
        ASSERT_NE(statue, nullptr) << name.GetNarrow();
        // The statue's menu holds the one script entry, used at once.
        auto* menu = dynamic_cast<CInteraction_Interaction*>(statue->GetInteraction());
        ASSERT_NE(menu, nullptr) << name.GetNarrow();
        ASSERT_EQ(menu->GetEntries().GetCount(), 1);
        ASSERT_NE(dynamic_cast<CInteraction_Script*>(menu->GetItem(0)), nullptr) << name.GetNarrow();
        const auto facing = [&] {
            const CScript_Ch1_FrogStatue::SStatue& shown = puzzle->GetStatues()[i];
            return shown.current == shown.target && std::fabs(WrapAngle(shown.current - shown.destination)) <= 0.5236f;
        };
        int32_t uses = 0;
        while (!facing() && uses < 4)
        {
            statue->GetInteraction()->Interact(hero);
            ++uses;
            for (int32_t frame = 0; frame < 10; ++frame)
                RunFrame(battle, *module, 100);
        }
        EXPECT_TRUE(facing()) << name.GetNarrow();
        EXPECT_GE(uses, 1) << name.GetNarrow() << " was turned away";
        EXPECT_LE(uses, 3) << name.GetNarrow();
    }
    EXPECT_TRUE(profile->HasStoryData(C2String(u"First_Rotate_Frog_Statue")));

    // Solved: the lightning, the fades and the camera scene (no window or
    // path file here) run through to the end.
    for (int32_t frame = 0; frame < 10 && puzzle->GetState() != 6; ++frame)
        RunFrame(battle, *module, 100);
    EXPECT_EQ(puzzle->GetState(), 6);
    for (int32_t frame = 0; frame < 25; ++frame)
        RunFrame(battle, *module, 100);
    EXPECT_TRUE(profile->HasStoryData(C2String(u"Frog_statue_start")));
    battle.Battle()->SetMapDescription(nullptr);
}
