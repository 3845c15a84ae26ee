// The second water purifier's bridge, which the beggars' alms bring down, and
// the white rat's chase.
#include "scripts/chapters/CScript_Ch2_Viztisztito_2.h"
#include "scripts/chapters/CScript_Ch2_White_Rat.h"

#include "ai/CCritterAI.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "navigation/regions/C2Obstacle.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "units/critter/CCritter.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

namespace
{
// The last bridge with one clip of type 0 (500 frames) and its obstacle.
struct SPurifierBridge
{
    // Builds the bridge and the obstacle the script looks for, and has to run before the script's
    // first Update.
    explicit SPurifierBridge(SideQuestWorld& world) : places(world)
    {
        S2AnimationDescriptor clip;
        clip.nAnimationType = static_cast<E2AnimationType>(0);
        clip.nLength = 500;
        // The clip is added before the set is handed to the bridge. SetModel gets the set's
        // address, which is why the set is a member and not a local of this constructor.
        set[static_cast<E2AnimationType>(0)].Add(clip);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        const uint32_t hash = HashName(u"Last_bridge");
        bridge = new CTerrainGameObject(0, 0, hash, 0, identity, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        bridge->SetModel(0, &set);
        places.Objects().GetTerrainObjects().Set(hash, bridge);
        obstacle = world.battle.AddObstacle(
            {D3DXVECTOR2(0, 0), D3DXVECTOR2(10, 0), D3DXVECTOR2(10, 10), D3DXVECTOR2(0, 10)});
        // The obstacle's name has a capital B where the bridge's has a small one. The tests expect
        // the script to find both as they are spelled here.
        obstacle->m_nNameHash = static_cast<int32_t>(HashName(u"Last_Bridge"));
        obstacle->m_bSwitchable = true;
    }
    ChapterTwoPlaces places;
    CAnimActor::AnimationSet set;
    CTerrainGameObject* bridge = nullptr;
    C2Obstacle* obstacle = nullptr;
};

// Does what an alms in the game does: 9 puts Beggar_9_alms in the profile and then raises the
// event with the hash of that same name. The data goes in first, so a script that looks at the
// profile during the event already finds it.
void PurifierAlms(SideQuestWorld& world, CScript_Ch2_Viztisztito_2& script, int32_t beggar)
{
    const C2String name = C2String::FromFormat(u"Beggar_%d_alms", beggar);
    world.profile->AddStoryData(name, false, true);
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(UnitsOf(name)), nullptr);
}
} // namespace

TEST(CScript_Ch2_Viztisztito_2, SixAlmsKeepTheBridgeUpTheSeventhBringsItDownAndOpensTheWay)
{
    SideQuestWorld world;
    SPurifierBridge place(world);
    CScript_Ch2_Viztisztito_2 script;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(place.bridge->GetFrame(), 0.0f) << "held up";
    EXPECT_TRUE(place.obstacle->m_bActive);
    // Beggars 1 to 6, one short of the seven that are needed.
    for (int32_t beggar = 1; beggar <= 6; ++beggar)
        PurifierAlms(world, script, beggar);
    // Story data of another name does not count.
    world.profile->AddStoryData(C2String(u"Beggar_11_alms"), false, true);
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Beggar_11_alms"), nullptr);
    script.Update();
    // With six alms given, Beggar_11_alms would have been the seventh. The bridge still being up
    // shows that it was not counted.
    EXPECT_EQ(script.GetBridgeState(), CScript_Ch2_Viztisztito_2::kBridgeUp);
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Spawn_Merchant_Lair")));

    // Number 9 completes the seven although 7 and 8 are missing: the number of alms decides, not
    // their order.
    PurifierAlms(world, script, 9);
    // The merchant's story data is set during the event itself, while the bridge starts to move in
    // the Update after it.
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Spawn_Merchant_Lair")));
    script.Update();
    EXPECT_EQ(script.GetBridgeState(), CScript_Ch2_Viztisztito_2::kBridgeComingDown);
    EXPECT_TRUE(place.obstacle->m_bActive) << "closed while it comes down";
    C2ScriptData saved;
    // Saving must not disturb the running scene. The record already says down, while the script
    // goes on waiting for the animation.
    EXPECT_TRUE(script.SaveState(saved));
    EXPECT_EQ(saved.GetInt(u"LastBridgeState", -1), CScript_Ch2_Viztisztito_2::kBridgeDown)
        << "a bridge coming down is saved as down";

    // One large step takes the clip to its end. The script learns of it from the bridge in its
    // next Update.
    place.bridge->Update(1000.0f);
    script.Update();
    EXPECT_EQ(script.GetBridgeState(), CScript_Ch2_Viztisztito_2::kBridgeDown);
    // The state is down after the Update before this one. The obstacle is checked after one more.
    script.Update();
    EXPECT_FALSE(place.obstacle->m_bActive);
    // A further alms changes nothing.
    PurifierAlms(world, script, 10);
    script.Update();
    EXPECT_EQ(script.GetBridgeState(), CScript_Ch2_Viztisztito_2::kBridgeDown);
}

