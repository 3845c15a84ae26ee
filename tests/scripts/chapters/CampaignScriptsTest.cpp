// The campaign scripts: the teleport of every player, the removal of units
// that reached their point, and the battle start that sets up the latter.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/chapters/CScriptBattleStart.h"
#include "scripts/chapters/CScriptMoveAndDestroySoldier.h"
#include "scripts/chapters/CScriptTeleportPlayers.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The message table takes a plain function, which cannot carry state of its own, so the probe
// writes to this global. It keeps its contents between cases and has to be cleared before each
// one.
std::vector<std::vector<uint8_t>> g_campaignMessageBoxes;

void CampaignProbeMessageBox(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    // Copies the bytes, so the record stays valid after the handler has returned.
    g_campaignMessageBoxes.emplace_back(block, block + length);
}

// The caller owns the returned script; the test puts it straight into a unique_ptr. The parameters
// keep their order: map, entrance and an optional third word.
CScriptTeleportPlayers* CampaignMakeTeleport(std::vector<const char16_t*> parameters)
{
    auto* script = new CScriptTeleportPlayers();
    for (const char16_t* parameter : parameters)
        script->Parameters.Add(C2String(parameter));
    return script;
}

// A module of the fixture's main core, as start-up makes one.
struct SCampaignModule
{
    // Declare it after the battle fixture it refers to: it is then destroyed first, and its
    // destructor can still reach the core to take the module away.
    explicit SCampaignModule(CBattleFixture& battle) : core(battle.Core())
    {
        core->SetScriptingModule(new CScriptingModule());
    }
    ~SCampaignModule() { core->SetScriptingModule(nullptr); }
    CScriptingModule& Module() { return *core->GetScriptingModule(); }
    bool Runs(int32_t typeId) { return Module().FindScript(typeId) != nullptr; }
    CMainCore* core;
};
} // namespace

TEST(CScriptTeleportPlayers, ChangesTheMapAloneOrTeleportsEveryUserWithABox)
{
    struct Case
    {
        const char* name;
        std::vector<const char16_t*> parameters;
        bool hostOfTwo;
        // A case expects at most one of localChange and teleports. With both false the script has
        // to refuse the parameters and leave no trace.
        bool localChange;
        bool teleports;
        bool force;
    };
    const Case cases[] = {
        {"one user", {u"Village", u"North_Gate"}, false, true, false, false},
        {"host of two", {u"Village", u"North_Gate"}, true, false, true, false},
        {"forced in capitals", {u"Village", u"North_Gate", u"FORCE_TELEPORT_ALL"}, true, false, true, true},
        {"another third parameter", {u"Village", u"North_Gate", u"all"}, true, false, true, false},
        {"one parameter", {u"Village"}, true, false, false, false},
        {"a map outside the game", {u"..\\..\\etc", u"North_Gate"}, false, false, false, false},
    };
    for (const Case& row : cases)
    {
        CBattleFixture battle;
        battle.BecomeRealmMaster({1});
        CClientGameControl* control = battle.Control();
        CServerGameControl* server = control->CreateServerControl();
        server->GetUsers().Set(1, SUser());
        if (row.hostOfTwo)
            server->GetUsers().Set(2, SUser());
        g_campaignMessageBoxes.clear();
        // Puts the probe in place of the handler for the box message, so the test sees the raw
        // bytes that arrive on this machine.
        control->GetMessageTable().Set(EGCM_BATTLE_MESSAGE_BOX, CGameMessageTable<CClientGameControl>::kArchivePayload,
                                       GAME_MESSAGE_FROM_SERVER, &CampaignProbeMessageBox);

        std::unique_ptr<CScriptTeleportPlayers> script(CampaignMakeTeleport(row.parameters));
        // False on the very first update: the script does all its work in one go and ends, also
        // when it refuses its parameters.
        EXPECT_FALSE(script->Update()) << row.name;

        const CClientGameControl::SMapChange* change = control->GetPendingMapChange();
        ASSERT_EQ(change != nullptr, row.localChange) << row.name;
        if (change != nullptr)
        {
            EXPECT_EQ(change->m_Map, C2String(u"Village"));
            EXPECT_EQ(change->m_Entry, C2String(u"North_Gate"));
            EXPECT_EQ(change->m_Position, D3DXVECTOR2(3.4028235e38f, 3.4028235e38f));
            EXPECT_EQ(change->m_Delay, 0.0f);
        }
        // One request per user, so the host of two has 2. Only the exact third word of the forced
        // case sets m_Force here; the word "all" still teleports, but without force.
        auto& requests = server->GetTeleportRequests();
        EXPECT_EQ(requests.GetCount(), row.teleports ? 2 : 0) << row.name;
        for (auto& entry : requests)
        {
            EXPECT_EQ(entry.second.m_MapName, C2String(u"Village"));
            EXPECT_EQ(entry.second.m_EntranceName, C2String(u"North_Gate"));
            EXPECT_EQ(entry.second.m_Delay, 5000.0f);
            EXPECT_EQ(entry.second.m_Force, row.force) << row.name;
        }
        if (row.teleports)
        {
            // The box reaches this machine too: id, int32 5000, int32 7.
            const std::vector<uint8_t> expected = {0x78, 0x02, 0x88, 0x13, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
            // Two users are teleported, yet this machine receives a single box. Its 10 bytes are a
            // two-byte id and two four-byte numbers, low byte first: 0x88 0x13 reads as 0x1388,
            // which is 5000, the same delay as in the requests.
            ASSERT_EQ(g_campaignMessageBoxes.size(), 1u) << row.name;
            EXPECT_EQ(g_campaignMessageBoxes[0], expected);
        }
        else
        {
            EXPECT_TRUE(g_campaignMessageBoxes.empty()) << row.name;
        }
        C2ScriptData record;
        EXPECT_FALSE(script->SaveState(record)) << "never saved as running";
    }
}

TEST(CScriptMoveAndDestroySoldier, DeletesUnitsInsideTheirRadius)
{
    struct Case
    {
        float x; // the unit stands at (x, 0); the point is (0, 0) with radius 100
        bool deleted;
    };
    // 99.995^2 is 9999.0 in float; 100^2 is exactly the square.
    const Case cases[] = {{99.995f, true}, {100.0f, false}, {0.0f, true}, {150.0f, false}};
    for (const Case& row : cases)
    {
        CBattleFixture battle;
        battle.BecomeRealmMaster({1});
        CPlayer* player = battle.AddPlayer();
        // Unit and point are both moved by 500 on each axis, which leaves the distance equal to
        // row.x.
        CSoldier* unit = battle.AddSoldier(player, D3DXVECTOR3(row.x + 500.0f, 500.0f, 0.0f));
        // Taken now because the update may delete the unit; from then on it is looked up by id and
        // the pointer is not used again.
        const uint32_t id = unit->id;
        CScriptMoveAndDestroySoldier script;
        // At least 707 away from the unit with a radius of 1, so this entry could never delete it.
        // The deletions below prove that the second call took its place.
        script.AddSoldier(id, 0.0f, 0.0f, 1.0f);
        script.AddSoldier(id, 500.0f, 500.0f, 100.0f); // the second call replaces the first
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(battle.Entities()->GetSoldier(id) == nullptr, row.deleted) << row.x;
        EXPECT_TRUE(script.GetSoldiers().Contains(id)) << "erased only in the next update";
        EXPECT_TRUE(battle.TakeSent().empty()) << "a realm of one user hears nothing";
        // The entry outlives its unit by one update: the first update deletes the unit, the second
        // no longer finds it and drops the entry. A unit that has not arrived keeps its entry.
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetSoldiers().Contains(id), !row.deleted) << row.x;
    }
}

