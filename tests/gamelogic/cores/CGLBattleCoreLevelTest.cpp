// A level's way through loading, its answers from the graphics thread, its
// start, its running time and its unloading; the asset requests once per level.
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "render/device/RenderCoreCommands.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/gamelogic/battle/BattleTestNet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using Types = std::vector<int32_t>;
using namespace RenderCommandType;

// The test class only widens access to two protected flags and overrides nothing, so what the
// tests drive is the battle's own code.
class CLevelTestCore : public CGLBattleCore
{
public:
    uint8_t IsStarted() const { return m_LevelStarted; }
    uint8_t PropertiesLoaded() const { return m_LevelPropertiesLoaded; }
};

class Level : public ::testing::Test
{
protected:
    Level()
    {
        // The battle is a member, so it is constructed before this body creates the core and
        // destroyed after the destructor body has destroyed it. Its constructor and destructor
        // therefore cannot rely on this core being there.
        core = CMainCore::GetInstance(true);
        auto* control = new CClientGameControl();
        control->SetOwnUserId(1);
        core->SetGameControl(control);
        // The user record is stored under key 1 and its id is set by hand to match the own user id
        // and the one user in the list passed on below.
        control->CreateServerControl()->GetUsers().GetOrAdd(1).m_UserId = 1;
        A2Array<uint32_t> users;
        users.Add(1);
        control->BecomeRealmMaster(u"test", users);
        // Commands posted during this setup are dropped here, so that the exact lists compared in
        // the tests hold only what the battle itself posts.
        CGraphicsCoreThread::DiscardQueue();
    }
    ~Level() override
    {
        CGraphicsCoreThread::DiscardQueue();
        // The time scale is static and outlives the fixture. The first test leaves it at 2.0,
        // which would carry over into whatever runs next.
        CGameCoreThread::SetTimeScale(1.0f);
        CMainCore::DestroyInstance();
    }

    // The weather type is left unset on purpose of the first test, which expects no weather
    // command; the weather test fills it in itself.
    static C2MapData TestMap()
    {
        C2MapData map;
        map.name = u"test";
        map.terrainpath = u"Levels\\Test\\test.lvl";
        return map;
    }

    CMainCore* core = nullptr;
    CLevelTestCore battle;
};

TEST_F(Level, AMapWithoutUnitsLoadsStartsRunsPausesAndUnloads)
{
    const C2MapData map = TestMap();
    battle.SetMapDescription(&map);
    battle.Load();
    // Emptying the queue returns the command types in the order they were posted, which is what
    // makes the checks on the first and last entry meaningful.
    const Types loaded = CGraphicsCoreThread::DiscardQueue();
    // An assertion, because front() and back() on an empty vector are undefined.
    ASSERT_GE(loaded.size(), 3u);
    EXPECT_EQ(loaded.front(), kLoadTerrain);
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), 64), loaded.end()) << "the loading screen goes up";
    EXPECT_EQ(loaded.back(), kDisableRender);
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), kChangeWeather), 0) << "no weather name, no weather";
    // The image path is the terrain path cut after its last separator, with that separator kept.
    EXPECT_EQ(battle.GetMapImagePath(), C2String(u"Levels\\Test\\"));

    // 100: the quad net.
    core->SetQuadNet(MakeOpenNet(11, 11, 50.0f).release());
    // The net has to be in the core before this call, since the checker is built from it; without
    // the checker the obstacles further down would have no index to enter.
    battle.OnQuadNetChanged();
    ASSERT_NE(battle.GetPlacementChecker(), nullptr);
    EXPECT_TRUE(battle.GetPlacementChecker()->IsBuilt());

    // 102: the level properties; their obstacles reach the checker.
    auto* properties = new C2LevelPropertyContainer();
    A2Array<D3DXVECTOR2> ring;
    // The ring is closed by repeating its first point, so four points make three edges, the count
    // the checker is expected to list.
    for (D3DXVECTOR2 p : {D3DXVECTOR2(100, 100), D3DXVECTOR2(120, 100), D3DXVECTOR2(120, 120), D3DXVECTOR2(100, 100)})
        ring.Add(p);
    properties->AddObstacle(new C2Obstacle(ring), 1);
    core->SetLevelPropertyContainer(properties);
    battle.OnLevelPropertiesLoaded();
    EXPECT_EQ(CGraphicsCoreThread::DiscardQueue(), (Types{kRequestFinishLoad}));
    EXPECT_EQ(battle.PropertiesLoaded(), 1);
    CPlacementChecker::AObstacleList edges;
    battle.GetPlacementChecker()->GetObstaclesAt(D3DXVECTOR2(110.0f, 110.0f), edges, 0);
    EXPECT_EQ(edges.GetCount(), 3);
    // Only the container is told of the removal, not the battle. The checker's answer must still
    // become empty, so the two have to stay linked after loading.
    properties->RemoveObstacle(0, 1, false);
    battle.GetPlacementChecker()->GetObstaclesAt(D3DXVECTOR2(110.0f, 110.0f), edges, 0);
    EXPECT_TRUE(edges.IsEmpty()) << "the checker is the container's index holder";

    // 134: loading finished.
    battle.OnFinishedLoad();
    EXPECT_EQ(CGraphicsCoreThread::DiscardQueue(), (Types{kClearEntities}));
    EXPECT_EQ(battle.IsLevelLoaded(), 1);
    // Being loaded is not enough to be ready; the flag set by StartLevel is needed as well.
    EXPECT_FALSE(battle.IsLevelReady()) << "not started yet";

    // Message 578 starts the level; the first frame asks to hide the loading screen.
    battle.StartLevel();
    EXPECT_EQ(battle.IsStarted(), 1);
    EXPECT_TRUE(battle.IsLevelReady());
    CGameToGraphicsInterchangeData record;
    // The first frame posts the same command type that Load used for the loading screen, but the
    // screen still counts as up until the graphics thread's answer arrives through
    // OnRenderResumed.
    battle.RunFrame(&record);
    EXPECT_EQ(CGraphicsCoreThread::DiscardQueue(), (Types{64}));
    EXPECT_EQ(battle.IsLoadingScreenUp(), 1);

    // 120: rendering resumed; time runs, pauses and changes speed.
    battle.OnRenderResumed();
    EXPECT_EQ(battle.IsLoadingScreenUp(), 0);
    battle.SetPaused(true);
    EXPECT_EQ(CGameCoreThread::GetTimeScale(), 0.0f);
    battle.SetPaused(false);
    // The argument is not the time scale itself: a speed of 1.0 ends up as a scale of 2.0. Pausing
    // has to be lifted first, because it holds the scale at 0.
    battle.SetGameSpeed(1.0f);
    EXPECT_EQ(CGameCoreThread::GetTimeScale(), 2.0f);

    battle.Unload();
    EXPECT_EQ(CGraphicsCoreThread::DiscardQueue(), (Types{kUnloadAll}));
    EXPECT_EQ(battle.GetPlacementChecker(), nullptr);
    EXPECT_EQ(battle.IsLevelLoaded(), 0);
    EXPECT_EQ(battle.GetMapDescription(), nullptr);
}

