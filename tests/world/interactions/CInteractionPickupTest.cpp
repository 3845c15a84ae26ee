// Picking up loot: gold, items into the right inventory, a full inventory,
// quest items on a client, the flight delay, LOOT_INTERACT_FINISHED; and the
// loot interaction that empties a container once.
#include "world/interactions/CInteraction_Pickup.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/components/CComponent_Loot.h"
#include "units/players/CPlayer.h"
#include "world/actors/CAnimActor.h"
#include "world/interactions/CInteraction_Loot.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Each test makes loot next to the local hero and lets him use it. BecomeRealmMaster lets a pick
// happen at once, whereas BecomeClient sends what leaves this machine into the recording network.
class LootPickup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        // Ten by five cells, large enough to leave no room in the hero's inventory for even a
        // one-cell ring; the full inventory test relies on this.
        DefineTestArtifact(*definitions, u"Slab", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 10, 5);
        DefineTestArtifact(*definitions, u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1);
        DefineTestArtifact(*definitions, u"Relic", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = new CCharacterProfile();
        state = new C2GameStateData();
        profile->SetGameState(state);
        battle.Core()->SetProfile(profile);
        own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    }

    // This machine is a client of the host (user 1): realm blocks go out wrapped, server blocks plain.
    void BecomeClient()
    {
        // The own id differs from the realm master's, which is what makes this machine a client.
        // The core takes over the new control, while the network stays the fixture's.
        auto* control = new CClientGameControl();
        control->SetOwnUserId(3);
        control->SetRealmMasterId(1);
        control->SetNetwork(&network);
        battle.Core()->SetGameControl(control);
    }

    // An item of the definition held by the profile's artifact map; its id there.
    int32_t ProfileItem(const char16_t* name)
    {
        // The id returned here is what an artifact loot carries as its value, so the pick can find
        // the item in the profile again.
        return static_cast<int32_t>(profile->AddArtifact(MakeTestArtifact(*definitions, name)));
    }

    // The value means an amount for gold and a profile artifact id for an item. The loot lies 10
    // units from the hero; with ready set to false it is still in flight and cannot be taken.
    std::unique_ptr<CLootObject> Loot(int32_t kind, int32_t value, bool ready = true)
    {
        SLootItem entry;
        entry.kind = kind;
        entry.value = value;
        auto loot = std::make_unique<CLootObject>(entry, D3DXVECTOR2(110.0f, 100.0f), D3DXVECTOR2(1.0f, 0.0f));
        // More than the 500 that the flight lasts, so a single update makes the loot usable.
        if (ready)
            loot->Update(600.0f);
        return loot;
    }

    // The realm blocks (unwrapped) and the server blocks the client sent, by id.
    std::vector<std::vector<uint8_t>> Sent(uint16_t id, bool toServer) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const CRecordingNetwork::SCall& call : network.CallsOf("Send"))
        {
            std::vector<uint8_t> block = call.block;
            SGCM_ClientToRealm envelope;
            // The envelope tells the two routes apart: a block that can be unwrapped was meant for
            // the realm, any other for the server.
            const bool wrapped = ReadClientToRealm(block.data(), static_cast<uint32_t>(block.size()), envelope);
            if (wrapped)
                block.assign(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
            // Since wrapped must differ from toServer, asking for server blocks takes the plain
            // ones and asking for realm blocks takes the unwrapped ones. The length is checked
            // before the id is read, low byte first: 9B 02 gives 0x029B, or 667.
            if (wrapped != toServer && block.size() >= 2 && (block[0] | (block[1] << 8)) == id)
                found.push_back(block);
        }
        return found;
    }

    // The expected report of a finished use: id 667, the loot's id in two bytes, the result (1 for
    // success, 0 for failure) and a zero byte. Loot 0x0105 taken with success gives 9B 02 05 01 01
    // 00.
    static std::vector<uint8_t> Finished(uint32_t lootId, uint8_t result)
    {
        return {0x9B, 0x02, static_cast<uint8_t>(lootId & 0xFF), static_cast<uint8_t>(lootId >> 8), result, 0x00};
    }

    CRecordingNetwork network; // outlives the game control the core deletes
    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    C2GameStateData* state = nullptr;
    CPlayer* own = nullptr;
    CTestHero* hero = nullptr;
};
} // namespace