TEST(CScript_Ch2_Viztisztito_2, AGameSavedWhileTheBridgeCameDownLoadsWithItDownAndTheObstaclesOff)
{
    struct Case
    {
        int32_t saved;
        int32_t expected;
        bool held; // at its last frame, else at its first
        bool obstacleOn;
    };
    // The value 77 is no bridge state and falls back to the alms. There are none in a fresh world,
    // so the bridge stays up.
    const Case cases[] = {
        {2, CScript_Ch2_Viztisztito_2::kBridgeDown, true, false},
        {0, CScript_Ch2_Viztisztito_2::kBridgeUp, false, true},
        {77, CScript_Ch2_Viztisztito_2::kBridgeUp, false, true}, // no state: the alms decide
    };
    for (const Case& c : cases)
    {
        // A new world for each case, so that no obstacle or story data is carried over from the
        // case before.
        SideQuestWorld world;
        SPurifierBridge place(world);
        C2ScriptData record;
        record.ints.Set(C2String(u"LastBridgeState"), c.saved);
        CScript_Ch2_Viztisztito_2 script;
        script.LoadState(record);
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetBridgeState(), c.expected) << c.saved;
        // The bridge's animation is not advanced in this test, so the script must set the frame
        // directly. The last frame is one below the end frame: an end frame of 500 would give 499.
        EXPECT_EQ(place.bridge->GetFrame(), c.held ? static_cast<float>(place.bridge->GetEndFrame() - 1) : 0.0f)
            << c.saved;
        EXPECT_EQ(place.obstacle->m_bActive, c.obstacleOn) << c.saved;
    }
}

namespace
{
// The rat the script chases: a soldier standing in for the critter, whose
// death and alarm state are not in place yet.
CSoldier* g_whiteRat = nullptr;
// The access functions below are lambdas without captures, so what they read and count has to live
// in globals. SWhiteRatChase resets them for each test.
bool g_whiteRatChased = false;
int32_t g_whiteRatDeaths = 0;
const CScript_Ch2_White_Rat::SRatAccess kSoldierRat = {
    [](uint32_t& id, uint32_t typeHash) -> CMovingUnitActor* {
        EXPECT_EQ(typeHash, HashName(u"mutant_rat_white"));
        // An id of 0 asks for whatever rat there is, and its id is written back. Any other id must
        // match, so once the script has found its rat it cannot be given a different one.
        if (g_whiteRat == nullptr || (id != 0 && id != g_whiteRat->id))
            return nullptr;
        id = g_whiteRat->id;
        return g_whiteRat;
    },
    [](CMovingUnitActor&) { return g_whiteRatChased; },
    [](CMovingUnitActor&) { ++g_whiteRatDeaths; },
};

// Ties the replaced rat access to the life of one test. The script is a member and is built before
// the constructor's body runs, so the access is in place for its updates but not yet for its
// construction.
struct SWhiteRatChase
{
    explicit SWhiteRatChase(SideQuestWorld& world) : world(world)
    {
        // Off the clock's zero, which the chase reads as "not started".
        world.battle.RunUnitFrame(1000.0f);
        g_whiteRat = world.battle.AddSoldier(world.battle.AddPlayer(true), D3DXVECTOR3(420.0f, 380.0f, 0.0f));
        g_whiteRatChased = false;
        g_whiteRatDeaths = 0;
        CScript_Ch2_White_Rat::SetRatAccess(&kSoldierRat);
    }
    ~SWhiteRatChase()
    {
        // Must be taken back, or a later test would still get the soldier. The map rat's test
        // relies on the script's own way of finding a critter.
        CScript_Ch2_White_Rat::SetRatAccess(nullptr);
        g_whiteRat = nullptr;
    }
    // One frame of ms game time, then the script's update.
    bool Frame(float ms)
    {
        // The clock moves first, so the Update sees the time that this frame has used.
        world.battle.RunUnitFrame(ms);
        return script.Update();
    }
    SideQuestWorld& world;
    CScript_Ch2_White_Rat script;
};
} // namespace

