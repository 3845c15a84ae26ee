// The client's rows of world objects, loot, rewards and deeds on a battle
// made in code: this machine is user 1 and plays its hero; user 5 masters
// the map, user 4 is another peer.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/StoryMessageRows.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/ObjectMessageRecords.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/gamecontrol/support/TestBlocks.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleMsgBoxWindow.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "world/CRandomLootLists.h"
#include "world/SLootItem.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CObstacleObject.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace object_and_story_rows
{
using Bytes = std::vector<uint8_t>;

// Sender 0 appears as a plain literal in the tests and stands for the server. These two ids are
// the senders whose rights differ from it and from each other.
constexpr uint32_t kMaster = 5;
constexpr uint32_t kPeer = 4;

// Copies Size() bytes out of the record, so the result no longer depends on it. That is why a
// temporary can be passed, as in Of(message.ToRecord()): it lives until the full expression ends,
// and by then the copy is made.
template <uint32_t SIZE> Bytes Of(const CGameMessageRecord<SIZE>& record)
{
    return Bytes(record.Data(), record.Data() + record.Size());
}

// Writes the holder kind, the object id and a 0 or 1 flag behind the two-byte message id. The
// object id is cut to 16 bits, so 65537 would go out as 1 and name another object.
Bytes ActorSetVisible(uint8_t kind, uint32_t id, bool visible)
{
    CGameMessageRecord<8> record(EGCM_ACTOR_SET_VISIBLE);
    record.Put<2>(kind);
    record.Put<4>(static_cast<uint16_t>(id));
    record.Put<6>(static_cast<uint8_t>(visible ? 1 : 0));
    return Of(record);
}

// The value is sent as an integer in thousandths: 2500 is read back as 2.5 and 1500 as 1.5. The
// kind says what the value is for; the test below uses 0 for hit points and 2 for the transition
// time.
Bytes ObstacleEvent(uint32_t id, int32_t kind, int32_t value)
{
    CGameMessageRecord<12> record(EGCM_OBSTACLE_EVENT);
    record.Put<2>(static_cast<uint16_t>(id));
    record.Put<4>(kind);
    record.Put<8>(value);
    return Of(record);
}

// GoogleTest builds a new fixture for each TEST_F, so bag, gold, counters and recorded calls do
// not carry over between tests. Within one test they do carry over, and several case tables rely
// on that.
class ClientObjectAndStoryRowsTest : public ::testing::Test
{
protected:
    // The order matters: the definitions are filled before the core gets them, the hero needs its
    // player, and PlayAsLocalUser needs the hero. The control it returns is then given the
    // recording network, the master's id and the two users.
    void SetUp() override
    {
        definitions = new CArtifactPropertiesMap();
        // The single artifact defined here. Lookups by the name Ring depend on it, and the id
        // after it serves as an item the game does not know.
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        battle.Core()->SetRandomLootLists(new CRandomLootLists(C2String(u"none")));
        profile = battle.UseProfile();
        own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        control->SetNetwork(&network);
        control->SetRealmMasterId(kMaster);
        control->GetUsers()[kMaster].m_UserId = kMaster;
        control->GetUsers()[kPeer].m_UserId = kPeer;
    }

    // Hands the block to the control's own entry point with the sender it should appear to come
    // from. The tests read the changed state directly after the call.
    void Receive(uint32_t sender, const Bytes& block)
    {
        control->OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()));
    }

    // Whether the transport carried the block, whole or wrapped for the realm.
    bool Carried(const Bytes& block) const
    {
        // std::search looks for the block as one unbroken run of bytes inside each recorded call.
        // A wrapper around it does no harm, but a changed field means no match. Calls pile up in
        // the network, so a test clears them before the step it wants to judge.
        for (const CRecordingNetwork::SCall& call : network.calls)
            if (std::search(call.block.begin(), call.block.end(), block.begin(), block.end()) != call.block.end())
                return true;
        return false;
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr; // the main core's
    CCharacterProfile* profile = nullptr;          // the main core's
    CPlayer* own = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr; // the main core's
    CRecordingNetwork network;
};

