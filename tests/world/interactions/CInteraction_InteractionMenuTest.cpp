// Using a menu: which entries are offered, what is sent for them (546 to the
// realm, 553 from the master, 639 to another user's machine), the selector,
// ranges, names, and the records written back.
#include "world/interactions/CInteraction_Interaction.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/CGameMessageTable.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "ui/windows/battle/C2BattleInteractionSelector.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/CInteraction_Loot.h"
#include "world/interactions/InteractionKinds.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// An entry of any kind that counts its uses.
class CMenuStub : public CInteraction
{
public:
    // Range and locality both come from the kind table, so the menu routes a stub as it would any
    // interaction that follows the table.
    explicit CMenuStub(EINTERACTION_TYPE kind) : CInteraction(kind, GetInteractionKindRange(kind)) {}
    void Interact(CSoldier* user) override
    {
        ++uses;
        lastUser = user;
    }
    bool RunsLocally() override { return IsInteractionKindLocal(GetKind()); }
    int uses = 0;
    CSoldier* lastUser = nullptr;
};

// Talk, shop, trainer and banter as stubs; every other kind as the menu builds it.
CInteraction* MenuStubFactory(const C2InteractionData& record)
{
    // The stubs keep nothing of their record but the kind. Whatever else of it comes back when the
    // menu is stored must have been kept by the menu itself.
    switch (record.type)
    {
    case INTERACTION_TALK:
    case INTERACTION_SHOP:
    case INTERACTION_TRAINER:
    case INTERACTION_BANTER:
        return new CMenuStub(static_cast<EINTERACTION_TYPE>(record.type));
    default:
        return CInteraction_Interaction::CreateEntryInteraction(record);
    }
}

// The record's names differ from the menu's: storydata is the condition and also the name an entry
// is used by, active is the enabled flag, and autoselect is the first-use flag. The defaults give
// an enabled entry without a condition, not yet used.
C2InteractionData Record(int32_t kind, const char16_t* condition = u"", bool active = true, bool firstUse = true,
                         const char16_t* param = u"")
{
    C2InteractionData record;
    record.type = kind;
    record.param = C2String(param);
    record.storydata = C2String(condition);
    record.active = active;
    record.autoselect = firstUse;
    return record;
}

// The probe is a plain function without a context, so what it sees goes to a global. The fixture
// clears it before and after each test.
std::vector<Bytes> g_menuSeen;
void MenuRealmProbe(CRealmControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    // The probe stands in the table as the handler of message 546. A use sent to the realm is
    // therefore recorded and goes no further, and the entry's own Interact does not run.
    g_menuSeen.emplace_back(block, block + length);
}

Bytes InteractByIndex(uint32_t hero, uint8_t ownerKind, uint32_t owner, int32_t index)
{
    // Message 546 is 0x0222, low byte first. The hero's id is at 2, the owner's kind at 4, the
    // owner's id at 6 and the entry index at 8. With hero 3, owner 5 and index 1 the block is 22
    // 02 03 00, kind, 00, 05 00, 01 00 00 00.
    Bytes block(12, 0);
    block[0] = 0x22;
    block[1] = 0x02;
    block[2] = static_cast<uint8_t>(hero);
    block[3] = static_cast<uint8_t>(hero >> 8);
    block[4] = ownerKind;
    block[6] = static_cast<uint8_t>(owner);
    block[7] = static_cast<uint8_t>(owner >> 8);
    std::memcpy(block.data() + 8, &index, 4);
    return block;
}

