// The sword in the ground and the wishing well: what the realm master tests
// and takes from the acting user's bag, what drops, what erupts, and when.
#include "scripts/chapters/CScriptExcaliburAnim.h"
#include "scripts/chapters/CScriptExcaliburStart.h"
#include "scripts/chapters/CScriptWishingWell.h"
#include "scripts/chapters/CScriptWishingWellTrigger.h"

#include "gamecontrol/protocol/BanterMessages.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapObjectData.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using side_quest_world::ScriptBlock;

namespace
{
// Each world in this file is given these names, so the tests can count the remarks the scripts ask
// for by name.
const std::vector<const char*> kSideQuestBanters = {
    "Excalibur_no_oil",     "Excalibur_oil",           "Excalibur_taken",   "Wishing_well_no_coin",
    "Wishing_well_coin_throw", "Wishing_well_coin", "Wishing_well_info",
};

// Builds a free-standing prop facing (0, 1). The sword test reads the same position and direction
// back from the drop message, so what is set here decides its expected numbers.
std::unique_ptr<CInteractableObject> MakeObject(const char16_t* name, float x, float y)
{
    C2InteractableObjectData record;
    record.model = u"Prop";
    record.instanceid = name;
    record.position = D3DXVECTOR2(x, y);
    record.orient = D3DXVECTOR2(0.0f, 1.0f);
    auto object = std::make_unique<CInteractableObject>(record);
    // As the map loader places it.
    object->SetPosition(D3DXVECTOR3(x, y, 0.0f));
    object->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    return object;
}


// Starts the sword's script as its interaction does and runs the module.
void UseSword(SideQuestWorld& world, CSoldier* hero, CInteractableObject& sword)
{
    // The module makes and runs the script, so Activator and SourceActor must be filled in before
    // the first Update reaches it. An ASSERT that fails in here leaves only this helper, and the
    // calling test goes on.
    CScriptBase* start = world.Module().CreateScript(SCRIPTTYPE_EXCALIBUR_START);
    ASSERT_NE(start, nullptr);
    start->Activator = hero;
    start->SourceActor = &sword;
    // Two passes, because the start script hands over to a second script,
    // SCRIPTTYPE_EXCALIBUR_ANIM. After both, either the outcome is there or that second script is
    // waiting for an answer.
    world.Module().Update(5);
    world.Module().Update(5);
}

// Blocks that SGCM_GiveReward::Read refuses are left out, so the result can be shorter than the
// input. Callers check its size to know that the block was readable.
std::vector<SGCM_GiveReward> Rewards(const std::vector<CRecordingNetwork::SCall>& calls)
{
    std::vector<SGCM_GiveReward> out;
    for (const auto& call : calls)
    {
        SGCM_GiveReward reward;
        if (SGCM_GiveReward::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), reward))
            out.push_back(reward);
    }
    return out;
}
} // namespace

TEST(CScriptExcalibur, WithoutOilOnceThenWithOilTheSwordDropsAndOneOilGoes)
{
    SideQuestWorld world(kSideQuestBanters, {u"weapon_oil"});
    auto sword = MakeObject(u"excalibur", 300.0f, 400.0f);

    // No pull animation on the test hero: the outcome comes at once.
    UseSword(world, world.own, *sword);
    // The second use without oil must be silent: two uses, one remark.
    UseSword(world, world.own, *sword);
    EXPECT_EQ(BanterSendsToUser2(world, u"Excalibur_no_oil"), 1);
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Excalibur_touched")));
    EXPECT_TRUE(sword->IsVisible());
    EXPECT_EQ(world.Module().GetRunningCount(), 0);

    // Two oils, so that the one left at the end shows that exactly one was taken and not the whole
    // stack.
    world.GiveOwnItems(u"weapon_oil", 2);
    // Forgets the sends of the first two uses, so the counts below belong to the use with oil
    // alone.
    world.network.calls.clear();
    UseSword(world, world.own, *sword);
    EXPECT_FALSE(sword->IsVisible());
    const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
    ASSERT_EQ(drops.size(), 1u);
    SGCM_AddLootToMap drop;
    ASSERT_TRUE(SGCM_AddLootToMap::Read(drops[0].block.data(), static_cast<uint32_t>(drops[0].block.size()), drop));
    // The loot names the sword by the hash of its name. The cast makes both sides of the
    // comparison unsigned.
    EXPECT_EQ(drop.m_Loot.m_Kind, 4);
    EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(u"Excalibur"));
    EXPECT_EQ(drop.m_Value, -1);
    // Exact float comparison is fine here: 300 and 400 have exact float values and must arrive
    // unchanged from the sword.
    EXPECT_EQ(drop.m_Position[0], 300.0f);
    EXPECT_EQ(drop.m_Position[1], 400.0f);
    EXPECT_EQ(drop.m_Direction[0], 0.0f);
    EXPECT_EQ(drop.m_Direction[1], 1.0f);
    EXPECT_EQ(drops[0].block[2], 0);
    EXPECT_EQ(drops[0].block[3], 0);
    EXPECT_EQ(world.OwnItems(u"weapon_oil"), 1) << "the master's own hero: taken here";
    EXPECT_TRUE(world.Calls("SendToPeer", EGCM_GIVE_REWARD).empty()) << "nobody else loses oil";
    // User 2 watches the realm master's own hero act and gets the oil remark. The other one,
    // Excalibur_taken, reaches user 2 when that user's own hero takes the sword, as the test with
    // the second hero shows.
    EXPECT_EQ(BanterSendsToUser2(world, u"Excalibur_oil"), 1);
    EXPECT_EQ(BanterSendsToUser2(world, u"Excalibur_taken"), 0);
}