TEST_F(Level, OnlyAKnownWeatherNameChangesTheWeather)
{
    // The queue is emptied within each pass, so a count covers one load: one weather command for
    // the first name, none for the second.
    for (const char16_t* name : {u"rainy", u"no such weather"})
    {
        C2MapData map = TestMap();
        map.weathertype = name;
        battle.SetMapDescription(&map);
        battle.Load();
        const Types posted = CGraphicsCoreThread::DiscardQueue();
        EXPECT_EQ(std::count(posted.begin(), posted.end(), kChangeWeather), name[0] == u'r' ? 1 : 0);
    }
}

TEST_F(Level, AnEffectIsRequestedOncePerLevel)
{
    const int32_t id = battle.RequestEffect(u"Effects\\Fire.eff");
    EXPECT_EQ(battle.RequestEffect(u"Effects\\Fire.eff"), id);
    EXPECT_EQ(CGraphicsCoreThread::DiscardQueue(), (Types{kLoadEffect}));
    EXPECT_NE(battle.RequestEffect(u"effects\\fire.eff"), id) << "the name is hashed as given";
    battle.ClearLevel();
    // This drops what the clearing posted, together with the request made for the lower-case name,
    // so the last check sees a single new request.
    CGraphicsCoreThread::DiscardQueue();
    // The id stays the same across levels because it comes from the name; only the memory of
    // having asked is cleared.
    EXPECT_EQ(battle.RequestEffect(u"Effects\\Fire.eff"), id);
    EXPECT_EQ(CGraphicsCoreThread::DiscardQueue(), (Types{kLoadEffect})) << "the next level asks again";
}

TEST_F(Level, ALevelLoadsTheSharedSoundSetsAndItsClearOutUnloadsThem)
{
    const C2MapData map = TestMap();
    battle.SetMapDescription(&map);
    battle.Load();
    ASSERT_NE(core->GetAudioManager(), nullptr);
    // A reference, not a copy, so that the check after ClearLevel sees the manager's own list
    // being emptied.
    const A2Array<uint32_t>& sets = core->GetAudioManager()->GetLoadedSoldierSets();
    EXPECT_TRUE(sets.Contains(HashName(u"hit")));
    EXPECT_TRUE(sets.Contains(HashName(u"common")));
    battle.ClearLevel();
    EXPECT_TRUE(sets.IsEmpty());
}

TEST_F(Level, WithoutAMapOnlyTheFirstStepsRun)
{
    // With no map description set, Load posts nothing to the graphics thread, yet the fade time is
    // already set by then.
    battle.Load();
    EXPECT_TRUE(CGraphicsCoreThread::DiscardQueue().empty());
    EXPECT_EQ(battle.GetFadeTime(), 1000.0f);
}
} // namespace