// This machine (user 1, the realm master) with its local hero and the hero of
// user 2; the menu's owner is an object of the map.
class InteractionMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_menuSeen.clear();
        CPlayer* local = fixture.AddPlayer();
        fixture.SetLocalPlayer(local);
        hero = fixture.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        remoteHero = fixture.AddHero(fixture.AddPlayer(), D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        realm = fixture.BecomeRealmMaster({1, 2});
        CClientGameControl* control = CMainCore::FindGameControl();
        // The heroes are tied to the users by id. The menu needs this to tell the hero of this
        // machine, which may get the selector, from the hero of user 2.
        control->GetUsers()[1].m_UserId = 1;
        control->GetUsers()[1].m_HeroId = static_cast<int32_t>(hero->id);
        control->GetUsers()[2].m_UserId = 2;
        control->GetUsers()[2].m_HeroId = static_cast<int32_t>(remoteHero->id);
        // This has to follow BecomeRealmMaster, which provides the realm whose table is changed.
        // The length 12 is that of the blocks InteractByIndex builds.
        realm->GetMessageTable().Set(EGCM_INTERACT_BY_INDEX, 12, GAME_MESSAGE_FROM_ANYONE, MenuRealmProbe);
        selector = new C2BattleInteractionSelector(fixture.UseUI(), 37);
        fixture.Battle()->AddWindow(selector);
        profile = new CCharacterProfile();
        fixture.Core()->SetProfile(profile);
        // Whatever the setup itself sent is dropped, so the tests count from zero.
        fixture.Sent().clear();
    }
    void TearDown() override { g_menuSeen.clear(); }

    CMenuStub* Stub(CInteraction_Interaction& menu, int32_t index)
    {
        // The cast holds just for talk, shop, trainer and banter, the kinds MenuStubFactory makes
        // as stubs. Other entries are of other classes.
        return static_cast<CMenuStub*>(menu.GetItem(index));
    }
    Bytes Expected(int32_t index) const { return InteractByIndex(hero->id, EID_ALTAR, owner.id, index); }
    // A condition holds once the profile has story data under the hash of its name, so this call
    // is what turns such an entry usable.
    void SetStory(const char16_t* name) { profile->StoryData.Set(HashName(name), C2String(name)); }

    // Declared first and so destroyed last: the owner goes while the battle and its core are still
    // there.
    CBattleFixture fixture;
    CHero* hero = nullptr;
    CHero* remoteHero = nullptr;
    CRealmControl* realm = nullptr;
    C2BattleInteractionSelector* selector = nullptr;
    CCharacterProfile* profile = nullptr;
    CActor owner{EID_ALTAR};
};

TEST_F(InteractionMenuTest, ABanterAndAShopAreSentAsTwoUsesWithoutTheSelector)
{
    A2Array<C2InteractionData> records;
    records.Add(Record(INTERACTION_SHOP));
    records.Add(Record(INTERACTION_BANTER));
    CInteraction_Interaction menu(records, &MenuStubFactory);
    menu.SetOwner(&owner);
    // The banter does not count as a choice. It is sent ahead of the rest although it is stored
    // second, and with the shop as the one candidate left there is nothing to ask the player.
    menu.Interact(hero);
    ASSERT_EQ(g_menuSeen.size(), 2u);
    EXPECT_EQ(g_menuSeen[0], Expected(1)) << "the banter first";
    EXPECT_EQ(g_menuSeen[1], Expected(0));
    EXPECT_TRUE(selector->GetChoices().IsEmpty());
}

TEST_F(InteractionMenuTest, AFirstUseTalkIsUsedAloneThenTheSelectorOffersAll)
{
    A2Array<C2InteractionData> records;
    records.Add(Record(INTERACTION_SHOP));
    records.Add(Record(INTERACTION_TALK));
    records.Add(Record(INTERACTION_TRAINER));
    records.Add(Record(INTERACTION_BANTER));
    CInteraction_Interaction menu(records, &MenuStubFactory);
    menu.SetOwner(&owner);

    // Record gives all four entries the first-use flag, but it is the talk that takes the whole
    // use for itself. The shop ahead of it in the list does not, and the banter waits for the next
    // use.
    menu.Interact(hero);
    ASSERT_EQ(g_menuSeen.size(), 1u) << "no banter beside the first talk";
    EXPECT_EQ(g_menuSeen[0], Expected(1));
    // The menu clears the flag when it sends the use, without waiting for the talk to run. The
    // second Interact therefore takes the other road.
    EXPECT_FALSE(menu.GetEntries()[1].firstUse);
    EXPECT_TRUE(selector->GetChoices().IsEmpty());

    g_menuSeen.clear();
    menu.Interact(hero);
    ASSERT_EQ(g_menuSeen.size(), 1u) << "the banter plays";
    EXPECT_EQ(g_menuSeen[0], Expected(3));
    // The choices are indices into the menu's entries, in their stored order. The banter, index 3,
    // has been sent already and is not offered.
    const A2Array<int32_t>& offered = selector->GetChoices();
    ASSERT_EQ(offered.GetCount(), 3);
    EXPECT_EQ(offered[0], 0);
    EXPECT_EQ(offered[1], 1);
    EXPECT_EQ(offered[2], 2);
    EXPECT_EQ(selector->GetHero(), hero);
    EXPECT_EQ(selector->GetTarget(), &owner);

    // Another user's hero is not this machine's to show a window to: the
    // first candidate is used.
    g_menuSeen.clear();
    menu.Interact(remoteHero);
    ASSERT_EQ(g_menuSeen.size(), 2u);
    EXPECT_EQ(g_menuSeen[1], InteractByIndex(remoteHero->id, EID_ALTAR, owner.id, 0));
}