// A second pull with a second oil, begun before the first took the sword (its
// animation event comes after), gives no second sword and keeps the oil.
TEST(CScriptExcalibur, ASecondOilGivesNoSecondSword)
{
    SideQuestWorld world(kSideQuestBanters, {u"weapon_oil"});
    auto sword = MakeObject(u"excalibur", 300.0f, 400.0f);
    world.GiveOwnItems(u"weapon_oil", 2);
    UseSword(world, world.own, *sword);
    // The case needs a sword that is already gone; without this the second use would only repeat
    // the first.
    ASSERT_FALSE(sword->IsVisible());
    UseSword(world, world.own, *sword);
    // The calls were not cleared in between, so one drop is the sum of both uses. The oil goes
    // from 2 to 1 in the first use and stays at 1 in the second.
    EXPECT_EQ(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).size(), 1u);
    EXPECT_EQ(world.OwnItems(u"weapon_oil"), 1);
}

TEST(CScriptExcalibur, AnotherUsersHeroIsAskedAndTheTakeGoesToThatUserAlone)
{
    SideQuestWorld world(kSideQuestBanters, {u"weapon_oil"});
    auto sword = MakeObject(u"excalibur", 300.0f, 400.0f);
    // The acting hero belongs to user 2, so the realm master asks that machine for the bag's
    // content instead of deciding at once.
    UseSword(world, world.second, *sword);
    const auto queries = world.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].user, 2u);
    EXPECT_TRUE(sword->IsVisible()) << "waits for the answer";
    // The second script stays in the module while the answer is out; it is the one the answers
    // below are addressed to.
    ASSERT_NE(world.Module().FindScript(SCRIPTTYPE_EXCALIBUR_ANIM), nullptr);

    // A third user's and an unasked answer change nothing.
    const uint32_t oil = HashName(u"weapon_oil");
    // Two wrong answers: the right item from user 3, who was not asked, and from user 2 an item
    // that was not asked for. The block carries the item's name hash, then the count.
    world.FromUser(3, ScriptBlock(SCRIPTTYPE_EXCALIBUR_ANIM, u"InventoryCount", {oil, 1}));
    world.FromUser(2, ScriptBlock(SCRIPTTYPE_EXCALIBUR_ANIM, u"InventoryCount", {HashName(u"Ancient_coin"), 1}));
    world.Module().Update(5);
    EXPECT_TRUE(sword->IsVisible());

    // The asked user names the asked item with a count of 1, and the next pass finishes the
    // script.
    world.FromUser(2, ScriptBlock(SCRIPTTYPE_EXCALIBUR_ANIM, u"InventoryCount", {oil, 1}));
    world.Module().Update(5);
    EXPECT_FALSE(sword->IsVisible());
    EXPECT_EQ(world.Module().FindScript(SCRIPTTYPE_EXCALIBUR_ANIM), nullptr);
    // The take travels as a reward record with kind 5, the oil's hash and an amount of 1, sent to
    // user 2 alone.
    const auto takes = world.Calls("SendToPeer", EGCM_GIVE_REWARD);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].user, 2u);
    const auto rewards = Rewards(takes);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].m_Kind, 5);
    EXPECT_EQ(rewards[0].m_Amount, 1);
    EXPECT_EQ(rewards[0].m_LootValue, oil);
    EXPECT_EQ(BanterSendsToUser2(world, u"Excalibur_taken"), 1);
}

