// The stash's moves between the stash and the hero or companion (store,
// take, swap), what a refused move leaves, and the opening beside the
// inventory and the events that close the stash.
#include "ui/windows/battle/CBattleStorageWindow.h"

#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/mouse/CBattleStorageWindow_Win.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CAnimActor.h"
#include "world/interactions/CInteraction_Storage.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t kStashTestHelmetSlot = 2;

class StashBase : public ::testing::Test
{
protected:
    StashBase()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
        DefineTestArtifact(*definitions, u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        DefineTestArtifact(*definitions, u"Helmet", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_HELMET, 2, 2);
        DefineTestArtifact(*definitions, u"Cap", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_HELMET, 2, 2);
        DefineTestArtifact(*definitions, u"Armour", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 2, 2);
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        DefineTestArtifact(*definitions, u"Slab", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 10, 5);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = new CCharacterProfile();
        profile->SetGameState(new C2GameStateData());
        battle.Core()->SetProfile(profile);
        CPlayer* own = battle.AddPlayer();
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = AddTestHero(battle, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        battle.BecomeRealmMaster({1});
        SUser& user = battle.Control()->GetUsers()[1];
        user.m_UserId = 1;
        user.m_HeroId = static_cast<int32_t>(hero->id);
        user.m_CompanionId = static_cast<int32_t>(companion->id);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        window = new CBattleStorageWindow_Win(battle.UseUI(), 29);
    }

    CArtifact* Make(const char16_t* name, int32_t stack = 1) { return MakeTestArtifact(*definitions, name, stack); }
    CArtifact* Put(CInventory& inventory, const char16_t* name, SInventoryIndex at, int32_t stack = 1)
    {
        CArtifact* item = Make(name, stack);
        EXPECT_TRUE(inventory.AddItem(item, at, false, false, false, false));
        return item;
    }
    CArtifact* Worn(CTestHero* wearer, const char16_t* name, int32_t slot)
    {
        CInventory& bag = wearer == companion ? profile->CompanionInventory : profile->HeroInventory;
        CArtifact* item = Put(bag, name, SInventoryIndex());
        wearer->EquipItem(item, slot);
        EXPECT_EQ(wearer->GetEquippedItem(slot, false), item);
        return item;
    }
    SInventoryIndex IndexIn(CInventory& inventory, CArtifact* item)
    {
        SInventoryIndex index;
        return inventory.FindIndexOf(item, index) ? index : SInventoryIndex(-9, -9);
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CTestHero* companion = nullptr;
    CBattleStorageWindow_Win* window = nullptr;
};
} // namespace

TEST_F(StashBase, StoringTakesTheItemFromTheUnitsOwnInventory)
{
    struct SCase
    {
        const char* name;
        bool inCompanionBag;
        bool byCompanion;
        bool locked;
        bool stored;
    };
    const SCase cases[] = {
        {"companion's item", true, true, false, true},
        {"hero's item", false, false, false, true},
        {"hero's item named by the companion", false, true, false, false},
        {"locked item", false, false, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CInventory& bag = c.inCompanionBag ? profile->CompanionInventory : profile->HeroInventory;
        CArtifact* ring = Put(bag, u"Ring", SInventoryIndex(1, 0));
        ring->locked = c.locked;
        window->StoreArtifact(ring, c.byCompanion ? companion : hero);
        EXPECT_EQ(profile->StorageInventory.Contains(ring), c.stored);
        EXPECT_EQ(bag.Contains(ring), !c.stored);
        ring->locked = false;
        bag.RemoveItem(ring, -1, true);
        profile->StorageInventory.RemoveItem(ring, -1, true);
    }
}

TEST_F(StashBase, TakingIntoAGivenCellOrSlotLandsThereOrChangesNothing)
{
    struct SCase
    {
        const char* name;
        const char16_t* item;
        int32_t target;
        SInventoryIndex index;
        bool occupied;
        bool locked;
        bool taken;
    };
    const SCase cases[] = {
        {"free cell", u"Ring", 12, SInventoryIndex(1, 7), false, false, true},
        {"occupied cell", u"Ring", 12, SInventoryIndex(1, 7), true, false, false},
        {"slot it may not use", u"Ring", kStashTestHelmetSlot, SInventoryIndex(), false, false, false},
        {"slot it may use", u"Helmet", kStashTestHelmetSlot, SInventoryIndex(), false, false, true},
        {"locked item", u"Ring", 12, SInventoryIndex(1, 7), false, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CArtifact* blocker = c.occupied ? Put(profile->HeroInventory, u"Ring", c.index) : nullptr;
        CArtifact* item = Put(profile->StorageInventory, c.item, SInventoryIndex(0, 3));
        item->locked = c.locked;
        EXPECT_EQ(window->TakeArtifact(item, c.target, c.index, false), c.taken);
        if (!c.taken)
        {
            EXPECT_EQ(IndexIn(profile->StorageInventory, item), SInventoryIndex(0, 3));
            EXPECT_FALSE(profile->HeroInventory.Contains(item));
            EXPECT_FALSE(item->equipped);
        }
        else if (c.target == 12)
        {
            EXPECT_EQ(profile->HeroInventory.GetItemAt(c.index), item);
        }
        else
        {
            EXPECT_EQ(hero->GetEquippedItem(c.target, false), item);
        }
        if (blocker != nullptr)
            EXPECT_EQ(profile->HeroInventory.GetItemAt(c.index), blocker);
        if (c.taken)
            EXPECT_FALSE(profile->StorageInventory.Contains(item));
        item->locked = false;
        hero->UnequipItem(item, false, -1);
        for (CInventory* inventory : {&profile->StorageInventory, &profile->HeroInventory})
        {
            inventory->RemoveItem(item, -1, true);
            inventory->RemoveItem(blocker, -1, true);
        }
    }
}

TEST_F(StashBase, TakingAStackMergesItIntoTheHeroStackAndFreesIt)
{
    CArtifact* held = Put(profile->HeroInventory, u"Potion", SInventoryIndex(0, 0), 8);
    CArtifact* stashed = Put(profile->StorageInventory, u"Potion", SInventoryIndex(1, 4), 5);
    const uint32_t stashedId = stashed->id;
    EXPECT_TRUE(window->TakeArtifact(stashed, 12, SInventoryIndex(), false));
    EXPECT_EQ(held->stackCount, 13);
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), 1);
    EXPECT_TRUE(profile->StorageInventory.GetItems().IsEmpty());
    EXPECT_EQ(battle.Entities()->GetArtifact(stashedId), nullptr);
    battle.Entities()->DeleteQueuedArtifacts();
}

TEST_F(StashBase, ATakeWithoutRoomPutsTheItemBackInItsCell)
{
    for (int32_t page = 1; page < profile->HeroInventory.GetPageCount(); ++page)
    {
        if (page != 3)
            Put(profile->HeroInventory, u"Slab", SInventoryIndex(page, 0));
    }
    CArtifact* armour = Put(profile->StorageInventory, u"Armour", SInventoryIndex(2, 12));
    const int32_t heroItems = profile->HeroInventory.GetItems().GetCount();
    EXPECT_FALSE(window->TakeArtifact(armour, 12, SInventoryIndex(), false));
    EXPECT_EQ(IndexIn(profile->StorageInventory, armour), SInventoryIndex(2, 12));
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), heroItems);
    // The companion's room is its own: without a companion the take is refused.
    battle.Control()->GetUsers()[1].m_CompanionId = 0;
    EXPECT_FALSE(window->TakeArtifact(armour, 12, SInventoryIndex(), true));
    EXPECT_TRUE(profile->StorageInventory.Contains(armour));
}