TEST_F(ClientObjectAndStoryRowsTest, LootForAnotherMapKeepsItsItemUnderTheFirstKeyTheMapDoesNotHold)
{
    auto* village = new C2MapData();
    village->name = u"village";
    // The gap at 3 is deliberate. Taking the highest key plus one would give 5, and the count plus
    // one would give 4, which is already held, so key 3 can be told apart from both.
    for (uint32_t key : {1u, 2u, 4u})
        village->artifacts.Set(key, C2ArtifactData());
    profile->SetMapState(C2String(u"village"), village);
    // The lookup uses the hash of the lower-case name, the same value that the message carries as
    // its map hash. If this finds the map, the message can find it too.
    C2MapData* map = profile->GetMapDescriptionByHash(HashNameLower(u"village"), false);
    ASSERT_NE(map, nullptr);

    SGCM_AddLootToMap message;
    message.m_MapHash = HashNameLower(u"village");
    // With this kind the value is the id of an artifact definition, not of an existing item. The
    // item has to be created on arrival.
    message.m_Loot.m_Kind = LOOT_ARTIFACT_NEW;
    message.m_Loot.m_Value = static_cast<int32_t>(definitions->FindByName(C2String(u"Ring"))->id);
    message.m_Value = 1;
    message.m_Position[0] = 7.0f;
    message.m_Position[1] = 8.0f;
    Receive(0, Of(message.ToRecord()));

    ASSERT_TRUE(map->artifacts.Contains(3));
    EXPECT_EQ(map->artifacts.Get(3).propertiesId, static_cast<uint32_t>(message.m_Loot.m_Value));
    ASSERT_EQ(map->lootobjects.GetCount(), 1);
    // The kind has changed from LOOT_ARTIFACT_NEW to LOOT_ARTIFACT, and the value with it: it is
    // now the key 3 in the map's artifacts, no longer the definition's id.
    EXPECT_EQ(map->lootobjects[0].kind, LOOT_ARTIFACT);
    EXPECT_EQ(map->lootobjects[0].value, 3);
    EXPECT_EQ(map->lootobjects[0].position, D3DXVECTOR2(7.0f, 8.0f));

    // A peer that is not the master is no source of loot.
    Receive(kPeer, Of(message.ToRecord()));
    EXPECT_EQ(map->lootobjects.GetCount(), 1);
}

TEST_F(ClientObjectAndStoryRowsTest, OnlyAnInteractableObjectHidesOrShows)
{
    C2InteractableObjectData record;
    record.model = u"Lever";
    record.instanceid = u"Lever01";
    auto* lever = new CInteractableObject(record);
    battle.Battle()->GetGameObjectManager()->GetInteractables().Add(lever);
    ASSERT_TRUE(lever->IsVisible());
    // The cases run in order on the same lever, so each expected state builds on the one before.
    // The two that must be ignored ask to show a lever that is hidden at that moment; if one were
    // accepted, the state would change and the check would fail.
    struct SCase
    {
        uint32_t sender;
        uint8_t kind;
        bool visible;
        bool after;
        const char* what;
    } cases[] = {
        {kMaster, EID_INTERACTABLE, false, false, "the master hides it"},
        {kMaster, EID_TREASURE_CHEST, true, false, "the same id under another holder kind"},
        {kPeer, EID_INTERACTABLE, true, false, "a peer that is not the master"},
        {0, EID_INTERACTABLE, true, true, "the server shows it"},
    };
    for (const SCase& c : cases)
    {
        Receive(c.sender, ActorSetVisible(c.kind, lever->id, c.visible));
        EXPECT_EQ(lever->IsVisible(), c.after) << c.what;
    }
}

// The master passes a pick on as HERO_USE_INTERACTION before it hears that
// the entry went off here: the entry is looked at again on arrival.
TEST_F(ClientObjectAndStoryRowsTest, AMenuEntryTurnedOffHereTakesNoUseTheMasterPassesOn)
{
    // Stands in for a real menu entry and counts how often it is used, so the test can tell a use
    // that ran from one that was turned away.
    class CCounted : public CInteraction
    {
    public:
        CCounted() : CInteraction(INTERACTION_SHOP, 20.0f) {}
        void Interact(CSoldier*) override { ++uses; }
        bool RunsLocally() override { return true; }
        int uses = 0;
    };
    C2InteractableObjectData record;
    record.model = u"Altar";
    record.instanceid = u"Altar01";
    auto* altar = new CInteractableObject(record);
    battle.Battle()->GetGameObjectManager()->GetInteractables().Add(altar);
    A2Array<C2InteractionData> entries;
    entries.Add(C2InteractionData());
    // The factory ignores the entry's data and returns a CCounted for it. This is what makes the
    // static_cast of GetItem(0) below valid.
    auto* menu = new CInteraction_Interaction(entries, [](const C2InteractionData&) -> CInteraction* {
        return new CCounted();
    });
    altar->SetInteraction(menu);
    auto* entry = static_cast<CCounted*>(menu->GetItem(0));
    // The block names the hero, the object used, the object's holder kind and, at offset 8, the
    // index of the menu entry. Index 0 is the one entry of this menu.
    CGameMessageRecord<12> use(EGCM_HERO_USE_INTERACTION);
    use.Put<2>(static_cast<uint16_t>(hero->id));
    use.Put<4>(static_cast<uint16_t>(altar->id));
    use.Put<6>(static_cast<uint8_t>(EID_INTERACTABLE));
    use.Put<8>(int32_t{0});

    Receive(kMaster, Of(use));
    EXPECT_EQ(entry->uses, 1);
    // The same block is sent before and after this call, so the entry's enabled state is the one
    // thing that differs. The count staying at 1 shows that it is checked when the block arrives.
    menu->SetItemEnabled(0, false);
    Receive(kMaster, Of(use));
    EXPECT_EQ(entry->uses, 1);
}