TEST_F(LootPickup, GoldGoesIntoTheProfileWithItsFloatingText)
{
    battle.BecomeRealmMaster({1});
    const int32_t before = profile->GetGold();
    auto loot = Loot(LOOT_GOLD, 75);
    loot->Interact(hero);
    EXPECT_EQ(profile->GetGold(), before + 75);
    EXPECT_EQ(loot->GetInteraction(), nullptr) << "used once";
    const A2Array<SFloatingText>& texts = battle.Battle()->GetFloatingTexts()->GetTexts();
    ASSERT_EQ(texts.GetCount(), 1);
    EXPECT_EQ(texts[0].Colour, 0xFFFFD232u);
}

TEST_F(LootPickup, ALootStillInFlightIgnoresTheUse)
{
    battle.BecomeRealmMaster({1});
    auto loot = Loot(LOOT_GOLD, 75, false);
    // One short of the limit, so the use is ignored and the interaction stays. The single unit
    // added below brings the total to exactly 500, which already counts as landed.
    loot->Update(499.0f);
    loot->Interact(hero);
    EXPECT_EQ(profile->GetGold(), 0);
    EXPECT_NE(loot->GetInteraction(), nullptr);
    loot->Update(1.0f);
    loot->Interact(hero);
    EXPECT_EQ(profile->GetGold(), 75);
}

TEST_F(LootPickup, ItemsGoToTheUsersInventoryPotionsAlwaysToTheHeros)
{
    battle.BecomeRealmMaster({1});
    CTestHero* companion = AddTestHero(battle, own, D3DXVECTOR3(105.0f, 100.0f, 0.0f), true);
    struct Case
    {
        const char16_t* item;
        bool byCompanion;
        bool heroInventory;
    };
    // The ring follows whoever picks it up. The potion is picked up by the companion and still
    // goes to the hero, which is the case that would fail if the user alone decided.
    const Case cases[] = {
        {u"Ring", false, true},
        {u"Ring", true, false},
        {u"Potion", true, true},
    };
    for (const Case& c : cases)
    {
        const int32_t itemId = ProfileItem(c.item);
        // The pointer is taken before the use, because the item afterwards can no longer be found
        // by its id. The item itself lives on and only moves from the artifact map into an
        // inventory.
        CArtifact* item = profile->FindArtifact(static_cast<uint32_t>(itemId));
        auto loot = Loot(LOOT_ARTIFACT, itemId);
        loot->Interact(c.byCompanion ? companion : hero);
        const CInventory& expected = c.heroInventory ? profile->HeroInventory : profile->CompanionInventory;
        EXPECT_TRUE(expected.Contains(item)) << itemId;
        EXPECT_EQ(profile->FindArtifact(static_cast<uint32_t>(itemId)), nullptr) << "out of the artifact map";
        EXPECT_EQ(loot->GetInteraction(), nullptr);
    }
}

TEST_F(LootPickup, AFullInventoryLeavesTheLootToBeTakenLater)
{
    BecomeClient();
    CArtifact* slab = MakeTestArtifact(*definitions, u"Slab");
    ASSERT_TRUE(profile->HeroInventory.AddItem(slab, SInventoryIndex(), false, false, false, false));
    const int32_t itemId = ProfileItem(u"Ring");
    auto loot = Loot(LOOT_ARTIFACT, itemId);
    // Without an owner this would be everybody's loot, and a client would only ask the realm for
    // it. With the owner set, the pick is tried here at once and meets the full inventory.
    loot->SetOwner(hero->id); // the hero's own loot: no realm decides it

    loot->Interact(hero);
    EXPECT_NE(loot->GetInteraction(), nullptr) << "still on the ground, still usable";
    EXPECT_NE(profile->FindArtifact(static_cast<uint32_t>(itemId)), nullptr);
    // A failed pick is reported too, with result 0, and it must not cost the player the item: both
    // the loot's interaction and the profile's record are still there.
    std::vector<std::vector<uint8_t>> finished = Sent(667, false);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], Finished(loot->id, 0));

    // Forgets the failure report, so the single report expected below can only come from the
    // second try.
    network.calls.clear();
    // Frees the room. The slab pointer is not used after this, as the inventory may have let go of
    // the item.
    profile->HeroInventory.RemoveItem(slab, 1, true);
    loot->Interact(hero);
    EXPECT_EQ(loot->GetInteraction(), nullptr);
    finished = Sent(667, false);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], Finished(loot->id, 1));
}