TEST_F(StashBase, SwappingWithAWornHelmetNeedsAnItemForThatSlot)
{
    struct SCase
    {
        const char* name;
        const char16_t* stashed;
        bool companionWears;
        bool swapped;
    };
    const SCase cases[] = {
        {"sword for the helmet", u"Sword", false, false},
        {"cap for the helmet", u"Cap", false, true},
        {"cap for the companion's helmet", u"Cap", true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestHero* wearer = c.companionWears ? companion : hero;
        CArtifact* helmet = Worn(wearer, u"Helmet", kStashTestHelmetSlot);
        CArtifact* stashed = Put(profile->StorageInventory, c.stashed, SInventoryIndex(0, 5));
        EXPECT_EQ(window->SwapArtifacts(stashed, helmet, false), c.swapped);
        EXPECT_EQ(wearer->GetEquippedItem(kStashTestHelmetSlot, false), c.swapped ? stashed : helmet);
        EXPECT_EQ(IndexIn(profile->StorageInventory, c.swapped ? helmet : stashed), SInventoryIndex(0, 5));
        EXPECT_EQ(profile->StorageInventory.GetItems().GetCount(), 1);
        wearer->UnequipSlot(kStashTestHelmetSlot, false, -1);
        profile->StorageInventory.Clear(false);
    }
}

TEST_F(StashBase, SwappingIntoAPlaceTooSmallLeavesBothItems)
{
    // The ring's place is boxed in: a 2 x 2 armour does not fit there.
    CArtifact* ring = Put(profile->HeroInventory, u"Ring", SInventoryIndex(1, 0));
    Put(profile->HeroInventory, u"Ring", SInventoryIndex(1, 1));
    Put(profile->HeroInventory, u"Ring", SInventoryIndex(1, 10));
    CArtifact* armour = Put(profile->StorageInventory, u"Armour", SInventoryIndex(0, 0));
    EXPECT_FALSE(window->SwapArtifacts(armour, ring, false));
    EXPECT_EQ(IndexIn(profile->HeroInventory, ring), SInventoryIndex(1, 0));
    EXPECT_EQ(IndexIn(profile->StorageInventory, armour), SInventoryIndex(0, 0));
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), 3);
}