TEST_F(InteractionMenuTest, ConditionsDecideWhatIsUsableAndWhichBanterPlays)
{
    A2Array<C2InteractionData> records;
    records.Add(Record(INTERACTION_BANTER, u"Met_Miller"));
    records.Add(Record(INTERACTION_BANTER));
    records.Add(Record(INTERACTION_SHOP, u"Shop_Open"));
    CInteraction_Interaction menu(records, &MenuStubFactory);
    menu.SetOwner(&owner);
    // Three entries are enabled, but neither story name is set yet, so the two with a condition
    // drop out.
    EXPECT_EQ(menu.CollectItems().GetCount(), 1) << "the banter without a condition";
    // The second argument asks for usable entries: with true the shop's unmet condition hides it,
    // with false its presence is enough.
    EXPECT_FALSE(menu.HasItemOfKind(INTERACTION_SHOP, true));
    EXPECT_TRUE(menu.HasItemOfKind(INTERACTION_SHOP, false));

    menu.Interact(hero);
    ASSERT_EQ(g_menuSeen.size(), 1u);
    EXPECT_EQ(g_menuSeen[0], Expected(1)) << "the first banter's condition does not hold";

    SetStory(u"Met_Miller");
    SetStory(u"Shop_Open");
    const A2Array<CInteraction*> usable = menu.CollectItems();
    // With both names set all three are usable, and they come back in stored order, so position 2
    // is the shop.
    ASSERT_EQ(usable.GetCount(), 3);
    EXPECT_EQ(usable[2], menu.GetItem(2));
    EXPECT_EQ(menu.FindItemOfKind(INTERACTION_SHOP, true), menu.GetItem(2));
    EXPECT_EQ(menu.GetFirstUsable(), menu.GetItem(0));
    g_menuSeen.clear();
    menu.Interact(hero);
    // Three usable entries give two messages: one banter plays, not both, and the shop as the
    // single candidate follows without the selector.
    ASSERT_EQ(g_menuSeen.size(), 2u);
    EXPECT_EQ(g_menuSeen[0], Expected(0)) << "the banter with a holding condition";
    EXPECT_EQ(g_menuSeen[1], Expected(2));
}

TEST_F(InteractionMenuTest, RangesComeFromTheEnabledEntries)
{
    A2Array<C2InteractionData> records;
    records.Add(Record(INTERACTION_SHOP, u"", false));
    records.Add(Record(INTERACTION_MAP_TRANSITION, u"", false, true, u"Cave;Gate"));
    // No owner is set here; flags and ranges work without one.
    CInteraction_Interaction menu(records, &MenuStubFactory);
    // The range is the smallest among the enabled entries. With none enabled the search ends at
    // its starting value, FLT_MAX, so code that compares distances must ask IsEnabled as well.
    EXPECT_EQ(menu.GetRange(), FLT_MAX);
    EXPECT_FALSE(menu.IsEnabled());

    menu.SetItemEnabled(1, true);
    EXPECT_EQ(menu.GetRange(), 30.0f);
    menu.SetItemEnabled(0, true);
    EXPECT_EQ(menu.GetRange(), 30.0f) << "the smaller of 50 and 30";
    menu.SetItemEnabled(1, false);
    // SetRange reaches the enabled entries alone. The shop goes from 50 to 7, while the
    // transition, switched off just before, still has its 30.
    menu.SetRange(7.0f);
    EXPECT_EQ(menu.GetRange(), 7.0f);
    EXPECT_EQ(menu.GetItem(1)->GetRange(), 30.0f) << "a disabled entry keeps its range";
    EXPECT_TRUE(menu.IsEnabled());
}