TEST(CScriptExcalibur, TheHandOverCarriesIdsSoAGoneSwordEndsTheAnimScript)
{
    SideQuestWorld world(kSideQuestBanters, {u"weapon_oil"});
    world.GiveOwnItems(u"weapon_oil", 1);
    auto sword = MakeObject(u"excalibur", 300.0f, 400.0f);
    // The id has to be copied while the sword exists, since the next line destroys the object.
    const SIDHolder swordId(sword->kind, sword->id);
    sword.reset();
    // Calls the hand-over directly with ids. The hero's id resolves to the living soldier, the
    // sword's to null, and the first pass must then end the script without touching the oil or
    // dropping loot.
    CScriptExcaliburStart::StartAnimScript(SIDHolder(world.own->kind, world.own->id), swordId, A2Array<C2String>());
    CScriptBase* anim = world.Module().FindScript(SCRIPTTYPE_EXCALIBUR_ANIM);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->Activator, world.own);
    EXPECT_EQ(anim->SourceActor, nullptr);
    world.Module().Update(5);
    EXPECT_EQ(world.Module().GetRunningCount(), 0);
    EXPECT_EQ(world.OwnItems(u"weapon_oil"), 1);
    EXPECT_TRUE(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).empty());
}

namespace
{
// The forest map's description with the monster and the harpies except the
// last, each at its own point.
std::string WellMapDescription()
{
    // Ten soldiers: the monster at index 0 and nine harpies at 1 to 9, named harpy_wishing_well0
    // to harpy_wishing_well8. The release test relies on harpy_wishing_well9 not being listed.
    std::string text = "playercount=1\nplayer[0].soldiercount=10\n";
    text += "player[0].soldier[0].name=wishing_well_monster\nplayer[0].soldier[0].position.x=500\n"
            "player[0].soldier[0].position.y=500\n";
    for (int i = 0; i < 9; ++i)
    {
        const std::string s = "player[0].soldier[" + std::to_string(i + 1) + "].";
        // The harpy number is one behind the soldier index: i = 0 writes soldier[1] at x = 520, i
        // = 8 writes soldier[9] at x = 600.
        text += s + "name=harpy_wishing_well" + std::to_string(i) + "\n" + s + "position.x=" +
                std::to_string(520 + i * 10) + "\n" + s + "position.y=500\n";
    }
    return text;
}

// A use of the well as the map gives it; only its presence counts here.
class CWellUse : public CInteraction
{
public:
    CWellUse() : CInteraction(EINTERACTION_TYPE(0), 50.0f) {}
    void Interact(CSoldier* /*user*/) override {}
};

struct SWell
{
    // Must exist before the script's first pass, which creates the units from the map file written
    // here. The harpies share one unit type without a number.
    explicit SWell(SideQuestWorld& world) : well(MakeObject(u"nagykut", 480.0f, 480.0f))
    {
        world.types.Add(u"wishing_well_monster");
        world.types.Add(u"harpy_wishing_well");
        world.folder.WriteFile("game/Cfg/Map/terep_fenyves.cfg", WellMapDescription());
        // Gives the well a use, so that a test can see whether the script keeps it (no coin) or
        // removes it (coin thrown).
        well->SetInteraction(new CWellUse());
    }
    std::unique_ptr<CInteractableObject> well;
};

// Unlike UseSword this does not run the module; the caller does, and can read the clock first. The
// module drops the script when it ends, so the pointer is good only until then.
CScriptWishingWell* UseWell(SideQuestWorld& world, CSoldier* hero, CInteractableObject& well)
{
    auto* script = static_cast<CScriptWishingWell*>(world.Module().CreateScript(SCRIPTTYPE_WISHING_WELL));
    if (script != nullptr)
    {
        script->Activator = hero;
        script->SourceActor = &well;
    }
    return script;
}

// The game clock moves first and the scripts run after it, so they see the new time. The module's
// own 5 does not add to that clock: 1999 and 1 make exactly 2000 in the coin test.
void StepGame(SideQuestWorld& world, float ms)
{
    world.battle.RunUnitFrame(ms);
    world.Module().Update(5);
}
} // namespace

TEST(CScriptWishingWell, WithoutACoinTheWellCommentsOnceAndKeepsItsUse)
{
    SideQuestWorld world(kSideQuestBanters, {u"Ancient_coin"});
    SWell place(world);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(UseWell(world, world.own, *place.well), nullptr);
        world.Module().Update(5);
        EXPECT_EQ(world.Module().GetRunningCount(), 0);
    }
    EXPECT_EQ(BanterSendsToUser2(world, u"Wishing_well_no_coin"), 1) << "once only";
    EXPECT_NE(place.well->GetInteraction(), nullptr);
    // The use without a coin records the same story data as the trigger's hint.
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"wishing_well_got_info")));
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"wishing_well_monster")), nullptr);
}