TEST_F(ClientObjectAndStoryRowsTest, ObstacleEventsApplyWhatTheMasterDecidedAndSendNothing)
{
    CObstacleObject* stone = battle.Battle()->GetGameObjectManager()->CreateObstacle(
        C2String(u"Stone"), C2String(u"models\\stone.qzm"), 40, D3DXVECTOR3(120.0f, 100.0f, 0.0f),
        D3DXVECTOR3(1.0f, 0.0f, 0.0f), D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f));
    ASSERT_NE(stone, nullptr);
    // Drops whatever the set-up and the creation of the obstacle may have sent, so the check for
    // an empty list at the end speaks for the events alone.
    network.calls.clear();
    Receive(kMaster, ObstacleEvent(stone->id, 0, 2500));
    EXPECT_FLOAT_EQ(stone->GetHitPoints(), 2.5f);
    Receive(kMaster, ObstacleEvent(stone->id, 2, 1500));
    EXPECT_FLOAT_EQ(stone->GetTransitionTime(), 1.5f);
    // Had either of these two blocks been applied as hit points, the stone would stand at 0.001
    // instead of 2.5.
    Receive(kMaster, ObstacleEvent(stone->id, 9, 1));
    Receive(kMaster, ObstacleEvent(stone->id + 1, 0, 1));
    EXPECT_FLOAT_EQ(stone->GetHitPoints(), 2.5f) << "another kind or another obstacle changes nothing";
    EXPECT_TRUE(network.calls.empty());
}

TEST_F(ClientObjectAndStoryRowsTest, RewardsReachTheHeroAndExperienceGoesOnToTheRealm)
{
    // The skill points are running totals on one hero: 0 after the companion's reward, 2 after the
    // hero's own, and still 2 after the experience.
    struct SCase
    {
        int32_t kind;
        int32_t amount;
        int32_t skillPoints;
        bool forwarded;
        const char* what;
    } cases[] = {
        {3, 4, 0, false, "companion skill points without a companion"},
        {2, 2, 2, false, "the hero's skill points"},
        {7, 50, 2, true, "experience goes on unchanged"},
    };
    for (const SCase& c : cases)
    {
        network.calls.clear();
        SGCM_GiveReward reward;
        reward.m_Kind = c.kind;
        reward.m_Amount = c.amount;
        // The block is kept so that the bytes received can be compared with the bytes sent on.
        // Experience counts as forwarded only if the same bytes turn up in a recorded call.
        const Bytes block = Of(reward.ToRecord());
        Receive(0, block);
        EXPECT_EQ(hero->GetSkillPoints(), c.skillPoints) << c.what;
        EXPECT_EQ(Carried(block), c.forwarded) << c.what;
    }
    EXPECT_EQ(hero->GetAbilityPoints(), 0);
    EXPECT_EQ(hero->GetExperience(), 0) << "experience is not applied here";
}

TEST_F(ClientObjectAndStoryRowsTest, AnItemRewardLiesInOnePlaceUnderAtMostOneProfileId)
{
    // The host alone: a drop from the full bag lies on this machine's ground.
    control->CreateServerControl();
    const uint32_t ring = definitions->FindByName(C2String(u"Ring"))->id;
    // The round with room in the bag must come first. The second round fills the bag and nothing
    // empties it again.
    for (const bool bagFull : {false, true})
    {
        if (bagFull)
            for (int32_t guard = 0; guard < 1000; ++guard)
            {
                // Rings are added until FindPlace answers with a negative cell. The ring that
                // found no place belongs to no inventory at that point, so it is deleted through
                // the battle's entities before the loop ends. The guard stops the loop after 1000
                // tries should the bag never report itself full.
                CArtifact* filler = CArtifact::Create(ring);
                SInventoryIndex place;
                place.cell = profile->HeroInventory.FindPlace(filler, place, 0);
                if (place.cell < 0)
                {
                    battle.Entities()->DeleteArtifact(filler, false, false);
                    break;
                }
                profile->HeroInventory.AddItem(filler, place, false, false, false, false);
            }
        CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
        const int32_t lootBefore = objects->GetLoot().GetCount();
        const int32_t bagBefore = profile->HeroInventory.CountItemsOfType(ring);
        // Read before the reward arrives, this is the profile id that the rolled item will take.
        // Afterwards it can no longer be told from the counter, and the check that the id was let
        // go needs it.
        const uint32_t rollId = profile->NextArtifactId;
        SGCM_GiveReward reward;
        reward.m_Kind = SGCM_GiveReward::kItem;
        reward.m_LootKind = LOOT_ARTIFACT_NEW;
        reward.m_LootValue = ring;
        Receive(0, Of(reward.ToRecord()));

        // The rolled item: on the ground's loot or in the bag.
        CArtifact* item = nullptr;
        if (bagFull)
        {
            ASSERT_EQ(objects->GetLoot().GetCount(), lootBefore + 1);
            EXPECT_EQ(profile->HeroInventory.CountItemsOfType(ring), bagBefore);
            // Looks for an item listed under an id other than the roll's. The count checked below
            // allows one entry in this round, so at most one item can be meant.
            for (const auto& [id, listed] : profile->Artifacts)
                if (id != rollId)
                    item = listed;
        }
        else
        {
            EXPECT_EQ(objects->GetLoot().GetCount(), lootBefore);
            EXPECT_EQ(profile->HeroInventory.CountItemsOfType(ring), bagBefore + 1);
        }
        EXPECT_EQ(profile->FindArtifact(rollId), nullptr) << "the roll's id is let go, bag full " << bagFull;
        // An item in the bag needs no entry in the profile's list, so the first round leaves 0
        // entries. An item on the ground keeps one, under a new id, so the second round leaves 1.
        EXPECT_EQ(profile->Artifacts.GetCount(), bagFull ? 1 : 0) << "only the ground's id is left";
        if (bagFull)
        {
            ASSERT_NE(item, nullptr);
            // Together with the loot count this shows that the item lies on the ground and not in
            // the bag as well.
            EXPECT_FALSE(profile->HeroInventory.Contains(item));
        }
    }
}