TEST(CScriptMoveAndDestroySoldier, ArrivalsOfOneUpdateLeaveInOneMessage)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1, 2});
    CPlayer* player = battle.AddPlayer();
    // Ids 70 and 71, as the message shows them.
    std::vector<CSoldier*> units;
    // Adds units until id 71 exists, relying on ids that rise one by one through 69 and 70. The
    // battle's entities own the units; the vector only borrows them.
    while (units.empty() || units.back()->id < 71)
        units.push_back(battle.AddSoldier(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f)));
    CScriptMoveAndDestroySoldier script;
    // Unit 71 is entered before 70, but the message lists 0x46 (70) before 0x47 (71), so the order
    // of the calls does not decide the order in the message.
    script.AddSoldier(71, 100.0f, 100.0f, 100.0f);
    // The units stand at (100, 100): 70 is 10 away from its point and inside the radius, while 69
    // below is about 1131 away and has to survive.
    script.AddSoldier(70, 110.0f, 100.0f, 100.0f);
    script.AddSoldier(69, 900.0f, 900.0f, 100.0f);
    // Throws away anything sent while the units were created, so the count below covers the update
    // alone.
    battle.TakeSent();
    script.Update();
    const std::vector<CBattleFixture::SSentBlock> sent = battle.TakeSent();
    // Expected are a two-byte id, the number of units as four bytes and then two bytes per unit
    // id. Two separate messages would fail here.
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> expected = {0x5E, 0x02, 0x02, 0x00, 0x00, 0x00, 0x46, 0x00, 0x47, 0x00};
    EXPECT_EQ(sent[0].bytes, expected);
    EXPECT_TRUE(sent[0].reliable);
    EXPECT_EQ(battle.Entities()->GetSoldier(70), nullptr);
    EXPECT_EQ(battle.Entities()->GetSoldier(71), nullptr);
    EXPECT_NE(battle.Entities()->GetSoldier(69), nullptr);
    // Only the entries of 70 and 71 go now, without a second message; 69 is the one that remains.
    script.Update();
    EXPECT_TRUE(battle.TakeSent().empty());
    EXPECT_EQ(script.GetSoldiers().GetCount(), 1);
}

TEST(CScriptBattleStart, StartsOneMoveAndDestroyScriptPerLevel)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    SCampaignModule scripts(battle);
    CScriptingModule& module = scripts.Module();
    // A level without listed scripts: the battle start alone.
    ASSERT_NE(module.CreateScript(SCRIPTTYPE_BATTLESTART), nullptr);
    // A single update is enough for the battle start to launch the other script and finish, which
    // leaves one script running.
    module.Update(5);
    EXPECT_FALSE(scripts.Runs(SCRIPTTYPE_BATTLESTART));
    EXPECT_TRUE(module.IsTypeFinished(SCRIPTTYPE_BATTLESTART));
    EXPECT_TRUE(scripts.Runs(SCRIPTTYPE_CAMPAIGN_MOVE_AND_DESTROY_SOLDIERS));
    EXPECT_EQ(module.GetRunningCount(), 1);

    // The next level load while the service still runs.
    ASSERT_NE(module.CreateScript(SCRIPTTYPE_BATTLESTART), nullptr);
    module.Update(5);
    module.Update(5);
    EXPECT_FALSE(scripts.Runs(SCRIPTTYPE_BATTLESTART));
    EXPECT_TRUE(scripts.Runs(SCRIPTTYPE_CAMPAIGN_MOVE_AND_DESTROY_SOLDIERS));
    EXPECT_EQ(module.GetRunningCount(), 1) << "one move-and-destroy script";
}
