// The hero's equipment: which item goes into which slot, equipping over
// another item with the inventory, consumed items, potions and their
// cooldown, the weapon-set switch and its answer through the realm, the
// low-health reactions, and the realm's and client's SOLDIER_EVENT rows.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2Spell.h"
#include "skills/CTimedAction.h"
#include "skills/CTimedModifierAction.h"
#include "skills/SActionContext.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/components/CComponent_Action.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Counts the game events of one number and keeps their parameters.
class CEquipEventRecorder : public CEventHandler
{
public:
    // Registration lasts as long as the object, so a recorder hears just the events raised between
    // its construction and the end of its scope. Tests create it after their preparing steps, so
    // that the recorded list holds the events of the action under test.
    explicit CEquipEventRecorder(int32_t event) : m_Event(static_cast<E2Event>(event)) { Register(this, m_Event); }
    ~CEquipEventRecorder() override { Unregister(this, m_Event); }
    // The event number is not checked because the handler is registered for a single one. The
    // parameter is what the tests compare: a hero id for event 5, a potion's subtype for event 8,
    // an item id for event 26.
    void OnEvent(E2Event, uint64_t parameter, void*) override { parameters.push_back(parameter); }
    std::vector<uint64_t> parameters;

private:
    E2Event m_Event;
};

// A hero that keeps the voice lines it would speak.
class CEquipHero : public CTestHero
{
public:
    using CTestHero::CTestHero;
    using CHero::command;
    using CHero::m_ConsumedItems;
    using CHero::m_PotionCooldown;
    // Storing the number instead of passing it to the base makes a refusal visible to a test. An
    // empty list is a result too: it shows that the hero stayed silent.
    void PlayActionFeedback(int32_t feedbackType) override { voices.push_back(feedbackType); }
    std::vector<int32_t> voices;
};