// A realm master hands one user of its map a reward itself only as its
// scripts do: an item of the game, or items of one type taken. Gold, points,
// skills and experience come through the host, which checks them.
TEST_F(ClientObjectAndStoryRowsTest, ARewardFromTheMasterItselfIsOnlyWhatAScriptHandsOneUser)
{
    const uint32_t ring = definitions->FindByName(C2String(u"Ring"))->id;
    // Gold, skill points and rings are the totals expected after the case, not the change it
    // makes. The rows therefore depend on their order: a new row must carry on the numbers of the
    // row above it.
    struct SCase
    {
        const char* what;
        uint32_t sender;
        Bytes block;
        int32_t gold;
        int32_t skillPoints;
        int32_t rings;
        bool forwarded;
    };
    // The ring column reads 1 after the ring is put away, stays at 1 through the unknown item and
    // the random roll, and falls to 0 when the ring is taken. Gold stays at 0 for the master's 500
    // and becomes 500 when the same block comes from sender 0.
    const SCase cases[] = {
        {"gold from the master", kMaster, test_blocks::RewardBlock(SGCM_GiveReward::kGold, 500, 0, 0), 0, 0, 0, false},
        {"skill points from the master", kMaster, test_blocks::RewardBlock(SGCM_GiveReward::kSkillPoints, 9, 0, 0), 0, 0, 0, false},
        {"experience from the master", kMaster, test_blocks::RewardBlock(SGCM_GiveReward::kExperience, 900, 0, 0), 0, 0, 0, false},
        {"a skill from the master", kMaster, test_blocks::RewardBlock(6, 12, 0, 0), 0, 0, 0, false},
        {"a ring put away", kMaster, test_blocks::RewardBlock(SGCM_GiveReward::kItem, 0, 4, ring), 0, 0, 1, false},
        {"an item the game does not know", kMaster, test_blocks::RewardBlock(SGCM_GiveReward::kItem, 0, 4, ring + 1), 0, 0, 1, false},
        {"a random roll", kMaster, test_blocks::RewardBlock(SGCM_GiveReward::kItem, 0, 1, ring), 0, 0, 1, false},
        {"the ring taken", kMaster, test_blocks::RewardBlock(SGCM_GiveReward::kItemRemoval, 1, 0, ring), 0, 0, 0, false},
        {"gold the host passes on", 0, test_blocks::RewardBlock(SGCM_GiveReward::kGold, 500, 0, 0), 500, 0, 0, false},
        {"skill points the host passes on", 0, test_blocks::RewardBlock(SGCM_GiveReward::kSkillPoints, 2, 0, 0), 500, 2, 0, false},
        {"experience the host passes on", 0, test_blocks::RewardBlock(SGCM_GiveReward::kExperience, 50, 0, 0), 500, 2, 0, true},
    };
    // The gold column is measured against this value, so the amount the profile starts with does
    // not matter.
    const int32_t goldBefore = profile->GetGold();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        network.calls.clear();
        Receive(c.sender, c.block);
        EXPECT_EQ(profile->GetGold() - goldBefore, c.gold);
        EXPECT_EQ(hero->GetSkillPoints(), c.skillPoints);
        EXPECT_EQ(profile->HeroInventory.CountItemsOfType(ring), c.rings);
        EXPECT_EQ(Carried(c.block), c.forwarded);
    }
}

TEST_F(ClientObjectAndStoryRowsTest, ARewardBeforeTheOwnCharacterWaitsForIt)
{
    // The hero still exists but is no longer known as the local one, which is the state before the
    // own character has arrived. The test can thus still read the hero's skill points and see that
    // they were not touched.
    battle.Battle()->SetLocalHeroId(0);
    SGCM_GiveReward reward;
    reward.m_Kind = SGCM_GiveReward::kSkillPoints;
    reward.m_Amount = 3;
    Receive(0, Of(reward.ToRecord()));
    // The reward is kept in the control's store and not dropped. With no local hero it is not
    // given to the hero that happens to stand in the battle either.
    EXPECT_EQ(control->GetStoredMessageCount(), 1);
    EXPECT_EQ(hero->GetSkillPoints(), 0);
}