TEST_F(StashBase, AnItemThatDoesNotFitTheStashPlaceStaysOnItsSide)
{
    // The stash ring's place is boxed in: the armour goes to a free cell of the bag.
    CArtifact* ring = Put(profile->StorageInventory, u"Ring", SInventoryIndex(0, 0));
    Put(profile->StorageInventory, u"Ring", SInventoryIndex(0, 1));
    Put(profile->StorageInventory, u"Ring", SInventoryIndex(0, 10));
    CArtifact* armour = Put(profile->CompanionInventory, u"Armour", SInventoryIndex(1, 22));
    EXPECT_TRUE(window->SwapArtifacts(ring, armour, true));
    EXPECT_EQ(IndexIn(profile->CompanionInventory, ring), SInventoryIndex(1, 22));
    EXPECT_TRUE(profile->CompanionInventory.Contains(armour));
    EXPECT_FALSE(profile->StorageInventory.Contains(armour));
    EXPECT_EQ(profile->StorageInventory.GetItems().GetCount(), 2);
}

TEST_F(StashBase, OpeningPairsWithTheInventoryAndItsEventsCloseIt)
{
    CInteraction_Storage storage;
    CAnimActor chest{EID_INTERACTABLE};
    CAnimActor elsewhere{EID_INTERACTABLE};
    storage.SetOwner(&chest);
    EXPECT_EQ(window->Open(false, &storage), 0u);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetHero(), hero);

    auto* inventory = new CBattleInventoryWindow(battle.UseUI(), 19);
    window->Hide();
    EXPECT_EQ(window->GetHero(), nullptr);
    EXPECT_EQ(window->Open(false, &storage), 19u);
    EXPECT_TRUE(inventory->IsVisible());
    EXPECT_EQ(inventory->GetPartnerWindowId(), 29u);
    EXPECT_EQ(window->GetPartnerWindowId(), 19u);
    EXPECT_EQ(window->GetStorage(), &storage);

    struct SCase
    {
        int32_t event;
        uint64_t parameter;
        void* pointer;
        bool open;
    };
    const SCase cases[] = {
        {22, 0, &elsewhere, true}, {51, 29, nullptr, true}, {51, 45, nullptr, true},
        {22, 0, &chest, false},    {51, 28, nullptr, false}, {51, 44, nullptr, false},
    };
    for (const SCase& c : cases)
    {
        window->Open(false, &storage);
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.parameter, c.pointer);
        EXPECT_EQ(window->IsVisible(), c.open) << c.event << " " << c.parameter;
    }
    window->OnReset();
    EXPECT_EQ(window->GetStorage(), nullptr);
}