TEST_F(InteractionMenuTest, UseItemByNameIgnoresCase)
{
    A2Array<C2InteractionData> records;
    records.Add(Record(INTERACTION_SHOP, u"Met_Miller", false));
    records.Add(Record(INTERACTION_TRAINER, u"Train_Now"));
    CInteraction_Interaction menu(records, &MenuStubFactory);
    menu.SetOwner(&owner);
    // The name is the entry's condition text. This entry is disabled and its condition is not met,
    // yet it is used, and at once instead of through message 546.
    EXPECT_TRUE(menu.UseItemByName(hero, C2String(u"MET_miller")));
    EXPECT_EQ(Stub(menu, 0)->uses, 1) << "used by name whatever its flags";
    EXPECT_EQ(Stub(menu, 0)->GetOwner(), &owner);
    // The whole name has to match; a beginning of it finds nothing.
    EXPECT_FALSE(menu.UseItemByName(hero, C2String(u"Met_Mill")));
    // Two entries make 0 and 1 the valid indices. One past the end and a negative one are refused
    // with false, and nothing is used.
    EXPECT_FALSE(menu.UseItem(hero, 2));
    EXPECT_FALSE(menu.UseItem(hero, -1));
    EXPECT_EQ(Stub(menu, 1)->uses, 0);
}