TEST_F(ClientObjectAndStoryRowsTest, DeedEventsFromTheServerCountOnlyTheTypesThatTravel)
{
    CBadassManager* deeds = battle.Battle()->GetBadassManager();
    ASSERT_NE(deeds, nullptr);
    // The statistic's key is not the event's type. Below, an event of type 0 moves the statistic
    // under key 1, and one of type 13 moves the statistic under key 12.
    const CBadassManager::SBadassKey kills{1, 0};
    const CBadassManager::SBadassKey collected{12, 0};
    deeds->DefineStatistic(C2String(u"kills"), kills);
    deeds->DefineStatistic(C2String(u"collected"), collected);
    CSoldier* foe = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(200.0f, 100.0f, 0.0f));
    // Both progress columns are running totals. The second and third rows send the same type and
    // amount and differ in the sender alone, so the step from 0 to 2 is owed to the server's word.
    struct SCase
    {
        uint32_t sender;
        uint8_t type;
        int32_t kills;
        int32_t collected;
        const char* what;
    } cases[] = {
        {0, 0, 0, 0, "a kill is counted where it happened"},
        {kMaster, 13, 0, 0, "the master does not speak for the character"},
        {0, 13, 0, 2, "a travelling type counts once"},
    };
    for (const SCase& c : cases)
    {
        Receive(c.sender, Of(SGCM_BadassEvent{c.type, static_cast<int32_t>(foe->id), 2}.ToRecord()));
        EXPECT_EQ(deeds->GetProgress(kills), c.kills) << c.what;
        EXPECT_EQ(deeds->GetProgress(collected), c.collected) << c.what;
    }
    // The kill that the block carried counts when this machine sees it itself.
    deeds->OnBadassEvent(0, 0, static_cast<int32_t>(foe->id), 1);
    // This also proves that an event of type 0 does reach the kills statistic. The zeros in the
    // loop above therefore come from how the message is treated and not from a statistic that was
    // never connected.
    EXPECT_EQ(deeds->GetProgress(kills), 1);
}