TEST(CScript_Ch2_White_Rat, FiveSecondsAlarmedKillTheRatAndDropTheEggACalmFrameStartsAgain)
{
    SideQuestWorld world;
    SWhiteRatChase chase(world);
    g_whiteRatChased = true;
    // A frame of 0 ms starts the count without adding to it. The 49 frames after it therefore give
    // exactly 4900.
    EXPECT_TRUE(chase.Frame(0.0f)); // the chase begins
    for (int32_t i = 0; i < 49; ++i)
        EXPECT_TRUE(chase.Frame(100.0f));
    EXPECT_TRUE(chase.Frame(99.0f)) << "a step under 100 ms is not counted";
    EXPECT_EQ(chase.script.GetChasedTime(), 4900u);
    // 4999 ms alarmed, then one calm frame.
    g_whiteRatChased = false;
    EXPECT_TRUE(chase.Frame(16.0f));
    // A calm frame sets the count back to 0 and does not merely pause it. The second chase below
    // needs its full 5000 ms again.
    EXPECT_EQ(chase.script.GetChasedTime(), 0u);
    EXPECT_EQ(g_whiteRatDeaths, 0);

    g_whiteRatChased = true;
    world.network.calls.clear();
    EXPECT_TRUE(chase.Frame(0.0f));
    for (int32_t i = 0; i < 49; ++i)
        EXPECT_TRUE(chase.Frame(100.0f));
    // At 4900 ms the rat still lives. The next 100 ms reach the limit, and that same Update kills
    // it, drops the egg and ends the script.
    EXPECT_EQ(g_whiteRatDeaths, 0);
    EXPECT_FALSE(chase.Frame(100.0f)) << "5000 ms: the script ends";
    EXPECT_EQ(g_whiteRatDeaths, 1);
    const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
    ASSERT_EQ(drops.size(), 1u);
    SGCM_AddLootToMap drop;
    ASSERT_TRUE(SGCM_AddLootToMap::Read(drops[0].block.data(), static_cast<uint32_t>(drops[0].block.size()), drop));
    EXPECT_EQ(drop.m_Loot.m_Kind, 4);
    EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(u"Superegg_Rat"));
    EXPECT_EQ(drop.m_Value, -1);
    // The egg lies where the rat stood, at the position the soldier was given in SWhiteRatChase.
    EXPECT_EQ(drop.m_Position[0], 420.0f);
    EXPECT_EQ(drop.m_Position[1], 380.0f);
}

TEST(CScript_Ch2_White_Rat, ARatGoneOtherwiseEndsTheScriptWithoutADrop)
{
    SideQuestWorld world;
    SWhiteRatChase chase(world);
    g_whiteRatChased = true;
    EXPECT_TRUE(chase.Frame(0.0f));
    // The script must have found its rat first. What follows is then a lost rat and not one that
    // was never there.
    EXPECT_NE(chase.script.GetRatId(), 0u);
    // From here the finder returns null. The script must end without calling the kill function,
    // and so without the egg.
    g_whiteRat = nullptr;
    world.network.calls.clear();
    EXPECT_FALSE(chase.Frame(100.0f));
    EXPECT_EQ(g_whiteRatDeaths, 0);
    EXPECT_TRUE(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).empty());
}

// The map's own rat, a critter: chased while its AI is alarmed, unless it
// walks in its event mode (walking and event flags both set).
TEST(CScript_Ch2_White_Rat, AMapRatIsChasedWhileAlarmedAndNotLedInItsEventMode)
{
    struct Case
    {
        int32_t state;
        bool walking;
        bool eventFlag;
        bool chased;
    };
    const Case cases[] = {
        {CCritterAI::kStateCalm, false, false, false}, {CCritterAI::kStateAlert, false, false, true},
        {CCritterAI::kStateAlert, true, false, true},  {CCritterAI::kStateAlert, false, true, true},
        {CCritterAI::kStateAlert, true, true, false},  {CCritterAI::kStateCalm, true, true, false},
    };
    for (const Case& c : cases)
    {
        SideQuestWorld world;
        CCritterProperties type;
        type.unit = &world.battle.UnitType(u"mutant_rat_white");
        auto* rat = new CCritter(&type, EID_CRITTER);
        // Registered under its own id with the white rat's unit type. No replaced access is set
        // here, so the script has to find it among the entities.
        world.battle.Entities()->m_Critters.Set(rat->id, rat);
        rat->SetPosition(D3DXVECTOR3(420.0f, 380.0f, 0.0f));
        rat->CreateAI();
        ASSERT_NE(rat->GetAI(), nullptr);
        world.battle.RunUnitFrame(1000.0f);
        CScript_Ch2_White_Rat script;
        // The frame of 0 ms starts the chase and the one of 100 ms is counted, so a chased rat
        // ends with exactly 100.
        for (float ms : {0.0f, 100.0f})
        {
            world.battle.RunUnitFrame(ms);
            // Set again in each round, after the unit frame and before the script's Update. The
            // script then reads the values of the case, whatever the frame did to them.
            rat->GetAI()->SetState(c.state);
            rat->SetMoving(c.walking);
            rat->SetEventFlag(c.eventFlag);
            EXPECT_TRUE(script.Update());
        }
        EXPECT_EQ(script.GetRatId(), rat->id);
        // An alarmed rat is left out only with both flags set. Either flag alone still counts as
        // chased.
        EXPECT_EQ(script.GetChasedTime(), c.chased ? 100u : 0u)
            << "state " << c.state << " walking " << c.walking << " event " << c.eventFlag;
    }
}