TEST_F(LootPickup, AQuestItemOnAClientGoesToTheServerAlone)
{
    BecomeClient();
    const int32_t itemId = ProfileItem(u"Relic");
    auto loot = Loot(LOOT_ARTIFACT, itemId);
    // A quest item lies for everybody: the realm master's answer lets the pick run.
    const CInteraction_Pickup::CRealmGrant grant;
    loot->Interact(hero);
    // The item is handed over by a plain block to the server, and the local inventory stays empty.
    // The use still counts as done, so the loot loses its interaction and success is reported.
    EXPECT_EQ(Sent(568, true).size(), 1u);
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), 0) << "nothing added here";
    EXPECT_EQ(loot->GetInteraction(), nullptr);
    const std::vector<std::vector<uint8_t>> finished = Sent(667, false);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], Finished(loot->id, 1));
}

// Everybody's loot on a client: the pick asks the realm master and changes
// nothing until the master's answer runs it.
TEST_F(LootPickup, EverybodysLootOnAClientIsAskedForAndTakenOnTheRealmsAnswer)
{
    BecomeClient();
    auto loot = Loot(LOOT_GOLD, 40);
    // Without a grant and without an owner, the client may only ask. The gold and the interaction
    // stay untouched although the message sent already carries result 1.
    loot->Interact(hero);
    EXPECT_EQ(profile->GetGold(), 0);
    EXPECT_NE(loot->GetInteraction(), nullptr) << "it lies until the realm decides";
    std::vector<std::vector<uint8_t>> finished = Sent(667, false);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], Finished(loot->id, 1)) << "the ask is the report of a pick";

    network.calls.clear();
    {
        // The inner block limits the grant to this one use; left open, it would also allow any
        // later pick in the test.
        const CInteraction_Pickup::CRealmGrant grant;
        loot->Interact(hero);
    }
    EXPECT_EQ(profile->GetGold(), 40);
    EXPECT_EQ(loot->GetInteraction(), nullptr);
    finished = Sent(667, false);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], Finished(loot->id, 1)) << "done";
}

TEST_F(LootPickup, AMissingItemRecordEndsTheUseLikeASuccess)
{
    battle.BecomeRealmMaster({1});
    auto loot = Loot(LOOT_ARTIFACT, ProfileItem(u"Ring"));
    // The loot keeps the id of an item that is no longer in the profile. Such loot could never be
    // taken, so the use removes its interaction and does not leave it lying for more tries.
    profile->RemoveArtifact(static_cast<uint32_t>(loot->GetEntry().value));
    loot->Interact(hero);
    EXPECT_EQ(loot->GetInteraction(), nullptr);
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), 0);
}

TEST_F(LootPickup, OnlyTheLocallyControlledHeroPicksUp)
{
    battle.BecomeRealmMaster({1});
    CPlayer* stranger = battle.AddPlayer();
    CTestHero* foreign = AddTestHero(battle, stranger, D3DXVECTOR3(90.0f, 100.0f, 0.0f));
    auto loot = Loot(LOOT_GOLD, 5);
    // Neither a hero of another player nor a missing user may take the gold. Both are tried on the
    // same loot, so its surviving interaction covers the two cases together.
    loot->Interact(foreign);
    loot->Interact(nullptr);
    EXPECT_EQ(profile->GetGold(), 0);
    EXPECT_NE(loot->GetInteraction(), nullptr);
}

TEST_F(LootPickup, TheLootInteractionHandsOverItsItemsAndIsUsedOnce)
{
    battle.BecomeRealmMaster({1});
    // A bare actor without a loot component, so the component found after the use must have been
    // made by the interaction.
    CAnimActor crate(EID_INTERACTABLE);
    auto* interaction = new CInteraction_Loot();
    EXPECT_EQ(interaction->GetRange(), 20.0f);
    EXPECT_TRUE(interaction->RunsLocally());
    interaction->GetLootItems().Add(SLootItem{LOOT_GOLD, 30, 0, 0, 0});
    // The crate owns the interaction from here on, and the use below detaches it. The raw pointer
    // must not be used after that.
    crate.SetInteraction(interaction);

    crate.Interact(hero);
    EXPECT_EQ(crate.GetInteraction(), nullptr) << "detached: a second use finds none";
    EXPECT_NE(crate.GetComponent(COMPONENT_LOOT), nullptr) << "made to take the interaction's items";
    // Using an actor that has no interaction must simply do nothing.
    crate.Interact(hero);
    EXPECT_EQ(crate.GetInteraction(), nullptr);

    std::unique_ptr<CInteraction> made(CreateInteraction(INTERACTION_LOOT));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKind(), INTERACTION_LOOT);
}