// Archive rows that create things: every block cut short creates nothing;
// the whole block creates what it describes.
TEST_F(ClientObjectAndStoryRowsTest, ArchiveRowsCutShortCreateNothing)
{
    const uint32_t ring = definitions->FindByName(C2String(u"Ring"))->id;
    C2ArtifactData item;
    item.propertiesId = ring;
    constexpr int32_t kLootId = 77;
    constexpr int32_t kObstacleId = 88;

    // The field order is the format: the id, four floats, an integer, and then the item in its own
    // serialized form. The reader takes the values in sequence, so a field moved here would shift
    // the ones after it.
    C2Archive loot;
    loot.WriteInt32(kLootId);
    for (float value : {10.0f, 20.0f, 1.0f, 0.0f})
        loot.WriteFloat(value);
    loot.WriteInt32(0);
    item.Serialize(loot);
    // The three vectors at the end are position, direction and scale, in that order. They follow
    // the id, the name, the model and an integer.
    C2Archive obstacle;
    obstacle.WriteInt32(kObstacleId);
    obstacle.WriteString(C2String(u"Stone"));
    obstacle.WriteString(C2String(u"models\\stone.qzm"));
    obstacle.WriteInt32(40);
    obstacle.WriteVector3(D3DXVECTOR3(120.0f, 100.0f, 0.0f));
    obstacle.WriteVector3(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    obstacle.WriteVector3(D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    C2Archive questItem;
    item.Serialize(questItem);

    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    // Each of the three counters looks the thing up anew when called and returns a number, 0 or 1
    // for loot and obstacle. That lets one loop check three different kinds of result.
    auto lootCount = [] { return CClientGameControl::FindObjectByHolder(SIDHolder(EID_LOOT, kLootId)) != nullptr ? 1 : 0; };
    auto obstacleCount = [objects] { return objects->FindObstacle(kObstacleId) != nullptr ? 1 : 0; };
    auto questItemCount = [this, ring] { return profile->HeroInventory.CountItemsOfType(ring); };
    struct SCase
    {
        int32_t id;
        const C2Archive* archive;
        std::function<int32_t()> count;
    } cases[] = {
        {EGCM_ADD_LOOT_COMPLEX, &loot, lootCount},
        {EGCM_OBSTACLE_CREATE, &obstacle, obstacleCount},
        {EGCM_ADD_QUEST_ITEM, &questItem, questItemCount},
    };
    for (const SCase& c : cases)
    {
        uint32_t length = 0;
        // PackGameMessageArchive returns an array created with new[] and reports its size through
        // length. The array form of unique_ptr frees it correctly.
        std::unique_ptr<uint8_t[]> whole(PackGameMessageArchive(c.id, *c.archive, length));
        // The cuts start at 2 because the message id takes the first two bytes: even the shortest
        // block still says which row it is for. The last cut lacks a single byte.
        for (uint32_t cut = 2; cut < length; ++cut)
        {
            control->OnMessage(0, whole.get(), cut);
            ASSERT_EQ(c.count(), 0) << c.id << " cut at " << cut;
        }
        // The whole block comes after its cut versions. It shows that they failed because of their
        // length and not their contents, and that none of them used up the id.
        control->OnMessage(0, whole.get(), length);
        EXPECT_EQ(c.count(), 1) << c.id;
    }
}

// A place, direction or scale that is not a finite number drops the block:
// nothing is made until the whole block comes.
TEST_F(ClientObjectAndStoryRowsTest, ANumberThatIsNotFiniteCreatesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    C2ArtifactData item;
    item.propertiesId = definitions->FindByName(C2String(u"Ring"))->id;
    constexpr int32_t kLootId = 77;
    // Differs from the id of the complex loot, because a simple loot block whose id already exists
    // creates nothing. It is 16 bits wide, like the id's slot in the record.
    constexpr uint16_t kSimpleId = 78;
    constexpr int32_t kObstacleId = 88;
    // Builds the loot block with a chosen first coordinate. The bytes are copied into the result
    // because the packed array is freed when the lambda returns.
    const auto complex = [&item](float x) {
        C2Archive archive;
        archive.WriteInt32(kLootId);
        for (float value : {x, 20.0f, 1.0f, 0.0f})
            archive.WriteFloat(value);
        archive.WriteInt32(0);
        item.Serialize(archive);
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(EGCM_ADD_LOOT_COMPLEX, archive, length));
        return Bytes(block.get(), block.get() + length);
    };
    // Just the middle part of the scale varies, so one bad component out of three must be enough
    // to refuse the block.
    const auto obstacle = [](float scale) {
        C2Archive archive;
        archive.WriteInt32(kObstacleId);
        archive.WriteString(C2String(u"Stone"));
        archive.WriteString(C2String(u"models\\stone.qzm"));
        archive.WriteInt32(40);
        archive.WriteVector3(D3DXVECTOR3(120.0f, 100.0f, 0.0f));
        archive.WriteVector3(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        archive.WriteVector3(D3DXVECTOR3(1.0f, scale, 1.0f));
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(EGCM_OBSTACLE_CREATE, archive, length));
        return Bytes(block.get(), block.get() + length);
    };
    // Varies the direction at offset 36, while the position at 28 and 32 stays finite.
    const auto simple = [](float direction) {
        CGameMessageRecord<48> record(EGCM_ADD_LOOT_SIMPLE);
        record.Put<2>(kSimpleId);
        record.Put<4>(static_cast<int32_t>(LOOT_GOLD));
        record.Put<8>(15);
        record.Put<28>(30.0f);
        record.Put<32>(40.0f);
        record.Put<36>(direction);
        return Of(record);
    };
    auto* village = new C2MapData();
    village->name = u"village";
    // This village starts without any loot, so the map's loot count can serve directly as the 0 or
    // 1 that the cases expect.
    profile->SetMapState(C2String(u"village"), village);
    C2MapData* map = profile->GetMapDescriptionByHash(HashNameLower(u"village"), false);
    ASSERT_NE(map, nullptr);
    const auto toMap = [this](float y) {
        SGCM_AddLootToMap message;
        message.m_MapHash = HashNameLower(u"village");
        message.m_Loot.m_Kind = LOOT_ARTIFACT_NEW;
        message.m_Loot.m_Value = static_cast<int32_t>(definitions->FindByName(C2String(u"Ring"))->id);
        message.m_Value = 1;
        message.m_Position[0] = 7.0f;
        message.m_Position[1] = y;
        return Of(message.ToRecord());
    };
    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    const auto found = [](uint16_t id) {
        return CClientGameControl::FindObjectByHolder(SIDHolder(EID_LOOT, id)) != nullptr ? 1 : 0;
    };
    // The broken and the whole block of a case differ in one number alone. If the first is refused
    // and the second accepted, that number is the reason.
    struct SCase
    {
        const char* what;
        Bytes broken;
        Bytes whole;
        std::function<int32_t()> count;
    } cases[] = {
        {"ADD_LOOT_COMPLEX position", complex(nan), complex(10.0f), [&] { return found(kLootId); }},
        {"OBSTACLE_CREATE scale", obstacle(inf), obstacle(1.0f),
         [objects] { return objects->FindObstacle(kObstacleId) != nullptr ? 1 : 0; }},
        {"ADD_LOOT_SIMPLE direction", simple(-inf), simple(1.0f), [&] { return found(kSimpleId); }},
        {"ADD_LOOT_TO_MAP position", toMap(nan), toMap(8.0f), [map] { return map->lootobjects.GetCount(); }},
    };
    for (const SCase& c : cases)
    {
        // Both blocks come from the master, who may create these things, so a refusal cannot be
        // put down to the sender.
        Receive(kMaster, c.broken);
        EXPECT_EQ(c.count(), 0) << c.what;
        // The same id is used again here. A broken block that had reserved it, or left half an
        // object behind, would make this one fail.
        Receive(kMaster, c.whole);
        EXPECT_EQ(c.count(), 1) << c.what << " whole";
    }
}

// ADD_LOOT_SIMPLE creates the loot under the id it names, once; a second
// block of that id changes nothing.
TEST_F(ClientObjectAndStoryRowsTest, SimpleLootTakesItsIdAndOwnerOnce)
{
    // Sets the owner at offset 24 as well, as a 16-bit id. The gold amount at 8 and the owner are
    // the two values by which a later overwrite could be noticed.
    auto simple = [](uint16_t id, int32_t gold, uint16_t owner) {
        CGameMessageRecord<48> record(EGCM_ADD_LOOT_SIMPLE);
        record.Put<2>(id);
        record.Put<4>(static_cast<int32_t>(LOOT_GOLD));
        record.Put<8>(gold);
        record.Put<24>(owner);
        record.Put<28>(30.0f);
        record.Put<32>(40.0f);
        record.Put<36>(1.0f);
        return Of(record);
    };
    constexpr uint16_t kId = 321;
    Receive(kMaster, simple(kId, 15, static_cast<uint16_t>(hero->id)));
    auto* loot = dynamic_cast<CLootObject*>(CClientGameControl::FindObjectByHolder(SIDHolder(EID_LOOT, kId)));
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->GetEntry().value, 15);
    EXPECT_EQ(loot->GetOwner(), hero->id);
    // The id is the same but gold and owner differ: 99 instead of 15, and 0 instead of the hero.
    // The checks after it cover both ways to go wrong, a new object in place of the old one and
    // new values in the old one.
    Receive(kMaster, simple(kId, 99, 0));
    EXPECT_EQ(CClientGameControl::FindObjectByHolder(SIDHolder(EID_LOOT, kId)), loot);
    EXPECT_EQ(loot->GetEntry().value, 15) << "an id that exists creates nothing";
    EXPECT_EQ(loot->GetOwner(), hero->id);
    // A fresh id, 322, is used so that the sender is the one reason left for creating nothing.
    Receive(kPeer, simple(kId + 1, 5, 0));
    EXPECT_EQ(CClientGameControl::FindObjectByHolder(SIDHolder(EID_LOOT, kId + 1)), nullptr) << "not from a peer";
}