TEST_F(InteractionMenuTest, SetItemEnabledTellsTheOthersOnlyFromTheMaster)
{
    A2Array<C2InteractionData> records;
    records.Add(Record(INTERACTION_SHOP));
    records.Add(Record(INTERACTION_TRAINER));
    CInteraction_Interaction menu(records, &MenuStubFactory);
    menu.SetOwner(&owner);

    menu.SetItemEnabled(1, true); // unchanged, still sent
    // An index past the end is ignored without a message, so the one block below comes from the
    // call before it.
    menu.SetItemEnabled(5, false);
    const auto sent = fixture.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    const auto id = static_cast<uint8_t>(owner.id);
    // Message 553 is 0x0229, low byte first. The owner's id and kind follow, then the entry index
    // and the new flag in four bytes each, both 1 here.
    const Bytes expected = {0x29, 0x02, id, 0, EID_ALTAR, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(sent[0].bytes, expected);
    EXPECT_TRUE(sent[0].reliable);
}

TEST(InteractionMenuClientTest, SetItemEnabledOffTheMasterChangesTheFlagOnly)
{
    CBattleFixture fixture;
    auto* control = new CClientGameControl();
    control->SetOwnUserId(2);
    // Naming user 1 as master, without a call to BecomeRealmMaster, leaves this machine a plain
    // client with no local realm.
    control->SetRealmMasterId(1);
    fixture.Core()->SetGameControl(control);
    A2Array<C2InteractionData> records;
    records.Add(Record(INTERACTION_SHOP));
    CInteraction_Interaction menu(records, &MenuStubFactory);
    menu.SetItemEnabled(0, false);
    EXPECT_FALSE(menu.GetEntries()[0].enabled);
    EXPECT_EQ(control->GetLocalRealm(), nullptr) << "no realm of its own to tell the others from";
    EXPECT_TRUE(fixture.TakeSent().empty());
}

TEST_F(InteractionMenuTest, AnEntryForAnotherUsersHeroRunsOnItsMachine)
{
    A2Array<C2InteractionData> records;
    records.Add(Record(INTERACTION_TALK));
    records.Add(Record(INTERACTION_SHOP)); // does not run locally
    CInteraction_Interaction menu(records, &MenuStubFactory);
    menu.SetOwner(&owner);
    // The result is true although nothing ran here: it says the entry was found and its use passed
    // on, not that it is done.
    EXPECT_TRUE(menu.UseItem(remoteHero, 1));
    EXPECT_EQ(Stub(menu, 1)->uses, 0);
    const auto sent = fixture.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    const auto soldier = static_cast<uint8_t>(remoteHero->id);
    const auto actor = static_cast<uint8_t>(owner.id);
    // Message 639 again, this time with the entry's index 1 in the last four bytes, so the other
    // machine knows which entry to run.
    EXPECT_EQ(sent[0].bytes, (Bytes{0x7F, 0x02, soldier, 0, actor, 0, EID_ALTAR, 0, 1, 0, 0, 0}));

    // Two things keep a use here: a local kind such as talk, whoever the hero is, or a hero of
    // this machine, whatever the kind. Neither of these two calls sends anything.
    EXPECT_TRUE(menu.UseItem(remoteHero, 0));
    EXPECT_EQ(Stub(menu, 0)->uses, 1) << "talk runs where it is asked for";
    EXPECT_TRUE(menu.UseItem(hero, 1));
    EXPECT_EQ(Stub(menu, 1)->uses, 1);
    EXPECT_TRUE(fixture.TakeSent().empty());
}

TEST_F(InteractionMenuTest, StoredRecordsBuildTheSameMenuAgain)
{
    A2Array<C2InteractionData> records;
    records.Add(Record(INTERACTION_TALK, u"Met_Miller"));
    records.Add(Record(INTERACTION_LOOT, u"", true, true, u"")); // an empty list gives no entry
    records.Add(Record(INTERACTION_MULTI_ENTRANCE, u"", true, true, u"Cave;Gate,,Town;Well"));
    records.Add(Record(INTERACTION_LOOT, u"", false, true, u"potions;specific(Sword_1);"));
    // No interaction class reads kind 77, so this record gets no entry. It must still come back
    // from StoreToData at its own place.
    records.Add(Record(77, u"odd", true, false, u"kept"));
    records.Add(Record(INTERACTION_TRAINER, u"", true, true, u"aura"));
    records[0].conversationstate = TOwnedCopy<C2ConversationStateData>(new C2ConversationStateData());
    records[0].conversationstate->values.Add(4);
    CInteraction_Interaction menu(records, &MenuStubFactory);
    // Six records give four entries: records 0, 2, 3 and 5 become entries 0 to 3. An index into
    // the entries is therefore not an index into the records.
    ASSERT_EQ(menu.GetEntries().GetCount(), 4);
    EXPECT_EQ(menu.GetEntries()[1].index, 1) << "records without interaction leave no gap";
    EXPECT_EQ(menu.GetItem(1)->GetKind(), INTERACTION_MULTI_ENTRANCE);
    EXPECT_EQ(menu.GetItem(3)->GetKind(), INTERACTION_TRAINER);
    auto* loot = static_cast<CInteraction_Loot*>(menu.GetItem(2));
    // The list is split at semicolons, and the one at the end adds no item. A bare name becomes a
    // random list and specific(...) an artifact, each stored as the hash of the name.
    ASSERT_EQ(loot->GetLootItems().GetCount(), 2);
    EXPECT_EQ(loot->GetLootItems()[0].kind, LOOT_RANDOM_LIST);
    EXPECT_EQ(loot->GetLootItems()[0].value, static_cast<int32_t>(HashName(u"potions")));
    EXPECT_EQ(loot->GetLootItems()[1].kind, LOOT_ARTIFACT_NEW);
    EXPECT_EQ(loot->GetLootItems()[1].value, static_cast<int32_t>(HashName(u"Sword_1")));

    menu.SetOwner(&owner);
    // The talk carries this condition. Without the story name it would not be usable, the use
    // below would pass it by, and its first-use flag would stay set.
    SetStory(u"Met_Miller");
    menu.Interact(hero); // the first talk clears its flag
    A2Array<C2InteractionData> stored;
    menu.StoreToData(stored);
    // StoreToData goes by the records, not the entries: all six return in their first order, with
    // the present flags of the four that have an entry.
    ASSERT_EQ(stored.GetCount(), records.GetCount());
    for (int32_t i = 0; i < stored.GetCount(); ++i)
    {
        EXPECT_EQ(stored[i].type, records[i].type) << i;
        // The multi-entrance writes its list back, without the empty part.
        const C2String param = i == 2 ? C2String(u"Cave;Gate,Town;Well") : records[i].param;
        EXPECT_TRUE(stored[i].param == param) << i;
        EXPECT_TRUE(stored[i].storydata == records[i].storydata) << i;
        EXPECT_EQ(stored[i].active, records[i].active) << i;
        EXPECT_EQ(stored[i].autoselect, i == 0 ? false : records[i].autoselect) << i;
    }

    ASSERT_TRUE(stored[0].conversationstate) << "a talk without its conversation keeps the state it came with";
    EXPECT_EQ(stored[0].conversationstate->values.GetCount(), 1);

    // A second round trip shows that the stored form is stable: the cleared flag survives the
    // load, and the rewritten list no longer changes.
    CInteraction_Interaction again(stored, &MenuStubFactory);
    EXPECT_FALSE(again.GetEntries()[0].firstUse);
    A2Array<C2InteractionData> twice;
    again.StoreToData(twice);
    ASSERT_EQ(twice.GetCount(), stored.GetCount());
    for (int32_t i = 0; i < twice.GetCount(); ++i)
    {
        EXPECT_EQ(twice[i].type, stored[i].type) << i;
        EXPECT_TRUE(twice[i].param == stored[i].param) << i;
        EXPECT_EQ(twice[i].autoselect, stored[i].autoselect) << i;
    }
}
} // namespace
