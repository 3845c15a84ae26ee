// The companion's shopping errand: the banter lists' passes, the start on the
// realm master, the return beside the owner, the sale and the potion purchase.
#include "units/companion/CCompanion.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace companion_errands_test
{
// A companion with default hero properties and a soldier type made by the fixture. The using line
// opens the return banter index, which the tests both set and read.
class CErrandCompanion : public CCompanion
{
public:
    explicit CErrandCompanion(CBattleFixture& battle)
        : CCompanion(CHeroProperties(), battle.SoldierType(u"TestCompanion", true))
    {
        // Set on the companion's own properties, so it counts as a companion from the moment it is
        // built.
        m_OwnUnitProperties.iscompanion = true;
    }
    using CCompanion::m_ReturnBanterIndex;
};

// Counts inventory changes while it lives. Registration follows the object's lifetime, so it must
// be created after the setup whose events should not count.
class CInventoryEvents : public CEventHandler
{
public:
    CInventoryEvents() { Register(this, E2EVENT_INVENTORY_CHANGED); }
    ~CInventoryEvents() override { Unregister(this, E2EVENT_INVENTORY_CHANGED); }
    void OnEvent(E2Event, uint64_t, void*) override { ++count; }
    int32_t count = 0;
};

// The realm master's machine (user 1, alone) with the owner as its local hero,
// the companion beside it, a profile and two potion kinds at 30 gold.
class CompanionErrands : public ::testing::Test
{
protected:
    CompanionErrands()
    {
        // With both multipliers at 1 an item's value is its price in gold, which lets the tests
        // calculate in plain values.
        C2ConstArray::SetFloat(ConstId::BASE_BUY_PRICE_MULTIPLIER, 1.0f);
        C2ConstArray::SetFloat(ConstId::BASE_SELL_PRICE_MULTIPLIER, 1.0f);
        definitions = new CArtifactPropertiesMap();
        for (const char16_t* name : {u"HealingPotion", u"ManaPotion"})
        {
            SArtifactProperties* potion =
                DefineTestArtifact(*definitions, name, ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_NONE, 1, 1);
            potion->properties.Set(ARTIFACT_PROPERTY_VALUE, 30);
            // At most two potions fit in a stack, so an order for more has to be split.
            potion->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 2);
        }
        // From here on the main core owns the table; the pointer is kept for looking up
        // definitions and adding more.
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        owner = battle.AddHero(own, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
        companion = new CErrandCompanion(battle);
        // The owner stands at x 300 and the companion at x 500 with the same y, which later
        // decides the side it returns to. The companion is attached by the owner's id, so the
        // owner must have been added before.
        battle.PlaceHero(companion, own, D3DXVECTOR3(500.0f, 300.0f, 0.0f));
        companion->AttachToOwner(owner->id);
        battle.PlayAsLocalUser(owner);
        // The usual start is away from time 0; the test for the level's first moment sets it back
        // itself.
        battle.Battle()->SetGameTimeMs(5000);
    }

    // Kept out of the constructor because one test needs this machine to be a client.
    void MasterTheRealm() { battle.BecomeRealmMaster({1}); }

    // Away on the realm master, then back.
    void GoAway()
    {
        // A failed ASSERT here ends this helper only; the calling test carries on with its next
        // line.
        companion->StartErrand();
        ASSERT_TRUE(companion->IsOnErrand());
        ASSERT_TRUE(companion->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr; // the main core owns it
    CCharacterProfile* profile = nullptr;          // the main core owns it
    CHero* owner = nullptr;
    CErrandCompanion* companion = nullptr;
};

TEST(CompanionBanterLists, EveryEntryOncePerPassAndTheLastNeverFirstNorLast)
{
    CBattleFixture battle;
    A2Array<uint32_t> list;
    for (uint32_t i = 1; i <= 9; ++i)
        list.Add(i);
    // -1 is the state before the first pass. NextBanterEntry takes the index by reference and
    // moves it on, so list and index together carry the progress from call to call.
    int32_t index = -1;
    uint32_t last = 0;
    // 20 passes of 9 calls give 180 draws, so the order has many chances to break a rule at the
    // seam between two passes.
    for (int32_t pass = 0; pass < 20; ++pass)
    {
        std::set<uint32_t> heard;
        uint32_t first = 0;
        for (int32_t call = 0; call < 9; ++call)
        {
            const uint32_t entry = CCompanion::NextBanterEntry(list, index);
            if (call == 0)
                first = entry;
            heard.insert(entry);
            if (call == 8 && pass > 0)
            {
                EXPECT_NE(entry, last) << "pass " << pass << ": the banter heard last never ends the next pass";
            }
        }
        // Nine calls that yield nine different values leave no room for a repeat or an omission.
        EXPECT_EQ(heard.size(), 9u) << "pass " << pass;
        // The first pass has no predecessor, so there is nothing to compare it with.
        if (pass > 0)
        {
            EXPECT_NE(first, last) << "pass " << pass;
        }
        // The list itself holds the order of the pass, so its ninth element is the entry heard
        // last.
        last = list[8];
    }
}

TEST_F(CompanionErrands, TheRealmMasterSendsTheCompanionAwayForTheErrandTime)
{
    MasterTheRealm();
    // Time 0 could be mistaken for no errand by code that stores the start time, hence the check
    // at exactly this moment.
    battle.Battle()->SetGameTimeMs(0);
    GoAway(); // also at the level's first moment
    EXPECT_EQ(companion->GetForm(), 0);
    EXPECT_FALSE(companion->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED));
    // The errand's length is the running time of the invisible flag; when it runs out, the
    // companion returns.
    EXPECT_FLOAT_EQ(companion->GetFlag(SOLDIERFLAG_INVISIBLE).time, 60.0f);
}

TEST_F(CompanionErrands, ARecallByAShopIsSilentARunOutErrandSpeaksAndBothComeBackBesideTheOwner)
{
    MasterTheRealm();
    struct Case
    {
        const char* what;
        bool shop;
        int32_t returnIndex;
    } cases[] = {{"recalled by a shop", true, -1}, {"the errand time ran out", false, 0}};
    for (const Case& c : cases)
    {
        // Put back for each row, so an index of 0 afterwards means that a return banter was chosen
        // in this very round, and -1 that none was.
        companion->m_ReturnBanterIndex = -1;
        GoAway();
        // The two ways home: a shop calls the companion back directly, while clearing the
        // invisible flag stands for its time running out.
        if (c.shop)
            companion->RecallFromErrand(true, false);
        else
            companion->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        EXPECT_FALSE(companion->IsOnErrand()) << c.what;
        EXPECT_TRUE(companion->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED)) << c.what;
        EXPECT_EQ(companion->m_ReturnBanterIndex, c.returnIndex) << c.what;
        // The teleport move either waits as the current command or has already put the companion there.
        const SBattleCommand& command = companion->GetCommand();
        const D3DXVECTOR2 at = command.Kind == SBattleCommand::KIND_TELEPORT_MOVE
                                   ? command.Point
                                   : D3DXVECTOR2(companion->GetPosition().x, companion->GetPosition().y);
        const float dx = at.x - owner->GetPosition().x;
        const float dy = at.y - owner->GetPosition().y;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 30.0f, 1e-3f) << c.what;
        // The companion was at x 500 and the owner is at x 300, so the direction is positive x; a
        // spot such as (330, 300) meets both checks.
        EXPECT_GT(at.x, owner->GetPosition().x) << c.what << ": on the companion's side";
        // Moves the companion back to its starting place, so the second row begins with the same
        // side and distance.
        companion->SetPosition(D3DXVECTOR3(500.0f, 300.0f, 0.0f));
    }
}