// Kinds 7 to 10 each have a text, and 8 and 9 share theirs. The last two rows lie outside that
// range on either side and get empty texts with style 3.
TEST(BattleMessageBox, TheKindChoosesTextStyleAndSecondText)
{
    struct SCase
    {
        int32_t kind;
        const char16_t* text;
        int32_t style;
        const char16_t* second;
    } cases[] = {
        {7, u"common.network.teleporting", 3, u""},
        {8, u"common.network.invite_bossfight", 2, u""},
        {9, u"common.network.invite_bossfight", 2, u""},
        {10, u"common.network.bossfight_wait", 1, u"common.cancel"},
        {11, u"", 3, u""},
        {-1, u"", 3, u""},
    };
    for (const SCase& c : cases)
    {
        const SBattleMessageBox box = DescribeBattleMessageBox(c.kind);
        EXPECT_EQ(box.m_Text, C2String(c.text)) << c.kind;
        EXPECT_EQ(box.m_Style, c.style) << c.kind;
        EXPECT_EQ(box.m_SecondText, C2String(c.second)) << c.kind;
    }
}

// EVENT sub-kind 2: the realm names a skill this user's hero started; the
// character counts its uses. Only the server or this map's master say so.
TEST_F(ClientObjectAndStoryRowsTest, ASkillStartedEventCountsTheSkillsUse)
{
    // The sub-kind goes to offset 4 and the skill to offset 8 as a full 32-bit value, so large
    // skill ids are not cut.
    const auto skillUsed = [this](uint32_t skill) {
        CGameMessageRecord<12> record(EGCM_EVENT);
        record.Put<2>(static_cast<uint16_t>(hero->id));
        record.Put<4>(static_cast<uint8_t>(2));
        record.Put<8>(skill);
        return Of(record);
    };
    // The counts are running totals for each skill. Skill 30 goes 1, 2, 3 and stays at 3 for the
    // peer, while the last row starts a count of its own at 1 for an id that does not fit a signed
    // 32-bit number.
    struct SCase
    {
        uint32_t sender;
        uint32_t skill;
        int32_t countAfter;
    } cases[] = {
        {kMaster, 30, 1},          {kMaster, 30, 2}, {0, 30, 3}, {kPeer, 30, 3}, // a peer's word counts nothing
        {kMaster, 0xFFFFFFF0u, 1},
    };
    for (const SCase& c : cases)
    {
        Receive(c.sender, skillUsed(c.skill));
        const A2Map<uint32_t, int32_t>& counts = profile->GetGameState()->skillUseCounts;
        ASSERT_TRUE(counts.Contains(c.skill)) << c.sender;
        EXPECT_EQ(counts.Get(c.skill), c.countAfter) << c.sender << " " << c.skill;
    }
    // Skill 30 has three uses against one for the other skill, so the favourite follows the number
    // of uses and not the latest use or the larger id.
    EXPECT_EQ(profile->GetFavouriteSkill(), 30u);
}