// Google Test builds a new fixture for each test, so worn items, cooldowns, the bag and changed
// item definitions do not carry over from one test to the next. Within a test that loops over
// cases they do, which is why such loops make a new hero or clear up after themselves.
class HeroEquipment : public ::testing::Test
{
protected:
    // The order matters. The definitions must exist before an item can be made, and the player
    // must exist before MakeHero places a hero for it. The local hero id comes last because it
    // needs the finished hero.
    void SetUp() override
    {
        definitions = new CArtifactPropertiesMap();
        // Sword and Blade share the size 1 by 3, while Greatsword is 2 by 4. The test that equips
        // one weapon over another depends on these sizes, so changing them changes what it proves.
        Define(u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        Define(u"Blade", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        Define(u"Greatsword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_TWOHANDEDSWORD, 2, 4);
        Define(u"Rifle", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_RIFLE, 1, 4);
        Define(u"Helmet", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_HELMET, 2, 2);
        Define(u"Amulet", ARTIFACT_TYPE_AMULET, ARTIFACT_SUBTYPE_AMULET, 1, 1);
        Define(u"Armour", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 2, 3);
        Define(u"Gloves", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_GLOVES, 2, 2);
        Define(u"Boots", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_BOOTS, 2, 2);
        Define(u"Cape", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_CAPE, 2, 3);
        Define(u"Belt", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_BELT, 2, 1);
        Define(u"Trophy", ARTIFACT_TYPE_TROPHY, ARTIFACT_SUBTYPE_TROPHY, 1, 1);
        Define(u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        // Define returns the new definition, so a further trait can be set in the same statement.
        // OneRing differs from Ring by this flag alone, which makes a different answer for the two
        // traceable to uniqueness.
        Define(u"OneRing", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1)->unique = true;
        Define(u"HealthPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 10);
        Define(u"ManaPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_MANAPOTION, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 10);
        Define(u"Egg", ARTIFACT_TYPE_CONSUMABLE, ARTIFACT_SUBTYPE_CONSUMABLE, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 3);
        // Pearl gets no stackable value, unlike Egg with its 3. It stands for the consumable that
        // may be taken once.
        Define(u"Pearl", ARTIFACT_TYPE_CONSUMABLE, ARTIFACT_SUBTYPE_CONSUMABLE, 1, 1);
        Define(u"Relic", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = new CCharacterProfile();
        state = new C2GameStateData();
        profile->SetGameState(state);
        battle.Core()->SetProfile(profile);
        own = battle.AddPlayer();
        hero = MakeHero(false);
        // The profile's bag is shared by every hero a test makes, and this id names the one played
        // on this machine. Tests that go on with another hero set the id again before they use the
        // bag.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    }

    // The new hero belongs to the same player and stands at the same place as the others, with
    // full health. It does not become the local hero or anyone's companion by this call; the
    // caller sets those links.
    CEquipHero* MakeHero(bool companion)
    {
        auto* made = new CEquipHero(battle, companion);
        battle.PlaceHero(made, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        made->ResetHealthToMax();
        return made;
    }

    SArtifactProperties* Define(const char16_t* name, EARTIFACT_TYPE type, EArtifactSubType subType, int32_t width,
                                int32_t height)
    {
        return DefineTestArtifact(*definitions, name, type, subType, width, height);
    }

    // The item lies in no bag and is worn by nobody. That suits questions such as CanEquipInSlot;
    // Bagged is for tests that need the item to leave the bag or return to it.
    CArtifact* Make(const char16_t* name, int32_t stack = 1) { return MakeTestArtifact(*definitions, name, stack); }

    // An item in the hero's bag at the place.
    CArtifact* Bagged(const char16_t* name, SInventoryIndex at = SInventoryIndex(), int32_t stack = 1)
    {
        CArtifact* item = Make(name, stack);
        // A fatal ASSERT is not possible here, because it returns without a value and this
        // function returns a pointer. A failed insertion is therefore reported while the test goes
        // on with an item that is in no bag.
        EXPECT_TRUE(profile->HeroInventory.AddItem(item, at, false, false, false, false));
        return item;
    }

    // This machine masters the realm of users 1 (itself), 2 and 3; user 1
    // plays the hero.
    CRealmControl* BecomeHost()
    {
        CRealmControl* realm = battle.BecomeRealmMaster({1, 2, 3});
        for (uint32_t user : {1u, 2u, 3u})
        {
            // Each record is stored under the same number it carries in m_UserId. Users 2 and 3
            // are given no hero here, so a test that needs one for them sets m_HeroId itself.
            SUser record;
            record.m_UserId = user;
            record.m_UserState = -1;
            battle.Control()->GetUsers().Set(user, record);
        }
        // This entry ties the hero to user 1. A companion is tied in the same way through
        // m_CompanionId of that record, and GetCompanion finds it once the test has set it.
        battle.Control()->GetUsers()[1].m_HeroId = static_cast<int32_t>(hero->id);
        return realm;
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    C2GameStateData* state = nullptr;
    CPlayer* own = nullptr;
    CEquipHero* hero = nullptr;
};

TEST_F(HeroEquipment, EachSlotTakesItsKindsOnly)
{
    struct Case
    {
        const char16_t* item;
        std::vector<int32_t> slots;
    };
    const Case cases[] = {
        {u"Sword", {0}},       {u"Greatsword", {0}}, {u"Rifle", {1}}, {u"Helmet", {2}},
        {u"Amulet", {3}},      {u"Armour", {4}},     {u"Gloves", {5}}, {u"Boots", {6}},
        {u"Cape", {7}},        {u"Belt", {8}},       {u"Trophy", {9}}, {u"Ring", {10, 11}},
    };
    for (const Case& c : cases)
    {
        CArtifact* item = Make(c.item);
        // Going through every slot tests the refusals along with the acceptances. A ring must give
        // true for 10 and 11 and false for 0 to 9.
        for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
        {
            const bool wanted = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
            EXPECT_EQ(hero->CanEquipInSlot(item, slot), wanted) << "slot " << slot;
        }
        // With EQUIP_SLOT_NONE the question becomes whether the item has a fitting slot at all,
        // instead of whether it fits a certain one.
        EXPECT_TRUE(hero->CanEquipInSlot(item, EQUIP_SLOT_NONE));
        // The hero wears nothing here, so the search returns the first slot of the list. For the
        // ring that is 10, although 11 is free as well.
        EXPECT_EQ(hero->FindEquipSlot(item, false), c.slots.front());
    }
    // Potions, consumables and quest items go into no slot.
    for (const char16_t* name : {u"HealthPotion", u"Egg", u"Relic"})
    {
        EXPECT_FALSE(hero->CanEquipInSlot(Make(name), EQUIP_SLOT_NONE));
        EXPECT_EQ(hero->FindEquipSlot(Make(name), true), EQUIP_SLOT_NONE);
    }
    // Both calls must accept a null item and answer with no slot and with false, so callers may
    // pass on an empty selection.
    EXPECT_EQ(hero->FindEquipSlot(nullptr, true), EQUIP_SLOT_NONE);
    EXPECT_FALSE(hero->CanEquip(nullptr, EQUIP_SLOT_NONE, false));
}

TEST_F(HeroEquipment, SecondRingTakesSlot11AndTheInactiveWeaponReadsEmpty)
{
    CArtifact* first = Bagged(u"Ring");
    CArtifact* second = Bagged(u"Ring");
    CEquipEventRecorder changed(5);
    hero->EquipItem(first, EQUIP_SLOT_NONE);
    hero->EquipItem(second, EQUIP_SLOT_NONE);
    EXPECT_EQ(hero->GetEquippedItem(EQUIP_SLOT_RING1, false), first);
    EXPECT_EQ(hero->GetEquippedItem(EQUIP_SLOT_RING2, false), second);
    EXPECT_TRUE(first->equipped && second->equipped);
    EXPECT_FALSE(profile->HeroInventory.Contains(first) || profile->HeroInventory.Contains(second));
    // One event per equipped ring, each with the wearer's id. The bagging before the recorder was
    // made does not show up here.
    EXPECT_EQ(changed.parameters, (std::vector<uint64_t>{hero->id, hero->id}));

    // A third ring replaces the first slot's ring, which goes back to the bag.
    CArtifact* third = Bagged(u"Ring");
    // Both ring slots are taken now, so with no slot named the choice falls back to the first one
    // instead of refusing the ring.
    hero->EquipItem(third, EQUIP_SLOT_NONE);
    EXPECT_EQ(hero->GetEquippedItem(EQUIP_SLOT_RING1, false), third);
    EXPECT_FALSE(first->equipped);
    EXPECT_TRUE(profile->HeroInventory.Contains(first));

    CArtifact* sword = Bagged(u"Sword");
    hero->EquipItem(sword, EQUIP_SLOT_WEAPON1);
    // The flag is written directly, so none of the effects of SetWeaponSet take place and the
    // reads below depend on the flag alone.
    hero->m_FirstWeaponSet = false;
    // With true as second argument, a weapon of the set not in use reads as an empty slot. With
    // false the slot's real content is returned, so code that must find every worn item needs
    // false.
    EXPECT_EQ(hero->GetEquippedItem(EQUIP_SLOT_WEAPON1, true), nullptr);
    EXPECT_EQ(hero->GetEquippedItem(EQUIP_SLOT_WEAPON1, false), sword);
    EXPECT_EQ(hero->GetEquippedItem(EQUIP_SLOT_NONE, false), nullptr);
}

TEST_F(HeroEquipment, UniqueRingWornByTheCompanionIsRefused)
{
    CEquipHero* companion = MakeHero(true);
    BecomeHost();
    battle.Control()->GetUsers()[1].m_CompanionId = static_cast<int32_t>(companion->id);
    ASSERT_EQ(hero->GetCompanion(), companion);

    CArtifact* worn = Make(u"OneRing");
    // SetEquipment puts the ring in the slot without the checks of EquipItem, so the test can set
    // up the starting state freely. The equipped flag is not left to it and is set by hand in the
    // next line.
    companion->SetEquipment(EQUIP_SLOT_RING1, worn);
    worn->equipped = true;
    CArtifact* second = Bagged(u"OneRing");
    // The hero's own slot 11 is empty and takes rings, so the refusal can come from nothing but
    // the equal unique ring on the companion.
    EXPECT_FALSE(hero->CanEquipInSlot(second, EQUIP_SLOT_RING2));
    hero->EquipItem(second, EQUIP_SLOT_NONE);
    EXPECT_EQ(hero->FindEquippedSlot(second), EQUIP_SLOT_NONE);
    // The question to CanEquipInSlot above stays silent. It is the failed EquipItem that speaks,
    // exactly once.
    EXPECT_EQ(hero->voices, (std::vector<int32_t>{8}));
    // The companion is held to its hero's ring as well.
    companion->SetEquipment(EQUIP_SLOT_RING1, nullptr);
    // The companion's slot was emptied first, so the ring has one wearer at a time and the check
    // is now made in the opposite direction, from companion to hero.
    hero->SetEquipment(EQUIP_SLOT_RING1, worn);
    EXPECT_FALSE(companion->CanEquipInSlot(Make(u"OneRing"), EQUIP_SLOT_RING2));
    // The worn ring itself may change its slot.
    EXPECT_TRUE(hero->CanEquipInSlot(worn, EQUIP_SLOT_RING2));
    // Common rings are never held back.
    companion->SetEquipment(EQUIP_SLOT_RING2, Make(u"Ring"));
    EXPECT_TRUE(hero->CanEquipInSlot(Make(u"Ring"), EQUIP_SLOT_RING2));
}

TEST_F(HeroEquipment, SwordOverASwordOfTheSameSizeTakesTheNewOnesCell)
{
    struct Case
    {
        const char* name;
        const char16_t* worn;
        const char16_t* put;
        bool samePlace;
    };
    // In the first case Blade and Sword are both 1 by 3, so the blade takes over cell (1, 7). In
    // the second the worn sword, 1 by 3, would fit into the space a 2 by 4 greatsword leaves, yet
    // it must go elsewhere: equal size decides, not mere fit.
    const Case cases[] = {
        {"same size", u"Blade", u"Sword", true},
        {"the new one is wider", u"Sword", u"Greatsword", false},
    };
    for (const Case& c : cases)
    {
        // A new wearer starts with an empty weapon slot, and the cleared bag no longer holds the
        // blade taken off in the first case. Without both, the second case would start from the
        // first one's result.
        CEquipHero* wearer = MakeHero(false);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(wearer->id));
        profile->HeroInventory.Clear(false);
        CArtifact* old = Bagged(c.worn);
        wearer->EquipItem(old, EQUIP_SLOT_WEAPON1);
        ASSERT_EQ(wearer->GetEquipment(EQUIP_SLOT_WEAPON1), old) << c.name;
        // The new sword lies past the first free cell, so the first free
        // place and its own place differ.
        const SInventoryIndex place(1, 7);
        CArtifact* sword = Bagged(c.put, place);
        wearer->EquipItem(sword, EQUIP_SLOT_WEAPON1);
        EXPECT_EQ(wearer->GetEquipment(EQUIP_SLOT_WEAPON1), sword) << c.name;
        SInventoryIndex at;
        ASSERT_TRUE(profile->HeroInventory.FindIndexOf(old, at)) << c.name;
        // Both sides are booleans, so one line covers both cases: the old weapon must lie at the
        // new one's former cell when the sizes match, and must not when they differ.
        EXPECT_EQ(at == place, c.samePlace) << c.name;
        EXPECT_FALSE(old->equipped) << c.name;
    }
}

TEST_F(HeroEquipment, ConsumablesStackAsTheirStackableValueSays)
{
    CArtifact* eggs = Bagged(u"Egg", SInventoryIndex(), 3);
    CEquipEventRecorder changed(5);
    // The same stack is passed three times. Each call takes a single egg from it, and the
    // stackable value of 3 is reached exactly with the last one.
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(hero->CanEquip(eggs, EQUIP_SLOT_NONE, false)) << i;
        hero->EquipItem(eggs, EQUIP_SLOT_NONE);
    }
    EXPECT_EQ(hero->m_ConsumedItems.GetCount(), 3);
    EXPECT_EQ(changed.parameters.size(), 3u);
    // Each consumed egg is its own item, none of them still in the bag.
    for (int32_t i = 0; i < hero->m_ConsumedItems.GetCount(); ++i)
    {
        CArtifact* consumed = hero->m_ConsumedItems[i];
        EXPECT_TRUE(consumed->equipped);
        EXPECT_EQ(consumed->stackCount, 1);
        EXPECT_FALSE(profile->HeroInventory.Contains(consumed));
        for (int32_t j = i + 1; j < hero->m_ConsumedItems.GetCount(); ++j)
            EXPECT_NE(consumed, hero->m_ConsumedItems[j]);
    }
    CArtifact* fourth = Bagged(u"Egg");
    // The fourth egg comes from a fresh stack and is still refused, so the limit counts what the
    // hero has consumed of that kind and not what one stack held.
    EXPECT_FALSE(hero->CanEquip(fourth, EQUIP_SLOT_NONE, false));
    hero->EquipItem(fourth, EQUIP_SLOT_NONE);
    EXPECT_EQ(hero->m_ConsumedItems.GetCount(), 3);
    EXPECT_EQ(hero->voices, (std::vector<int32_t>{8}));

    // Stackable 0: once only.
    CArtifact* pearl = Bagged(u"Pearl");
    hero->EquipItem(pearl, EQUIP_SLOT_NONE);
    // Three eggs and one pearl make four. The pearl is accepted although the eggs are at their
    // limit, because each kind is counted by itself.
    EXPECT_EQ(hero->m_ConsumedItems.GetCount(), 4);
    EXPECT_FALSE(hero->CanEquip(Bagged(u"Pearl"), EQUIP_SLOT_NONE, false));

    // Taking one off gives it back to the bag and lifts the count.
    hero->UnequipItem(pearl, true, -1);
    EXPECT_FALSE(pearl->equipped);
    EXPECT_TRUE(profile->HeroInventory.Contains(pearl));
    EXPECT_EQ(hero->m_ConsumedItems.Find(pearl), -1);
}

TEST_F(HeroEquipment, HealthPotionStartsItsCooldownAndLeavesManaPotionsFree)
{
    hero->SetHealth(50.0f);
    hero->m_Mana = 10.0f;
    // A stack of two leaves one potion after the first drink. The later refusal is then due to the
    // cooldown and not to an empty stack.
    CArtifact* potions = Bagged(u"HealthPotion", SInventoryIndex(), 2);
    CEquipEventRecorder drunk(8);
    hero->EquipItem(potions, EQUIP_SLOT_NONE);
    EXPECT_EQ(drunk.parameters, (std::vector<uint64_t>{ARTIFACT_SUBTYPE_HEALTHPOTION}));
    // Entry 0 holds the health potions' cooldown and entry 1 the mana potions', as the check at
    // the end of the test shows. Separate entries let one kind be drunk while the other is still
    // waiting.
    EXPECT_FLOAT_EQ(hero->m_PotionCooldown[0], 8.0f);
    EXPECT_FALSE(hero->IsPotionReady(ARTIFACT_SUBTYPE_HEALTHPOTION));
    EXPECT_EQ(potions->stackCount, 1);
    // The effect: hit-point regeneration of half the maximum over 3 s.
    auto* actions = static_cast<CComponent_Action*>(hero->GetComponent(COMPONENT_ACTION));
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->GetActions().GetCount(), 1);
    const CTimedAction* timed = actions->GetActions()[0];
    // The duration is counted in milliseconds, while the regeneration is a rate per second. That
    // is why 3000 stands here and 3.0 in the calculation of the value below.
    EXPECT_FLOAT_EQ(timed->duration, 3000.0f);
    const auto* effect = dynamic_cast<const CTimedModifierAction*>(timed->action);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->modifier.property, PROPERTY_HP_REGENERATION);
    // The world's health-potion source, so that the end takes back this modifier alone.
    EXPECT_EQ(static_cast<int32_t>(effect->modifier.source.kind), 5);
    // With a maximum of 300, for example, the rate is 300 * 0.5 / 3 = 50 a second, which over
    // three seconds adds up to 150, half the maximum.
    EXPECT_FLOAT_EQ(effect->modifier.value, static_cast<float>(hero->GetMaxHealth(false)) * 0.5f / 3.0f);

    EXPECT_FALSE(hero->CanEquip(potions, EQUIP_SLOT_NONE, false));
    hero->EquipItem(potions, EQUIP_SLOT_NONE);
    // The count of events is unchanged after the second attempt, so a refused potion does not
    // report itself as drunk.
    EXPECT_EQ(drunk.parameters.size(), 1u);
    EXPECT_TRUE(hero->voices.empty()); // potions are refused silently

    CArtifact* mana = Bagged(u"ManaPotion");
    EXPECT_TRUE(hero->CanEquip(mana, EQUIP_SLOT_NONE, false));
    hero->EquipItem(mana, EQUIP_SLOT_NONE);
    EXPECT_EQ(drunk.parameters.size(), 2u);
    EXPECT_FLOAT_EQ(hero->m_PotionCooldown[1], 8.0f);
}

TEST_F(HeroEquipment, PotionsAndConsumablesNeverEnterASlot)
{
    hero->SetHealth(50.0f);
    // A potion dropped on a weapon slot is drunk, not worn: worn, the used-up
    // potion would stay in the slot after its deletion.
    CArtifact* potion = Bagged(u"HealthPotion");
    // The slot named by the caller is ignored for this kind of item. The cooldown is the proof
    // that the potion took effect and was not merely turned away.
    hero->EquipItem(potion, EQUIP_SLOT_WEAPON2);
    EXPECT_EQ(hero->GetEquipment(EQUIP_SLOT_WEAPON2), nullptr);
    EXPECT_FALSE(hero->IsPotionReady(ARTIFACT_SUBTYPE_HEALTHPOTION));
    CArtifact* egg = Bagged(u"Egg");
    hero->EquipItem(egg, EQUIP_SLOT_RING1);
    EXPECT_EQ(hero->GetEquipment(EQUIP_SLOT_RING1), nullptr);
    // The count is asserted and not just expected, because the following lines read entry 0 and
    // would reach into an empty list otherwise.
    ASSERT_EQ(hero->m_ConsumedItems.GetCount(), 1);
    // An item already consumed is not consumed a second time.
    hero->EquipItem(hero->m_ConsumedItems[0], EQUIP_SLOT_NONE);
    EXPECT_EQ(hero->m_ConsumedItems.GetCount(), 1);
    // Deleting a consumed item takes it off the hero.
    battle.Entities()->DeleteArtifact(hero->m_ConsumedItems[0], false, false);
    EXPECT_EQ(hero->m_ConsumedItems.GetCount(), 0);
}

TEST_F(HeroEquipment, InventoryMovesSwapsAndIconsReachTheSlots)
{
    CInventory& bag = profile->HeroInventory;
    CArtifact* sword = Bagged(u"Sword");
    // The bag is both source and target, and the slot in the last argument is what turns the move
    // into equipping. The default index names no cell.
    ASSERT_TRUE(bag.MoveItemTo(&bag, sword, SInventoryIndex(), EQUIP_SLOT_WEAPON1));
    EXPECT_EQ(hero->GetEquipment(EQUIP_SLOT_WEAPON1), sword);
    EXPECT_FALSE(bag.Contains(sword));

    // The bag's blade changes places with the worn sword.
    CArtifact* blade = Bagged(u"Blade");
    // The first item lies in the bag and the second is worn, so the second is not an entry of the
    // bag at all. The swap must reach into the hero's equipment to find it.
    ASSERT_TRUE(bag.SwapWithin(blade, sword, -1));
    EXPECT_EQ(hero->GetEquipment(EQUIP_SLOT_WEAPON1), blade);
    EXPECT_TRUE(blade->equipped);
    EXPECT_FALSE(sword->equipped);
    EXPECT_TRUE(bag.Contains(sword));

    // A rifle does not go into the sword's slot: the move is undone.
    CArtifact* rifle = Bagged(u"Rifle");
    // After the refusal the blade must still be worn and the rifle must be back in the bag. A move
    // that took the rifle out before asking and did not put it back would lose the item.
    EXPECT_FALSE(bag.MoveItemTo(&bag, rifle, SInventoryIndex(), EQUIP_SLOT_WEAPON1));
    EXPECT_EQ(hero->GetEquipment(EQUIP_SLOT_WEAPON1), blade);
    EXPECT_TRUE(bag.Contains(rifle));

    // An item the hero may not wear shows the unavailable background.
    definitions->FindByName(C2String(u"Ring"))->requirements.Set(ARTIFACT_EQUIP_LEVEL, 20);
    EXPECT_TRUE(Make(u"Ring")->GetIconBackground(hero).Find(u"unavailable") >= 0);
    EXPECT_TRUE(Make(u"Amulet")->GetIconBackground(hero).Find(u"unavailable") < 0);
}

TEST_F(HeroEquipment, ClientAsksTheRealmToDrinkByteByByte)
{
    CRecordingNetwork network;
    auto* control = new CClientGameControl();
    // The own user is 3 and the realm master is 2, so this machine is a client. DrinkPotion has to
    // send a request instead of letting the potion take effect here.
    control->SetOwnUserId(3);
    control->SetRealmMasterId(2);
    control->SetNetwork(&network);
    battle.Core()->SetGameControl(control);

    hero->DrinkPotion(ARTIFACT_SUBTYPE_HEALTHPOTION);
    std::vector<std::vector<uint8_t>> inner;
    for (const auto& send : network.CallsOf("Send"))
    {
        // The block on the wire is an envelope around the real message. Sends that do not read as
        // such an envelope are passed over, and the inner bytes are copied out for the comparison.
        SGCM_ClientToRealm envelope;
        if (ReadClientToRealm(send.block.data(), static_cast<uint32_t>(send.block.size()), envelope))
            inner.emplace_back(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
    }
    // The inner message is 20 bytes long. The hero's id goes in as its lower 16 bits, low byte
    // first: an id of 0x0123 would give 0x23, then 0x01. The id is computed because it depends on
    // the units made before.
    const std::vector<uint8_t> expected{0x4B, 0x02, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
                                        static_cast<uint8_t>(hero->id & 0xFF),
                                        static_cast<uint8_t>((hero->id >> 8) & 0xFF), 0x16, 0x00, 0x00, 0x00,
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0], expected);
    // No effect here: the realm drinks it; the cooldown starts at once.
    EXPECT_EQ(hero->GetComponent(COMPONENT_ACTION) != nullptr &&
                  !static_cast<CComponent_Action*>(hero->GetComponent(COMPONENT_ACTION))->GetActions().IsEmpty(),
              false);
    EXPECT_FLOAT_EQ(hero->m_PotionCooldown[0], 8.0f);
    // The network is a local of this test, while the fixture and its core live on until after the
    // body. The core lets go of the control, which refers to that network, before the network is
    // destroyed.
    battle.Core()->SetGameControl(nullptr);
}

TEST_F(HeroEquipment, UpdateEquippedItemsCountsNothingNegativeButStillNotifies)
{
    CArtifact* ring = Bagged(u"Ring");
    CArtifact* armour = Bagged(u"Armour");
    CArtifact* rifle = Bagged(u"Rifle");
    hero->EquipItem(ring, EQUIP_SLOT_NONE);
    hero->EquipItem(armour, EQUIP_SLOT_NONE);
    hero->EquipItem(rifle, EQUIP_SLOT_NONE);
    CEquipEventRecorder counters(26);
    hero->UpdateEquippedItems(ARTIFACT_MODIFIER_CONDITION_DAMAGE_DONE, -5);
    // The rifle is the weapon of the inactive set.
    EXPECT_EQ(counters.parameters, (std::vector<uint64_t>{armour->id, ring->id}));
    for (CArtifact* item : {ring, armour})
    {
        // Whether a zero entry is created or none at all does not matter. What counts is that -5
        // does not lower the progress, even though the event was raised for the item.
        const auto& progress = item->conditionProgress;
        EXPECT_TRUE(!progress.Contains(ARTIFACT_MODIFIER_CONDITION_DAMAGE_DONE) ||
                    progress.Get(ARTIFACT_MODIFIER_CONDITION_DAMAGE_DONE) == 0);
    }
}

TEST_F(HeroEquipment, SwitchDuringAStrikeStopsIdlesAndEndsAMaintainedSkill)
{
    // The attack lasts 1000 with its mark at 500 and is started from 0, so the switch comes before
    // the blow has landed. The idle animation is needed as the one to fall back on.
    battle.GiveAnimations(hero, 77, {{ANIM_IDLE, 1000, {}}, {ANIM_ATTACK_LEFT, 1000, {500}}});
    hero->PlayAnimation(ANIM_ATTACK_LEFT, 0, -1, false);
    ASSERT_EQ(hero->GetCurrentType(), ANIM_ATTACK_LEFT);
    hero->command.Kind = SBattleCommand::KIND_ATTACK;
    C2Skill* skill = battle.AddSkill(u"stance");
    skill->activationType = ACTIVATION_ON_OFF;
    skill->maintainAnimationType = 1;
    C2Spell* spell = battle.Learn(hero, skill);
    // The skill is switched on by its flag and not by casting, so no cast animation or command
    // gets in the way of the strike prepared above.
    spell->on = true;
    CEquipEventRecorder changed(5);

    hero->SetWeaponSet(false);
    EXPECT_FALSE(hero->IsFirstWeaponSet());
    EXPECT_NE(hero->GetCommand().Kind, SBattleCommand::KIND_ATTACK);
    EXPECT_EQ(hero->GetCurrentType(), ANIM_IDLE);
    EXPECT_FALSE(spell->IsOn());
    EXPECT_EQ(changed.parameters, (std::vector<uint64_t>{hero->id}));
    // The same set again changes nothing.
    hero->SetWeaponSet(false);
    // The early exit for an unchanged set matters: without it a repeated answer from the realm
    // would again break off the hero's command and animation.
    EXPECT_EQ(changed.parameters.size(), 1u);
}

TEST_F(HeroEquipment, LowHealthDrinksAutomaticallyOrAsksForHealing)
{
    struct Case
    {
        const char* name;
        float beforePercent, afterPercent;
        bool autoPotion, hasPotion;
        bool drinks;
        std::vector<int32_t> voices;
    };
    // The reaction belongs to the crossing of the low-health line, not to being below it. From 35
    // to 25 percent it is crossed; from 25 to 20 the hero was already under it, so there is
    // neither a drink nor a voice, even with a potion at hand.
    const Case cases[] = {
        {"35 to 25 with a potion", 35.0f, 25.0f, true, true, true, {}},
        {"35 to 25 without a potion", 35.0f, 25.0f, true, false, false, {6}},
        {"35 to 25 with the option off", 35.0f, 25.0f, false, true, false, {6}},
        {"25 to 20", 25.0f, 20.0f, true, true, false, {}},
    };
    for (const Case& c : cases)
    {
        CEquipHero* wearer = MakeHero(false);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(wearer->id));
        profile->HeroInventory.Clear(false);
        state->autoPotionDrink = c.autoPotion;
        CArtifact* potion = c.hasPotion ? Bagged(u"HealthPotion") : nullptr;
        const float maximum = static_cast<float>(wearer->GetMaxHealth(false));
        // With a maximum of 200, a fall from 35 to 25 percent gives (25 - 35) * 200 / 100 = -20.
        // OnDamageTaken receives this negative change and the damage as +20, after the health has
        // already been lowered.
        const float change = (c.afterPercent - c.beforePercent) * maximum / 100.0f;
        wearer->SetHealth(c.afterPercent * maximum / 100.0f);
        wearer->OnDamageTaken(nullptr, change, -change, 0, nullptr, 1.0f);
        EXPECT_EQ(wearer->voices, c.voices) << c.name;
        EXPECT_EQ(wearer->IsPotionReady(ARTIFACT_SUBTYPE_HEALTHPOTION), !c.drinks) << c.name;
        if (potion != nullptr)
        {
            EXPECT_EQ(potion->stackCount == 0 || !profile->HeroInventory.Contains(potion), c.drinks) << c.name;
        }
    }
}

TEST_F(HeroEquipment, SinglePlayerWeaponSwitchComesBackThroughTheRealm)
{
    BecomeHost();
    battle.Control()->GetLocalRealm()->SetSendSink(nullptr, nullptr);
    // With users 2 and 3 gone, user 1 is alone in the realm and no sink is set for outgoing
    // messages. The answer can reach the hero through the local realm alone.
    battle.Control()->GetUsers().Erase(2);
    battle.Control()->GetUsers().Erase(3);
    ASSERT_TRUE(hero->IsFirstWeaponSet());
    hero->RequestWeaponSwitch();
    // The set has changed as soon as the request returns, so the way through the realm and back is
    // completed within the call when this machine is the master.
    EXPECT_FALSE(hero->IsFirstWeaponSet());
    hero->RequestWeaponSwitch();
    EXPECT_TRUE(hero->IsFirstWeaponSet());
}

TEST_F(HeroEquipment, RealmRowsActOnTheSendersOwnHeroOnly)
{
    CRealmControl* realm = BecomeHost();
    CEquipHero* other = MakeHero(false);
    battle.Control()->GetUsers()[3].m_HeroId = static_cast<int32_t>(other->id);
    // The helper plays a message arriving from the given user and returns its bytes, so that a
    // test can compare what was forwarded with what came in. The sender is passed beside the
    // record, so it can differ from the owner of the unit the record names.
    const auto send = [&](uint32_t sender, int32_t subEvent, CHero* unit, uint16_t value, int32_t a, int32_t b)
    {
        const CGameMessageRecord<20> record =
            PackSoldierEventInt(subEvent, static_cast<uint16_t>(unit->id & 0xFFFF), value, a, b);
        realm->OnMessage(sender, record.Data(), record.Size(), false);
        return std::vector<uint8_t>(record.Data(), record.Data() + record.Size());
    };

    // User 2 names user 3's hero: nothing happens, nothing is sent.
    send(2, 4, other, ARTIFACT_SUBTYPE_HEALTHPOTION, 0, 0);
    send(2, 2, other, 0, 0, 0);
    EXPECT_TRUE(other->IsPotionReady(ARTIFACT_SUBTYPE_HEALTHPOTION));
    // TakeSent also empties the list, so each check sees just what was sent since the one before.
    // Leaving one out would push its messages into the next check.
    EXPECT_TRUE(battle.TakeSent().empty());

    // User 3's own potion is drunk here and not forwarded.
    send(3, 4, other, ARTIFACT_SUBTYPE_HEALTHPOTION, 0, 0);
    EXPECT_FALSE(other->IsPotionReady(ARTIFACT_SUBTYPE_HEALTHPOTION));
    EXPECT_TRUE(battle.TakeSent().empty());

    // The weapon switch goes to all unchanged.
    const std::vector<uint8_t> block = send(3, 2, other, 0, 1, 0);
    const auto sent = battle.TakeSent();
    ASSERT_FALSE(sent.empty());
    for (const auto& entry : sent)
    {
        EXPECT_EQ(entry.bytes, block);
        EXPECT_TRUE(entry.reliable);
    }

    // A skill change of the sender's own hero goes to all as well.
    const std::vector<uint8_t> skill = send(3, 19, other, 0, -1, 0x1234);
    const auto forwarded = battle.TakeSent();
    ASSERT_FALSE(forwarded.empty());
    EXPECT_EQ(forwarded[0].bytes, skill);
    // A companion's errand is not sent on yet; its return goes to the others.
    send(3, 12, other, 0, 0, 0);
    EXPECT_TRUE(battle.TakeSent().empty());
    send(3, 13, other, 0, 0, 0);
    EXPECT_FALSE(battle.TakeSent().empty());

    // A potion for a hero the realm does not know yet is forwarded.
    battle.Control()->GetUsers()[2].m_HeroId = 4321;
    CEquipHero ghost(battle);
    // The actor registry holds the ghost under the id it was made with: it
    // gets that id back before it goes, or a later test finds it there freed.
    const uint32_t registered = ghost.id;
    // The id is lent to the ghost so that the packed row names 4321. The number fits into 16 bits
    // and therefore survives the packing unchanged.
    ghost.id = 4321;
    send(2, 4, &ghost, ARTIFACT_SUBTYPE_HEALTHPOTION, 0, 0);
    EXPECT_FALSE(battle.TakeSent().empty());
    ghost.id = registered;
}

TEST_F(HeroEquipment, ClientRowSetsTheAnsweredWeaponSet)
{
    BecomeHost();
    struct Case
    {
        int32_t value;
        bool firstSet;
    };
    // The hero starts with the first set, so 0, 1, 0 makes every row a real change. A handler that
    // ignored the row would fail at the first step.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{0, false}})
    {
        const CGameMessageRecord<20> record =
            PackSoldierEventInt(2, static_cast<uint16_t>(hero->id & 0xFFFF), 0, c.value, 0);
        battle.Control()->OnMessage(0, record.Data(), record.Size());
        EXPECT_EQ(hero->IsFirstWeaponSet(), c.firstSet) << c.value;
    }
    // Another length is ignored.
    const CGameMessageRecord<20> record = PackSoldierEventInt(2, static_cast<uint16_t>(hero->id & 0xFFFF), 0, 1, 0);
    // The row carries the value 1 and would bring back the first set if it were read. One byte
    // less than the 20 of a full row is enough to have it dropped, so the second set stays.
    battle.Control()->OnMessage(0, record.Data(), 19);
    EXPECT_FALSE(hero->IsFirstWeaponSet());
}
} // namespace

namespace
{
// An item action that runs through the action runtime's update cycle and
// writes what reached it into a shared log.
class CEquipRecordingAction : public C2SkillAction
{
public:
    CEquipRecordingAction(std::string name_, std::vector<std::string>& log_)
        : C2SkillAction(ACTION_TYPE_DUMMY), name(std::move(name_)), log(log_)
    {
    }
    // The copy gets the same log by reference, so its lines land in the test's list whether the
    // item's own action or a clone of it is run.
    C2SkillAction* Clone() const override { return new CEquipRecordingAction(name, log); }
    void Apply(float, const A2Array<SIDHolder>& targets, SActionContext&) override
    {
        // A line looks like "run strike caster 7 on 9", with one more id for every further target.
        // Caster and targets are both written because a strike action must name the hero in one
        // place and the struck unit in the other.
        std::string line = "run " + name + " caster " + std::to_string(GetCaster().id) + " on";
        for (const SIDHolder& target : targets)
            line += " " + std::to_string(target.id);
        log.push_back(line);
    }
    void OnStop(SActionContext&) override { log.push_back("stop " + name); }

    std::string name;
    // The vector belongs to the test and is not copied. It must exist for as long as an action
    // holding it can still run or be stopped.
    std::vector<std::string>& log;
};
} // namespace

TEST_F(HeroEquipment, AnItemsStrikeActionRunsOnTheStruckUnitAndUnequippingUndoesTheEquipActionsFirst)
{
    CPlayer* enemies = battle.AddPlayer();
    CBattleFixture::MakeEnemies(own, enemies);
    CSoldier* struck = battle.AddSoldier(enemies, D3DXVECTOR3(120.0f, 100.0f, 0.0f));
    CArtifact* sword = Bagged(u"Sword");
    std::vector<std::string> log;
    sword->enchantmentActions[ENCHANTMENT_ACTIVATE_EQUIP].Add(new CEquipRecordingAction("equip", log));
    sword->enchantmentActions[ENCHANTMENT_ACTIVATE_STRIKE].Add(new CEquipRecordingAction("strike", log));
    sword->enchantmentActions[ENCHANTMENT_ACTIVATE_UNEQUIP].Add(new CEquipRecordingAction("unequip", log));
    const std::string heroId = std::to_string(hero->id);

    hero->EquipItem(sword, EQUIP_SLOT_WEAPON1);
    ASSERT_EQ(hero->GetEquipment(EQUIP_SLOT_WEAPON1), sword);
    // When equipping, the hero is caster and target at once. The strike and unequip actions on the
    // same sword must stay quiet, which the comparison with the whole list proves.
    EXPECT_EQ(log, (std::vector<std::string>{"run equip caster " + heroId + " on " + heroId}));

    log.clear();
    hero->OnDealtHit(struck, 10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"run strike caster " + heroId + " on " + std::to_string(struck->id)}));

    log.clear();
    hero->UnequipItem(sword, true, 0);
    EXPECT_EQ(hero->GetEquipment(EQUIP_SLOT_WEAPON1), nullptr);
    // The order is part of the check: the equip action is stopped before the unequip action runs,
    // so the latter starts from a hero without the former's effect.
    EXPECT_EQ(log, (std::vector<std::string>{"stop equip", "run unequip caster " + heroId + " on " + heroId}));

    log.clear();
    hero->OnDealtHit(struck, 10.0f);
    EXPECT_TRUE(log.empty()) << "an unworn item strikes with nothing";
}

namespace
{
// A move out of the hero's bag of an item the companion wears takes it off
// the companion, or, when the target has no room, leaves it worn there: it is
// never listed by the target while the companion still wears it.
TEST_F(HeroEquipment, AnItemAnotherUnitWearsComesOffThatUnitOrStaysOnIt)
{
    CEquipHero* companion = MakeHero(true);
    BecomeHost();
    battle.Control()->GetUsers()[1].m_CompanionId = static_cast<int32_t>(companion->id);
    ASSERT_EQ(hero->GetCompanion(), companion);
    struct Case
    {
        const char* what;
        bool targetFull;
        bool moved;
    };
    for (const Case& c : {Case{"target with room", false, true}, Case{"target full", true, false}})
    {
        CArtifact* ring = Make(u"Ring");
        // The ring was made outside the bags, so the companion is its one holder and the hero's
        // bag has never listed it.
        companion->EquipItem(ring, EQUIP_SLOT_RING1);
        ASSERT_EQ(companion->GetEquipment(EQUIP_SLOT_RING1), ring) << c.what;
        ASSERT_EQ(ring->wearer, companion) << c.what;

        CInventory target(INVENTORY_STORAGE, 1, 1);
        // The target is filled until it refuses an item, so the test need not know how many cells
        // it has; 8 is merely the upper bound of the attempts. In the case with room the condition
        // ends the loop at once.
        for (int32_t i = 0; c.targetFull && i < 8; ++i)
        {
            CArtifact* filler = Make(u"Amulet");
            if (!target.AddItem(filler, SInventoryIndex(), false, false, false, false))
            {
                // The refused amulet ended up in no inventory, so clearing the target later would
                // not reach it and it is deleted here.
                battle.Entities()->DeleteArtifact(filler, false, false);
                break;
            }
        }

        // The move is asked of the hero's bag although the ring is on the companion. The checks
        // below cover both ends, target and wearer, since a half-done move would leave the ring
        // listed in two places or in none.
        EXPECT_EQ(profile->HeroInventory.MoveItemTo(&target, ring, SInventoryIndex(), EQUIP_SLOT_NONE), c.moved)
            << c.what;
        EXPECT_EQ(target.Contains(ring), c.moved) << c.what;
        EXPECT_EQ(ring->inventory, c.moved ? &target : nullptr) << c.what;
        EXPECT_EQ(companion->GetEquipment(EQUIP_SLOT_RING1), c.moved ? nullptr : ring) << c.what;
        EXPECT_EQ(ring->equipped, !c.moved) << c.what;
        EXPECT_EQ(ring->wearer, c.moved ? nullptr : companion) << c.what;
        EXPECT_EQ(hero->FindEquippedSlot(ring), EQUIP_SLOT_NONE) << c.what;
        EXPECT_FALSE(profile->HeroInventory.Contains(ring)) << c.what;

        // If the ring stayed on the companion, it is taken off without going back to a bag and
        // then deleted. If it moved, it goes with the target's contents, which are cleared before
        // the target leaves its scope.
        if (!c.moved)
            companion->UnequipItem(ring, false, -1);
        target.Clear(true);
        if (!c.moved)
            battle.Entities()->DeleteArtifact(ring, false, false);
    }
}
// EquipItem takes what it puts on from wherever it lies, whoever asks: an
// item in another unit's bag leaves that bag, one worn by another unit
// comes off it, and of a stack one is worn while the rest stays where it was.
TEST_F(HeroEquipment, WhatIsPutOnLeavesTheBagOrUnitThatHeldItAndOfAStackOnlyOneGoes)
{
    CEquipHero* companion = MakeHero(true);
    BecomeHost();
    battle.Control()->GetUsers()[1].m_CompanionId = static_cast<int32_t>(companion->id);
    // Ring has no stackable value, so the stack case needs a ring kind of its own. It fits the
    // same slots and can lie in the bag as three pieces.
    Define(u"Band", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1)->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 3);
    struct Case
    {
        const char* what;
        const char16_t* name;
        int32_t stack;
        bool inCompanionBag; // else worn by the companion
        int32_t leftThere;   // pieces the companion's bag keeps
    };
    const Case cases[] = {
        {"a ring in the companion's bag", u"Ring", 1, true, 0},
        {"a ring the companion wears", u"Ring", 1, false, 0},
        {"one of a stack of three in the companion's bag", u"Band", 3, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CArtifact* item = Make(c.name, c.stack);
        if (c.inCompanionBag)
            ASSERT_TRUE(profile->CompanionInventory.AddItem(item, SInventoryIndex(1, -1), false, false, false, false));
        else
        {
            ASSERT_TRUE(companion->EquipItem(item, EQUIP_SLOT_RING1));
            ASSERT_EQ(companion->GetEquipment(EQUIP_SLOT_RING1), item);
        }
        EXPECT_TRUE(hero->EquipItem(item, EQUIP_SLOT_RING2));
        // The worn piece is read from the slot and not assumed to be the item passed in. From a
        // stack of three one piece goes on the hero, while the passed item stays in the
        // companion's bag with the other two.
        CArtifact* worn = hero->GetEquipment(EQUIP_SLOT_RING2);
        ASSERT_NE(worn, nullptr);
        EXPECT_EQ(worn->stackCount, 1);
        EXPECT_EQ(worn->wearer, hero);
        EXPECT_FALSE(profile->CompanionInventory.Contains(worn));
        EXPECT_FALSE(profile->HeroInventory.Contains(worn));
        EXPECT_EQ(companion->GetEquipment(EQUIP_SLOT_RING1), nullptr);
        // Pieces are added up, not entries: the remaining two bands lie in one entry, whose stack
        // count of 2 must match leftThere. An empty bag gives 0.
        int32_t kept = 0;
        for (const auto& entry : profile->CompanionInventory.GetItems())
            kept += entry.second->stackCount;
        EXPECT_EQ(kept, c.leftThere);
        if (c.leftThere > 0)
        {
            EXPECT_TRUE(profile->CompanionInventory.Contains(item));
        }
        // The hero's slot 11 and the companion's bag are emptied before the next case. A leftover
        // ring would otherwise be replaced by the next one, and leftover bands would be counted as
        // kept.
        hero->UnequipItem(worn, false, -1);
        battle.Entities()->DeleteArtifact(worn, false, false);
        profile->CompanionInventory.Clear(true);
    }
}
} // namespace
