// The runestones: stones put out once each, the area effect that grows with
// them, the announcement after the eighth, the spirit's harpies dying with it,
// and saved records that lie.
#include "scripts/chapters/CScript_Ch1_Runestones.h"
#include "scripts/chapters/CScriptRunestonesInteract.h"

#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CAreaEffectObject.h"
#include "world/objects/CInteractableObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
// Exercises the runestone script in three ways: by using the stones, by loading saved lists and by
// reporting deaths. LayStones puts eight usable stones on the map, and a separate script, given a
// stone and a hero, puts one out and passes that on to the quest script. The quest script's own
// next Update then brings the area effect into line, which AreaValue reads as the number of used
// stones minus one. The order therefore matters: use the stone, update the quest script, then look
// at the effect.
class CStoneUse : public CInteraction
{
public:
    CStoneUse() : CInteraction(EINTERACTION_TYPE(0), 50.0f) {}
    void Interact(CSoldier* /*user*/) override {}
};

// The stones are returned in the order of their names, so index 0 is RuneStone_1 and index 7 is
// RuneStone_8. The vector holds plain pointers and frees nothing; the objects are entered in the
// battle's object manager.
std::vector<CInteractableObject*> LayStones(SideQuestWorld& world)
{
    std::vector<CInteractableObject*> stones;
    CGameObjectManager* objects = world.battle.Battle()->GetGameObjectManager();
    for (int32_t i = 1; i <= 8; ++i)
    {
        C2InteractableObjectData record;
        record.model = u"Runestone";
        record.instanceid = C2String::FromFormat(u"RuneStone_%d", i);
        record.position = D3DXVECTOR2(100.0f * static_cast<float>(i), 300.0f);
        auto* stone = new CInteractableObject(record);
        stone->SetInteraction(new CStoneUse());
        objects->GetInteractables().Add(stone);
        stones.push_back(stone);
    }
    return stones;
}

// Returns -1 if there is no effect, which keeps that case apart from the value 0 that one used
// stone gives.
int32_t AreaValue(SideQuestWorld& world)
{
    CAreaEffectObject* area =
        world.battle.Battle()->GetGameObjectManager()->FindAreaEffectByName(C2String(u"Runestones_effect"));
    return area != nullptr ? area->GetValue() : -1;
}
} // namespace

TEST(CScript_Ch1_Runestones, EightStonesPutOutAnnounceTheSpirit)
{
    SideQuestWorld world({"Spirit_Activate_Runestone", "Spirit_Summon_Spirit"});
    const std::vector<CInteractableObject*> stones = LayStones(world);
    // The quest script is created in the module because the stone scripts below are handed no
    // pointer to it and have to reach it by themselves.
    auto* script = static_cast<CScript_Ch1_Runestones*>(world.Module().CreateScriptByName(C2String(u"battle_ch1_runestones")));
    ASSERT_NE(script, nullptr);
    script->Update();
    EXPECT_EQ(AreaValue(world), -1) << "no effect before the first stone";

    for (size_t i = 0; i < stones.size(); ++i)
    {
        CScriptBase* use = world.Module().CreateScript(SCRIPTTYPE_RUNESTONES_INTERACT);
        ASSERT_NE(use, nullptr);
        use->SourceActor = stones[i];
        use->Activator = world.own;
        EXPECT_FALSE(use->Update());
        // The script is taken out of the module before it is deleted, so that the module keeps no
        // pointer to freed memory.
        world.Module().RemoveScript(use);
        delete use;
        EXPECT_EQ(stones[i]->GetInteraction(), nullptr);
        // If the repeated stone were counted, the value after the first round would be 1 instead
        // of 0, and the check below would fail.
        script->PutOutStone(stones[i]->id); // once more by other means: ignored
        script->Update();
        EXPECT_EQ(AreaValue(world), static_cast<int32_t>(i)) << i;
    }
    EXPECT_EQ(script->GetUsedStones().GetCount(), 8);
    // The eighth stone only moves the state to 1. The story entry and the spirit's remark belong
    // to the following update, so neither may be there yet.
    EXPECT_EQ(script->GetState(), 1);
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Runestones_start")));
    script->Update();
    EXPECT_EQ(script->GetState(), 2);
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Runestones_start")));
    EXPECT_TRUE(world.BanterAsked(u"Spirit_Summon_Spirit"));
    EXPECT_EQ(AreaValue(world), 7);
}