// The server's question box goes into the battle's queue of boxes (window
// 49) with the kind's text, style and second text; the answer goes back to
// the server as an EVENT of the local hero with the kind and the answer.
TEST_F(ClientObjectAndStoryRowsTest, AQuestionBoxFromTheServerIsQueuedAndItsAnswerGoesBack)
{
    // The time-out is written before the kind. Both are 32-bit integers, so swapping them would
    // still give a readable block with the wrong meaning.
    const auto box = [](int32_t timeout, int32_t kind) {
        C2Archive archive;
        archive.WriteInt32(timeout);
        archive.WriteInt32(kind);
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(EGCM_BATTLE_MESSAGE_BOX, archive, length));
        return Bytes(block.get(), block.get() + length);
    };
    Receive(0, box(5000, 8)); // no window yet: nothing, no fault
    auto* window = new CBattleMsgBoxWindow(battle.UseUI(), WindowId::BattleMessageBox);
    battle.Battle()->AddWindow(window);
    struct SCase
    {
        uint32_t sender;
        int32_t timeout;
        int32_t kind;
        bool queued;
        const char16_t* text;
        int32_t type;
        const char16_t* button;
        bool hasTimeout;
    } cases[] = {
        {0, 5000, 8, true, u"common.network.invite_bossfight", 2, u"", true},
        {0, 0, 10, true, u"common.network.bossfight_wait", 1, u"common.cancel", false},
        {0, -5, 7, true, u"common.network.teleporting", 3, u"", false}, // a negative time-out is none
        {kMaster, 5000, 8, false, u"", 0, u"", false}, // the server's alone
        {kPeer, 5000, 8, false, u"", 0, u"", false},
    };
    for (const SCase& c : cases)
    {
        // The size before the block doubles as the index of the new entry, because boxes are added
        // at the end of the queue.
        const int32_t before = window->GetQueue().GetCount();
        Receive(c.sender, box(c.timeout, c.kind));
        ASSERT_EQ(window->GetQueue().GetCount(), before + (c.queued ? 1 : 0)) << c.sender << " " << c.kind;
        if (!c.queued)
            continue;
        const CBattleMsgBoxWindow::SMsgInfo& info = window->GetQueue()[before];
        EXPECT_EQ(info.text, C2String(c.text)) << c.kind;
        EXPECT_EQ(info.type, c.type) << c.kind;
        EXPECT_EQ(info.buttonText, C2String(c.button)) << c.kind;
        // The box keeps the kind as its value. The kind is needed again later, when the answer is
        // sent back.
        EXPECT_EQ(info.value, static_cast<uint64_t>(c.kind));
        EXPECT_EQ(info.hasTimeout, c.hasTimeout) << c.kind;
        // The time-out is converted to unsigned just when there is one. A time-out of -5 converted
        // directly would become 4294967291 milliseconds, whereas the box must hold 0.
        EXPECT_EQ(info.timeoutMs, c.hasTimeout ? static_cast<uint32_t>(c.timeout) : 0u) << c.kind;
    }
    network.calls.clear();
    // The box in front is the first one queued, kind 8. The expected event therefore carries 8 at
    // offset 4 and, for yes, 1 at offset 8.
    window->Answer(true); // yes to the invitation in front
    CGameMessageRecord<12> answer(EGCM_EVENT);
    answer.Put<2>(static_cast<uint16_t>(hero->id));
    answer.Put<4>(static_cast<uint8_t>(8));
    answer.Put<8>(static_cast<uint32_t>(1));
    EXPECT_TRUE(Carried(Of(answer))) << "the answer reached the server";
    // Three boxes were queued and the answered one has left, so 3 - 1 = 2. A box kept from before
    // the window existed would make it 3.
    EXPECT_EQ(window->GetQueue().GetCount(), 2);
}

TEST(TempObjectEnable, TheRecordZeroesItsPaddingAndRefusesAnotherLength)
{
    SGCM_TempObjectEnable message;
    // With all bits set, these four bytes stand out against the zeros expected around them, so a
    // field at the wrong offset would show.
    message.m_Obstacles = 0xFFFFFFFFu;
    message.m_On = 1;
    const auto record = message.ToRecord();
    // The message id is stored low byte first: 0x93, 0x02 is 0x0293. Bytes 2 and 3 and bytes 9 to
    // 11 are padding and must be zero, since otherwise two equal messages could differ in their
    // bytes.
    const Bytes expected = {0x93, 0x02, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};
    EXPECT_EQ(Of(record), expected);
    SGCM_TempObjectEnable read;
    EXPECT_TRUE(SGCM_TempObjectEnable::Read(record.Data(), record.Size(), read));
    EXPECT_EQ(read.m_Obstacles, 0xFFFFFFFFu);
    EXPECT_EQ(read.m_On, 1);
    // The record is 12 bytes long, and even 11 are refused, although the missing byte is only
    // padding.
    EXPECT_FALSE(SGCM_TempObjectEnable::Read(record.Data(), record.Size() - 1, read));
}
} // namespace object_and_story_rows
