// The nameless wisp's outcomes: an enemy with loot, or an item where it stood
// and the wisp gone; the story data cleared in every case.
#include "scripts/chapters/CScript_Ch1_NamelessWisp.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamelogic/GameEvents.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Loot.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

TEST(CScript_Ch1_NamelessWisp, EachOutcomeIsCarriedOutAndItsStoryDataCleared)
{
    struct Case
    {
        const char16_t* story;
        bool withWisp;
        const char16_t* dropped; // null: nothing dropped
        bool wispStays;
    };
    // The last row repeats an outcome with no wisp in the world: nothing can drop, yet the script
    // must still finish and clear its story data.
    const Case cases[] = {
        {u"wisp_hostile", true, nullptr, true},
        {u"wisp_fire", true, u"ring_of_fire", false},
        {u"wisp_life", true, u"life_amulet", false},
        {u"wisp_fire", false, nullptr, false},
    };
    for (const Case& row : cases)
    {
        // A new world for each row keeps drops, story data and soldiers from reaching the next
        // one.
        SideQuestWorld world;
        world.types.Add(u"wisp");
        CSoldier* wisp = nullptr;
        // The id outlives the wisp, so the test can ask later whether it is still there without
        // touching a stale pointer.
        uint32_t wispId = 0;
        if (row.withWisp)
        {
            // The place and the direction are unlike the defaults, so the drop checked below must
            // have taken them from the wisp.
            wisp = SpawnScriptSoldier(HashName(u"wisp"), C2String(u"Nameless_wisp"), D3DXVECTOR2(250.0f, 350.0f),
                                      D3DXVECTOR2(0.0f, 1.0f), world.local, false, 0, true);
            ASSERT_NE(wisp, nullptr);
            wispId = wisp->id;
        }
        auto* script = static_cast<CScript_Ch1_NamelessWisp*>(
            world.Module().CreateScriptByName(C2String(u"battle_ch1_nameless_wisp")));
        ASSERT_NE(script, nullptr);
        // Messages from spawning and creating are discarded, leaving only what the outcome sends.
        world.network.calls.clear();
        // An unrelated entry comes first to show that the script waits for its own story data and
        // does not finish on any.
        world.profile->AddStoryData(C2String(u"something_else"), false, true);
        script->OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"something_else"), nullptr);
        EXPECT_FALSE(script->IsDone());

        // The entry must be in the profile before the event, or its absence afterwards would prove
        // nothing.
        world.profile->AddStoryData(C2String(row.story), false, true);
        script->OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(row.story), nullptr);
        EXPECT_TRUE(script->IsDone());
        EXPECT_FALSE(world.profile->HasStoryData(C2String(row.story)));
        const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
        if (row.dropped == nullptr)
        {
            EXPECT_TRUE(drops.empty());
        }
        else
        {
            // The count is asserted before the first element is read, which would otherwise be out
            // of bounds.
            ASSERT_EQ(drops.size(), 1u);
            SGCM_AddLootToMap drop;
            ASSERT_TRUE(SGCM_AddLootToMap::Read(drops[0].block.data(), static_cast<uint32_t>(drops[0].block.size()), drop));
            EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(row.dropped));
            EXPECT_EQ(drop.m_Position[0], 250.0f);
            EXPECT_EQ(drop.m_Position[1], 350.0f);
            EXPECT_EQ(drop.m_Direction[1], 1.0f);
        }
        // An id of 0 means no wisp was spawned, so nothing is looked up.
        CSoldier* after = wispId != 0 ? world.battle.Entities()->GetSoldier(wispId) : nullptr;
        // The wisp must remain only where there was one and the outcome keeps it, which is the
        // hostile row alone.
        EXPECT_EQ(after != nullptr, row.withWisp && row.wispStays);
        if (after != nullptr)
        {
            // The wisp that stays is an enemy of the local player, carries loot and holds its
            // ground.
            EXPECT_TRUE(after->GetPlayer()->IsEnemyId(world.local->id));
            auto* loot = static_cast<CComponent_Loot*>(after->GetComponent(COMPONENT_LOOT));
            ASSERT_NE(loot, nullptr);
            EXPECT_TRUE(after->HasSoldierFlag(SOLDIERFLAG_HOLD));
        }
        // The module drops a finished script in its update, so the script pointer must not be used
        // after this.
        world.Module().Update(5);
        EXPECT_EQ(world.Module().FindScript(SCRIPTTYPE_BATTLE_CH1_NAMELESS_WISP), nullptr);
    }
}