TEST(CScript_Ch1_Runestones, ASavedListIsReadBoundedAndCheckedStoneByStone)
{
    struct Case
    {
        const char* name;
        int32_t count;
        std::vector<std::pair<int32_t, uint32_t>> keys; // index, hash
        // The number of stones that should remain after loading, whatever the record claims in
        // count.
        int32_t used;
    };
    const uint32_t s1 = HashName(u"RuneStone_1");
    const uint32_t s2 = HashName(u"RuneStone_2");
    const uint32_t s5 = HashName(u"RuneStone_5");
    // Two rows traced: with a count of 3 and keys at 0 and 2, the gap at 1 is skipped and two
    // stones remain. With s1 at both 0 and 1 and s2 at 2, the repeated stone counts once, which
    // again gives two. The INT_MAX row also needs the loading to be bounded by something other
    // than the saved count.
    const Case cases[] = {
        {"a huge count with three keys", INT_MAX, {{0, s1}, {1, s2}, {2, s5}}, 3},
        {"a missing key", 3, {{0, s1}, {2, s5}}, 2},
        {"a hash of no stone", 2, {{0, s1}, {1, 12345}}, 1},
        {"a repeated stone", 3, {{0, s1}, {1, s1}, {2, s2}}, 2},
        {"a negative count", -5, {{0, s1}}, 0},
        {"keys past the count", 1, {{0, s1}, {1, s2}}, 1},
    };
    for (const Case& row : cases)
    {
        SideQuestWorld world;
        LayStones(world);
        C2ScriptData record;
        record.ints.Set(C2String(u"State"), 0);
        record.ints.Set(C2String(u"ObjectCount"), row.count);
        // The record stores signed integers, so the unsigned name hash is cast on the way in and
        // has to be turned back into the same 32 bits when it is loaded.
        for (const auto& [index, hash] : row.keys)
            record.ints.Set(C2String::FromFormat(u"Object[%d]", index), static_cast<int32_t>(hash));
        CScript_Ch1_Runestones script;
        script.LoadState(record);
        EXPECT_EQ(script.GetUsedStones().GetCount(), row.used) << row.name;
        script.Update();
        // Three stones give the value 2 and one stone gives 0. With no stone the expected value is
        // -1, which means the effect was not created.
        EXPECT_EQ(AreaValue(world), row.used - 1 >= 0 ? row.used - 1 : -1) << row.name;
        C2ScriptData saved;
        EXPECT_TRUE(script.SaveState(saved));
        CScript_Ch1_Runestones again;
        again.LoadState(saved);
        // The lists are compared as a whole, so a save followed by a load has to keep the order of
        // the stones and not just their number.
        const std::vector<uint32_t> before(script.GetUsedStones().begin(), script.GetUsedStones().end());
        const std::vector<uint32_t> after(again.GetUsedStones().begin(), again.GetUsedStones().end());
        EXPECT_EQ(after, before) << row.name;
    }
}

TEST(CScript_Ch1_Runestones, TheSpiritsDeathTakesItsHarpiesAlong)
{
    SideQuestWorld world;
    world.types.Add(u"erdo_szelleme");
    world.types.Add(u"harpy_nagyerdo_ghost");
    world.types.Add(u"wolf");
    // All four units belong to this one player, so the wolf's survival shows that the harpies are
    // chosen by their type and not by their owner.
    CPlayer* hostile = FindOrCreateScriptPlayer(true);
    auto spawn = [&](const char16_t* type) {
        return SpawnScriptSoldier(HashName(type), C2String(), D3DXVECTOR2(300.0f, 300.0f), D3DXVECTOR2(1.0f, 0.0f),
                                  hostile, false, 0, true);
    };
    CSoldier* spirit = spawn(u"erdo_szelleme");
    CSoldier* wolf = spawn(u"wolf");
    CSoldier* harpyA = spawn(u"harpy_nagyerdo_ghost");
    CSoldier* harpyB = spawn(u"harpy_nagyerdo_ghost");
    ASSERT_TRUE(spirit != nullptr && wolf != nullptr && harpyA != nullptr && harpyB != nullptr);
    CScript_Ch1_Runestones script; // stones not done: the link holds all the same

    // Looks the soldier up by id at each call and treats a missing one as dead, so it stays valid
    // when a dead soldier has left the registry.
    auto alive = [&](uint32_t id) {
        CSoldier* soldier = world.battle.Entities()->GetSoldier(id);
        return soldier != nullptr && soldier->IsAlive();
    };
    // The ids are copied while the units live; after the deaths the soldiers are reached through
    // these and no longer through their pointers.
    const uint32_t harpies[] = {harpyA->id, harpyB->id};
    const uint32_t wolfUnit = wolf->id;
    SIDHolder wolfId(EID_SOLDIER, wolfUnit);
    // Only the event is sent and the wolf itself is not killed, which is why it still counts as
    // alive at the end. The holder is passed by address and must last for the call.
    script.OnEvent(E2EVENT_DEATH, 0, &wolfId);
    EXPECT_TRUE(alive(harpies[0]));
    SIDHolder spiritId(EID_SOLDIER, spirit->id);
    script.OnEvent(E2EVENT_DEATH, 0, &spiritId);
    EXPECT_FALSE(alive(harpies[0]));
    EXPECT_FALSE(alive(harpies[1]));
    EXPECT_TRUE(alive(wolfUnit));
}