TEST(CScriptWishingWell, ACoinReleasesTheMonsterThenAHarpyEvery600Ms)
{
    SideQuestWorld world(kSideQuestBanters, {u"Ancient_coin"});
    SWell place(world);
    world.GiveOwnItems(u"Ancient_coin", 2);
    CScriptWishingWell* well = UseWell(world, world.own, *place.well);
    ASSERT_NE(well, nullptr);
    // Read before the first pass, so that the 2000 ms delay is measured from the throw.
    const int32_t start = world.battle.Battle()->GetGameTimeMs();
    world.Module().Update(5);

    // The monster and nine listed harpies wait unseen; the tenth is not listed.
    CSoldier* monster = FindPlayerSoldierByName(C2String(u"wishing_well_monster"));
    ASSERT_NE(monster, nullptr);
    EXPECT_TRUE(monster->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
    EXPECT_FALSE(monster->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED));
    EXPECT_NE(FindPlayerSoldierByName(C2String(u"harpy_wishing_well8")), nullptr);
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"harpy_wishing_well9")), nullptr);
    EXPECT_EQ(world.OwnItems(u"Ancient_coin"), 1);
    EXPECT_EQ(place.well->GetInteraction(), nullptr);
    EXPECT_EQ(well->GetStage(), 1);
    EXPECT_EQ(BanterSendsToUser2(world, u"Wishing_well_coin_throw"), 1);

    // One millisecond short of the delay: the monster must still be hidden. The step of 1 ms after
    // it lands exactly on the limit.
    StepGame(world, 1999.0f);
    EXPECT_TRUE(monster->HasSoldierFlag(SOLDIERFLAG_INVISIBLE)) << "2000 ms after the coin";
    StepGame(world, 1.0f);
    EXPECT_FALSE(monster->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
    EXPECT_EQ(world.battle.Battle()->GetGameTimeMs() - start, 2000);
    ASSERT_EQ(well->GetReleased().GetCount(), 1);
    CSoldier* harpy0 = FindPlayerSoldierByName(C2String(u"harpy_wishing_well0"));
    StepGame(world, 599.0f);
    EXPECT_TRUE(harpy0->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
    StepGame(world, 1.0f);
    EXPECT_FALSE(harpy0->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
    // Harpy 0 came at 2600 ms. Eight of these nine steps show harpies 1 to 8 and the ninth is the
    // slot of the unlisted one, which makes one monster and nine harpies, 10 in all.
    for (int i = 0; i < 9; ++i)
        StepGame(world, 600.0f);
    EXPECT_EQ(well->GetStage(), 2);
    EXPECT_EQ(well->GetReleased().GetCount(), 10) << "the unlisted harpy took its slot and nothing else";

    // A copy, so the loop does not walk the script's own list while the units in it are being
    // deleted.
    const A2Array<uint32_t> released = well->GetReleased();
    for (uint32_t id : released)
        world.battle.Entities()->DeleteSoldierById(id);
    world.Module().Update(5);
    EXPECT_EQ(well->GetStage(), 3);
    world.Module().Update(5);
    // Looked up by type, because the pointer from UseWell may no longer be used once the script
    // has ended.
    EXPECT_EQ(world.Module().FindScript(SCRIPTTYPE_WISHING_WELL), nullptr);
    EXPECT_TRUE(world.BanterAsked(u"Wishing_well_coin"));
}

TEST(CScriptWishingWellTrigger, TellsAHeroWithACoinOnceAndWaitsForOneOtherwise)
{
    SideQuestWorld world(kSideQuestBanters, {u"Ancient_coin"});
    C2TriggerData record;
    record.active = true;
    record.name = C2String(u"well_trigger");
    record.points.Add(D3DXVECTOR2(0.0f, 0.0f));
    record.points.Add(D3DXVECTOR2(1000.0f, 0.0f));
    record.points.Add(D3DXVECTOR2(1000.0f, 1000.0f));
    record.points.Add(D3DXVECTOR2(0.0f, 1000.0f));
    CTrigger trigger(record);
    trigger.Test(world.own, true);
    // Switched off by hand, so that finding it active again proves the script turned it back on.
    trigger.SetActive(false);

    CScriptWishingWellTrigger script;
    script.Trigger = &trigger;
    EXPECT_FALSE(script.Update());
    EXPECT_TRUE(trigger.IsActive()) << "no coin: fires again on the next entry";
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"wishing_well_got_info")));

    world.GiveOwnItems(u"Ancient_coin", 1);
    // Update is called directly, without the module. It returns false with and without a coin, so
    // the difference shows only in the story data and the remark.
    EXPECT_FALSE(script.Update());
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"wishing_well_got_info")));
    EXPECT_EQ(BanterSendsToUser2(world, u"Wishing_well_info"), 1);
    EXPECT_FALSE(script.Update());
    EXPECT_EQ(BanterSendsToUser2(world, u"Wishing_well_info"), 1) << "never again";
}