TEST_F(CompanionErrands, PotionsAsFarAsTheGoldGoes)
{
    MasterTheRealm();
    struct Case
    {
        const char* what;
        int32_t gold;
        int32_t asked;
        // How full the bag is before the purchase: empty, full but for one cell, or full with that
        // last cell taken by a single healing potion.
        enum
        {
            kEmpty,
            kOneCellFree,
            kShortStackOnAFullPage
        } bag;
        int32_t held; // healing potions in the bag afterwards
        int32_t goldAfter;
    } cases[] = {
        {"5 asked, 100 gold: stacks of 2 and 1", 100, 5, Case::kEmpty, 3, 10},
        {"the inventory full after the first stack: the rest is not charged", 100, 3, Case::kOneCellFree, 2, 40},
        // One of the first stack tops up the short one, the other finds no cell: one is bought.
        {"a full page with one short stack: what merged is charged", 100, 3, Case::kShortStackOnAFullPage, 2, 70},
        {"no gold", 0, 5, Case::kEmpty, 0, 0},
    };
    for (const Case& c : cases)
    {
        profile->HeroInventory.Clear(true);
        // AddGold takes a difference, so the amount needed to reach the row's gold is added; it is
        // negative when the last row left more than that.
        profile->AddGold(c.gold - profile->GetGold());
        if (c.bag != Case::kEmpty)
        {
            // Full stacks of the other potion fill every cell a potion may take.
            SArtifactProperties* stone = definitions->FindByName(C2String(u"ManaPotion"));
            int32_t free = 0;
            // Adds stacks until the inventory refuses one, which finds the number of cells without
            // knowing the page size. The limit of 1000 keeps the loop finite if nothing is ever
            // refused.
            while (free < 1000)
            {
                CArtifact* filler = CArtifact::Create(stone->id);
                // Fillers are full stacks, so a new one cannot merge into an earlier one and each
                // takes a cell.
                filler->stackCount = 2;
                if (!profile->HeroInventory.AddItem(filler, SInventoryIndex(), false, false, true, true))
                {
                    // A refused artifact has not gone into the inventory, so it is deleted here.
                    battle.Entities()->DeleteArtifact(filler, false, false);
                    break;
                }
                ++free;
            }
            // One cell comes free again.
            ASSERT_FALSE(profile->HeroInventory.GetItems().IsEmpty());
            battle.Entities()->DeleteArtifact(profile->HeroInventory.GetItems().begin()->second, false, false);
            // free now holds the number of stacks placed. Staying under 1000 shows that the page
            // really filled up, and above 0 that there was a stack to remove.
            ASSERT_LT(free, 1000);
            ASSERT_GT(free, 0);
            if (c.bag == Case::kShortStackOnAFullPage)
            {
                // A new artifact counts as a single potion, one short of a full stack, and it
                // takes the cell just freed.
                CArtifact* single = CArtifact::Create(definitions->FindByName(C2String(u"HealingPotion"))->id);
                ASSERT_TRUE(profile->HeroInventory.AddItem(single, SInventoryIndex(), false, false, true, true));
            }
        }
        // Both the switch and the number are set in each row: a finished errand turns the switch
        // off again, while the number stays.
        companion->SetBuyHealthPotions(true);
        companion->SetHealthPotionsToBuy(c.asked);
        GoAway();
        companion->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        // Adds up the potions in the stacks, not the stacks, so stacks of 2 and 1 count as 3.
        int32_t potions = 0;
        for (const auto& entry : profile->HeroInventory.GetItems())
            if (entry.second->GetType() == ARTIFACT_TYPE_POTION &&
                entry.second->definition == definitions->FindByName(C2String(u"HealingPotion")))
                potions += entry.second->stackCount;
        EXPECT_EQ(potions, c.held) << c.what;
        EXPECT_EQ(profile->GetGold(), c.goldAfter) << c.what;
        EXPECT_EQ(companion->GetHealthPotionsToBuy(), c.asked) << c.what << ": the count stays";
        EXPECT_FALSE(companion->GetBuyHealthPotions()) << c.what;
    }
}

TEST_F(CompanionErrands, TheSaleTakesTheOrdinaryItemsAtSeventyPercent)
{
    MasterTheRealm();
    // Six kinds sold (types 0 to 5) worth 1000 together, five kinds kept.
    const int32_t values[6] = {100, 200, 100, 200, 100, 300};
    for (int32_t type = 0; type < 11; ++type)
    {
        C2String name;
        name.Format(u"Kind%d", type);
        SArtifactProperties* definition = DefineTestArtifact(*definitions, name.GetBuffer(),
                                                             static_cast<EARTIFACT_TYPE>(type), ARTIFACT_SUBTYPE_NONE, 1, 1);
        // The kept kinds are worth 500 each, so selling one by mistake would show clearly in the
        // gold: 350 more than expected.
        definition->properties.Set(ARTIFACT_PROPERTY_VALUE, type < 6 ? values[type] : 500);
        CArtifact* item = CArtifact::Create(definition->id);
        ASSERT_TRUE(profile->CompanionInventory.AddItem(item, SInventoryIndex(), false, false, false, false));
    }
    // Created after the companion's bag was filled, so the additions above are not counted.
    CInventoryEvents events;
    GoAway();
    companion->RecallFromErrand(true, false);
    // 70 percent of 1000 is 700, on a profile that starts without gold.
    EXPECT_EQ(profile->GetGold(), 700);
    EXPECT_GE(events.count, 1);
    std::set<int32_t> kept;
    for (const auto& entry : profile->CompanionInventory.GetItems())
        kept.insert(entry.second->GetType());
    EXPECT_EQ(kept, (std::set<int32_t>{6, 7, 8, 9, 10}));
}

TEST_F(CompanionErrands, AClientOwnersBanterEndAsksTheRealmMasterToStartTheErrand)
{
    // Another machine (user 2) masters the map: this one is its client.
    CClientGameControl* control = battle.Core()->GetGameControl();
    // With user 2 as realm master, this machine may only ask for the errand and not carry it out.
    control->SetRealmMasterId(2);
    CRecordingNetwork network;
    // The recording network is a local of this test, so it has to be taken out of the game control
    // again before the test ends.
    control->SetNetwork(&network);
    companion->StartNextBanter();
    ASSERT_NE(companion->GetCurrentShoppingBanter(), 0);
    // One update is enough: it finds that the banter is not running, clears it and goes on to the
    // errand.
    companion->UpdateHero(16.0f);
    EXPECT_EQ(companion->GetCurrentShoppingBanter(), 0) << "an unknown banter is not running";
    EXPECT_TRUE(companion->IsOnErrand());
    EXPECT_FALSE(companion->HasSoldierFlag(SOLDIERFLAG_INVISIBLE)) << "the realm master hides it";
    int32_t errands = 0;
    for (const auto& send : network.CallsOf("Send"))
    {
        SGCM_ClientToRealm envelope;
        // The envelope is looked at only if it could be read, since the conditions are tested from
        // left to right. Length, leading bytes and the event number at offset 4 pick the errand
        // request out of whatever else was sent.
        if (ReadClientToRealm(send.block.data(), static_cast<uint32_t>(send.block.size()), envelope) &&
            envelope.m_InnerLength == 20 && envelope.m_Inner[0] == 0x4B && envelope.m_Inner[1] == 0x02 &&
            envelope.m_Inner[4] == 12)
            ++errands;
    }
    // Exactly one: a request repeated for the same banter end would fail here.
    EXPECT_EQ(errands, 1) << "one SOLDIER_EVENT 12";
    control->SetNetwork(nullptr);
}
} // namespace companion_errands_test
