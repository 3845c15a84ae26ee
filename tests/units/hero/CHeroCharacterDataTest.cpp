// The hero's character record: what a save writes and a load restores,
// items kept or replaced, skills learned and forgotten, cooldowns, vitals,
// and the entries a load cannot make live coming back byte for byte.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/components/CComponent_Caster.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
// Adds no behaviour. It makes protected members public, so that tests can set up vitals, rage and
// consumed items directly and read back what a load put there.
class CDataHero : public CTestHero
{
public:
    using CTestHero::CTestHero;
    using CHero::m_ConsumedItems;
    using CHero::m_Rage;
    using CHero::m_SkillActionLevels;
    using CSoldier::health;
    using CSoldier::rescaleReference;
};

// Takes a non-const record because Serialize works in both directions: on a fresh archive it
// writes, and after RewindForLoad it reads. The bytes are copied out because the archive is a
// local and ends with this call.
std::vector<uint8_t> CharacterDataBytes(C2CharacterData& data)
{
    C2Archive archive;
    data.Serialize(archive);
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&bytes, &size);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// One battle with what a character record names: item kinds, two skills and
// the hero's unit type (base attributes 10) in the unit-properties registry.
struct SCharacterDataWorld
{
    SCharacterDataWorld()
    {
        definitions = new CArtifactPropertiesMap();
        Define(u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD);
        Define(u"Blade", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD);
        Define(u"Armour", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR);
        Define(u"Egg", ARTIFACT_TYPE_CONSUMABLE, ARTIFACT_SUBTYPE_CONSUMABLE);
        Define(u"Pearl", ARTIFACT_TYPE_CONSUMABLE, ARTIFACT_SUBTYPE_CONSUMABLE);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        fireball = battle.AddSkill(u"fireball");
        icebolt = battle.AddSkill(u"icebolt");
        own = battle.AddPlayer();
        heroType = new CHeroProperties();
        // The registry is keyed by the hash of the unit type's name, so the entry has to use the
        // hash of the very type registered here.
        const uint32_t key = battle.UnitType(u"TestHero", true).namehash;
        types.objects.Set(key, new CUnitSoldierHeroProperties(new CUnitProperties(), new CSoldierProperties(), heroType,
                                                              nullptr));
        battle.Entities()->m_SoldierPropertiesMap = &types;
    }
    // types is declared after battle and is therefore destroyed before it. Clearing the pointer
    // here, before any member goes, keeps the entity manager from holding a map that no longer
    // exists while the battle is torn down.
    ~SCharacterDataWorld() { battle.Entities()->m_SoldierPropertiesMap = nullptr; }

    void Define(const char16_t* name, EARTIFACT_TYPE type, EArtifactSubType subType)
    {
        SArtifactProperties* definition = definitions->CreateDefinition(C2String(name));
        definition->type = type;
        definition->subType = subType;
    }

    CDataHero* MakeHero()
    {
        auto* hero = new CDataHero(battle);
        battle.PlaceHero(hero, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // Starts each hero at full health, so that a load which leaves the vitals alone can be
        // told from one that sets them.
        hero->ResetHealthToMax();
        return hero;
    }

    CArtifact* Make(const char16_t* name)
    {
        return CArtifact::Create(definitions->FindByName(C2String(name))->id);
    }

    // Sets both sides of the link by hand, the slot's pointer and the item's own flag and wearer,
    // without going through EquipItem.
    void Wear(CHero* hero, int32_t slot, CArtifact* item)
    {
        hero->SetEquipment(slot, item);
        item->equipped = true;
        item->wearer = hero;
    }

    // A consumed item sits in a list instead of a slot, but it is marked as equipped and names its
    // wearer just like a worn one.
    void Consume(CDataHero* hero, CArtifact* item)
    {
        hero->m_ConsumedItems.Add(item);
        item->equipped = true;
        item->wearer = hero;
    }

    C2Spell* Learn(CHero* hero, C2Skill* skill, int32_t level)
    {
        C2Spell* spell = battle.Learn(hero, skill);
        spell->learned = true;
        spell->AddLevel(level);
        return spell;
    }

    uint32_t Id(const char16_t* name) { return definitions->FindByName(C2String(name))->id; }

    CBattleFixture battle;
    CSoldierPropertiesMap types{C2String()};
    CArtifactPropertiesMap* definitions = nullptr; // the main core's
    // Kept so that a test can change the base attributes between a save and a load.
    CHeroProperties* heroType = nullptr;           // the registry's
    C2Skill* fireball = nullptr;
    C2Skill* icebolt = nullptr;
    CPlayer* own = nullptr;
};

class HeroCharacterData : public ::testing::Test
{
protected:
    // Held by pointer so that a test can destroy the whole world and build a second one in its
    // place.
    std::unique_ptr<SCharacterDataWorld> world = std::make_unique<SCharacterDataWorld>();
};

TEST_F(HeroCharacterData, VitalsComeBackOnlyWhenAsked)
{
    CDataHero* saved = world->MakeHero();
    saved->health = saved->rescaleReference * 0.3f;
    C2CharacterData record;
    saved->SaveCharacterData(record);
    EXPECT_EQ(record.healthPercent, 30);

    CDataHero* kept = world->MakeHero();
    const float full = kept->health;
    // With false the 30 percent in the record is ignored and the hero stays at full health.
    kept->LoadCharacterData(record, false);
    EXPECT_EQ(kept->health, full);
    kept->LoadCharacterData(record, true);
    EXPECT_FLOAT_EQ(kept->health, static_cast<float>(kept->rescaleReference) * 0.3f);

    // Every whole percent survives a load and a save (53 of 100 came back as 52).
    saved->rescaleReference = 100;
    // In floats 53 / 100 lies just under 0.53, and times 100 it ends just under 53, so merely
    // cutting off the fraction would give 52. The save has to round.
    saved->health = 53.0f;
    saved->SaveCharacterData(record);
    EXPECT_EQ(record.healthPercent, 53);
    for (int32_t percent = 1; percent <= 100; ++percent)
    {
        record.healthPercent = percent;
        record.manaPercent = percent;
        // The same hero is loaded a hundred times, so each pass also shows that the percent of the
        // pass before leaves no trace.
        kept->LoadCharacterData(record, true);
        C2CharacterData again;
        kept->SaveCharacterData(again);
        EXPECT_EQ(again.healthPercent, percent);
        EXPECT_EQ(again.manaPercent, percent);
    }
}

TEST_F(HeroCharacterData, ALoadedHeroWaitsAFullPeriodBeforeItRegeneratesOrLosesRage)
{
    CScopedLevelMode level; // units run their frame only in a level
    CDataHero* saved = world->MakeHero();
    saved->health = saved->rescaleReference * 0.3f;
    C2CharacterData record;
    saved->SaveCharacterData(record);
    record.rage = 5;

    // Made from the record as a map entry makes it, then its first frame.
    CDataHero* loaded = world->MakeHero();
    loaded->LoadCharacterData(record, true);
    loaded->m_Rage = 5;
    const float health = loaded->health;
    const float mana = loaded->GetMana();
    // A very short first frame. A regeneration or rage timer that started out as already due would
    // fire in it, and the checks below would see health, mana or rage change.
    loaded->Update(1.0f);
    EXPECT_EQ(loaded->health, health) << "no healing without time passing";
    EXPECT_EQ(loaded->GetMana(), mana);
    EXPECT_EQ(loaded->m_Rage, 5);
    C2CharacterData again;
    loaded->SaveCharacterData(again);
    EXPECT_EQ(again.healthPercent, record.healthPercent);
    EXPECT_EQ(again.manaPercent, record.manaPercent);
}

TEST_F(HeroCharacterData, LongCooldownsAreSavedAndEndedOnesDropped)
{
    CDataHero* hero = world->MakeHero();
    // 3000 left of 8000 is still running but too short to be recorded, which is why the record
    // below holds one cooldown and not two.
    world->Learn(hero, world->fireball, 0)->SetCooldown(8000.0f, 3000.0f);
    C2Spell* icebolt = world->Learn(hero, world->icebolt, 0);
    icebolt->SetCooldown(20000.0f, 5000.0f);
    C2CharacterData record;
    hero->SaveCharacterData(record);
    ASSERT_EQ(record.cooldowns.GetCount(), 1);
    EXPECT_EQ(record.cooldowns.Get(world->icebolt->id).total, 20000.0f);
    EXPECT_EQ(record.cooldowns.Get(world->icebolt->id).left, 5000.0f);

    CDataHero* fresh = world->MakeHero();
    fresh->LoadCharacterData(record, false);
    // The fresh hero never learned icebolt, so the load has to create the spell before it can set
    // the cooldown on it.
    C2Spell* loaded = fresh->FindSpell(world->icebolt->id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->cooldownTotal, 20000.0f);
    EXPECT_EQ(loaded->cooldownLeft, 5000.0f);

    // The same record saved again after the cooldown ended.
    icebolt->SetCooldown(20000.0f, 0.0f);
    // Saves into the record that already holds the icebolt entry. Leaving the ended cooldown out
    // is not enough; the save has to remove the old key.
    hero->SaveCharacterData(record);
    EXPECT_FALSE(record.cooldowns.Contains(world->icebolt->id));
}

TEST_F(HeroCharacterData, SkillsFollowTheRecord)
{
    CDataHero* hero = world->MakeHero();
    world->Learn(hero, world->fireball, 2);
    C2CharacterData record;
    hero->SaveCharacterData(record);
    ASSERT_EQ(record.skills.GetCount(), 1);
    EXPECT_EQ(record.skills[0].level, 2);

    C2Spell* later = world->Learn(hero, world->icebolt, 0);
    // The record knows only fireball, so icebolt loses its learned mark while the spell object,
    // and any pointer to it, stays valid.
    hero->LoadCharacterData(record, false);
    EXPECT_FALSE(later->learned) << "learned after the save";
    EXPECT_EQ(hero->FindSpell(world->icebolt->id), later) << "unlearned, not deleted";

    CDataHero* fresh = world->MakeHero();
    fresh->LoadCharacterData(record, false);
    C2Spell* made = fresh->FindSpell(world->fireball->id);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->learned);
    EXPECT_EQ(made->GetLevel(true), 2);
}

TEST_F(HeroCharacterData, ItemsOfTheSavedKindKeepTheirIds)
{
    CDataHero* hero = world->MakeHero();
    CArtifact* sword = world->Make(u"Sword");
    CArtifact* armour = world->Make(u"Armour");
    world->Wear(hero, 0, sword);
    world->Wear(hero, 4, armour);
    C2CharacterData record;
    hero->SaveCharacterData(record);
    // Two changes of different weight: slot 0 gets another value for the same kind of item, slot 4
    // another kind altogether. The first is written into the existing item, the second needs a new
    // one.
    record.equipment.Get(0).strength = 17;
    record.equipment.Get(4).propertiesId = world->Id(u"Blade");
    // Noted before the load, because the load deletes this item and the armour pointer must not be
    // used afterwards.
    const uint32_t armourId = armour->id;

    hero->LoadCharacterData(record, false);
    EXPECT_EQ(hero->GetEquipment(0), sword) << "same kind: restored in place";
    EXPECT_EQ(sword->strength, 17);
    ASSERT_NE(hero->GetEquipment(4), nullptr);
    EXPECT_EQ(hero->GetEquipment(4)->definitionId, world->Id(u"Blade"));
    EXPECT_TRUE(hero->GetEquipment(4)->equipped);
    // The replacement has to be linked from both sides, as Wear does it, not just put into the
    // slot.
    EXPECT_EQ(hero->GetEquipment(4)->wearer, hero);
    EXPECT_EQ(world->battle.Entities()->GetArtifact(armourId), nullptr) << "another kind: deleted";
}

TEST_F(HeroCharacterData, ConsumedItemsFollowTheRecord)
{
    CDataHero* hero = world->MakeHero();
    CArtifact* eggs[3] = {world->Make(u"Egg"), world->Make(u"Egg"), world->Make(u"Egg")};
    for (CArtifact* egg : eggs)
        world->Consume(hero, egg);
    // Taken now for the same reason as above: the third egg is gone after the load, and only its
    // id can still be looked up.
    const uint32_t thirdId = eggs[2]->id;
    C2CharacterData record;
    hero->SaveCharacterData(record);
    // The record now lists two eggs against three live ones. The first two are matched by position
    // and keep their objects, and the surplus one is deleted.
    record.quickItems.RemoveAt(2);
    hero->LoadCharacterData(record, false);
    ASSERT_EQ(hero->m_ConsumedItems.GetCount(), 2);
    EXPECT_EQ(hero->m_ConsumedItems[0], eggs[0]);
    EXPECT_EQ(hero->m_ConsumedItems[1], eggs[1]);
    EXPECT_EQ(world->battle.Entities()->GetArtifact(thirdId), nullptr);

    // A replaced entry takes its place; the one after it stays itself.
    record.quickItems[0].propertiesId = world->Id(u"Pearl");
    // Entry 0 is now of another kind than the live egg, entry 1 is not. Only the first is remade,
    // at the same index, so the second must not move or be made anew.
    hero->LoadCharacterData(record, false);
    ASSERT_EQ(hero->m_ConsumedItems.GetCount(), 2);
    EXPECT_EQ(hero->m_ConsumedItems[0]->definitionId, world->Id(u"Pearl"));
    EXPECT_EQ(hero->m_ConsumedItems[1], eggs[1]);
}

TEST_F(HeroCharacterData, AttributeBonusesOutliveANewBase)
{
    CDataHero* hero = world->MakeHero();
    hero->body = 15;
    C2CharacterData record;
    hero->SaveCharacterData(record);
    // The record stores what was added to the base, not the total: 15 less the base of 10 is 5.
    EXPECT_EQ(record.spentBody, 5);
    world->heroType->body = 12;
    hero->LoadCharacterData(record, false);
    // The new base of 12 plus the recorded 5. Had the total been saved, the hero would be back at
    // 15 and the better base lost.
    EXPECT_EQ(hero->body, 17);
}

TEST_F(HeroCharacterData, ActionLevelsAreHeldToZeroToThree)
{
    CDataHero* hero = world->MakeHero();
    C2CharacterData record;
    A2Array<int32_t> levels;
    levels.Add(7);
    levels.Add(-2);
    levels.Add(1);
    record.heroValueLists.Set(world->fireball->id, levels);
    hero->LoadCharacterData(record, false);
    const A2Array<int32_t>& loaded = hero->m_SkillActionLevels.Get(world->fireball->id);
    // Values out of range are pulled to the nearest limit, 7 to 3 and -2 to 0. They are not
    // dropped, so the list keeps its length and each level stays with its action.
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded[0], 3);
    EXPECT_EQ(loaded[1], 0);
    EXPECT_EQ(loaded[2], 1);
}

TEST_F(HeroCharacterData, TheLevelIsHeldToTheTable)
{
    struct Case
    {
        int32_t recorded;
        int32_t loaded;
    };
    // Below 1 the level becomes 1, above the cap it becomes the cap: 0 and -5 load as 1, 31 and
    // 16777223 as 30. The values 1, 17 and 30 pass unchanged.
    const Case cases[] = {{0, 1}, {-5, 1}, {1, 1}, {17, 17}, {30, 30}, {31, 30}, {16777223, 30}};
    for (const Case& c : cases)
    {
        CDataHero* hero = world->MakeHero();
        // The rows rest on a cap of 30. Should the level table change, this stops the test with a
        // clear reason.
        ASSERT_EQ(hero->GetLevelCap(), 30);
        C2CharacterData record;
        record.level = c.recorded;
        hero->LoadCharacterData(record, false);
        EXPECT_EQ(hero->GetLevel(), c.loaded) << "recorded " << c.recorded;
    }
}

TEST_F(HeroCharacterData, WhatTheLoadCannotMakeComesBackByteForByte)
{
    CDataHero* hero = world->MakeHero();
    world->Wear(hero, 0, world->Make(u"Sword"));
    world->Consume(hero, world->Make(u"Egg"));
    world->Consume(hero, world->Make(u"Pearl"));
    world->Learn(hero, world->fireball, 1)->SetCooldown(30000.0f, 12000.0f);
    C2CharacterData record;
    hero->SaveCharacterData(record);

    C2ArtifactData unknown;
    // No item kind in this world has this id, so the load cannot build an item from the entry.
    unknown.propertiesId = 0xDEADBEEF;
    unknown.strength = 9;
    record.equipment.Set(4, unknown);
    // The same unknown item under two keys: 4 is a real equipment slot, 40 lies outside the slots.
    // The end of the test shows that they are given up under different conditions.
    record.equipment.Set(40, unknown);
    A2Array<C2ArtifactData> consumed;
    // The unknown item goes between the two known ones, giving Egg, unknown, Pearl. The hero's
    // live list holds only two, so the save has to remember where the kept entry stood to restore
    // the order.
    consumed.Add(record.quickItems[0]);
    consumed.Add(unknown);
    consumed.Add(record.quickItems[1]);
    record.quickItems = consumed;
    C2CharacterSkillData skill;
    skill.skillId = 0x0BADF00D;
    skill.level = 4;
    skill.powerups.Add(2);
    record.skills.Add(skill);
    // There is no live spell to read this cooldown from, so it can only come back if the hero
    // keeps the entry itself.
    record.cooldowns.Set(skill.skillId, SCooldown{50000.0f, 1.0f});
    const std::vector<uint8_t> bytes = CharacterDataBytes(record);

    CDataHero* fresh = world->MakeHero();
    fresh->LoadCharacterData(record, true);
    EXPECT_EQ(fresh->GetEquipment(4), nullptr);
    EXPECT_EQ(fresh->m_ConsumedItems.GetCount(), 2);
    C2CharacterData again;
    fresh->SaveCharacterData(again);
    // Comparing bytes covers every serialized field and the order of the entries, also those that
    // no line here names.
    EXPECT_EQ(CharacterDataBytes(again), bytes);

    // Once the slot held something else, the kept item is given up, also
    // after that was taken off again.
    CArtifact* armour = world->Make(u"Armour");
    fresh->EquipItem(armour, 4);
    ASSERT_EQ(fresh->GetEquipment(4), armour);
    fresh->SaveCharacterData(again);
    EXPECT_EQ(again.equipment.Get(4).propertiesId, world->Id(u"Armour"));
    fresh->UnequipItem(armour, false, -1);
    fresh->SaveCharacterData(again);
    // Slot 4 is empty again at this point. If the unknown item were still kept for it, it would
    // turn up here and the player would get back what the armour had replaced.
    EXPECT_FALSE(again.equipment.Contains(4));
    EXPECT_TRUE(again.equipment.Contains(40)) << "a key outside the slots stays";
}

// The closing check of the hero's record: saved after a battle, loaded into
// a fresh registry and saved again, the bytes are the same.
TEST_F(HeroCharacterData, ABattleHeroLoadsIntoAFreshRegistryUnchanged)
{
    // The only thing that leaves the block below. Pointers and ids of the first world mean nothing
    // once it is destroyed.
    std::vector<uint8_t> bytes;
    {
        CDataHero* hero = world->MakeHero();
        world->Wear(hero, 0, world->Make(u"Sword"));
        world->Wear(hero, 4, world->Make(u"Armour"));
        world->Consume(hero, world->Make(u"Egg"));
        world->Learn(hero, world->fireball, 1);
        world->Learn(hero, world->icebolt, 0);
        hero->AssignSkillSlot(2, static_cast<int32_t>(world->fireball->id), true);
        CPlayer* enemies = world->battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(world->own, enemies);
        CSoldier* foe = world->battle.AddMelee(enemies, D3DXVECTOR3(115.0f, 100.0f, 0.0f));
        // One command object serves both sides: it is aimed at the hero for the foe, then at the
        // foe for the hero.
        SBattleCommand attack(SBattleCommand::KIND_ATTACK, 1);
        attack.Target = SIDHolder(EID_SOLDIER, hero->id);
        foe->GiveCommand(attack, false);
        attack.Target = SIDHolder(EID_SOLDIER, foe->id);
        hero->GiveCommand(attack, false);
        // 120 frames of 16 make 1920 of battle time, enough to move the hero away from its freshly
        // made state.
        for (int32_t frame = 0; frame < 120; ++frame)
            world->battle.RunUnitFrame(16.0f);
        // From here on damage, experience and a long cooldown are set outright, so the record
        // holds more than defaults whatever the fight brought.
        hero->ChangeHealth(-7.0f, foe);
        hero->AddExperience(250);
        hero->FindSpell(world->icebolt->id)->SetCooldown(25000.0f, 9000.0f);
        C2CharacterData record;
        hero->SaveCharacterData(record);
        bytes = CharacterDataBytes(record);
    }
    // Destroyed first, in a step of its own. The assignment below builds the new world before it
    // lets go of the old one, so without this line two worlds would exist at once.
    world.reset();
    world = std::make_unique<SCharacterDataWorld>();

    C2CharacterData record;
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Turns the archive from writing to reading. The same Serialize call that would append to it
    // now fills the record from the start of the bytes.
    archive.RewindForLoad();
    record.Serialize(archive);
    // A read past the end would leave the record partly filled, and the comparison below would
    // then fail without showing why.
    ASSERT_FALSE(archive.HasOverrun());
    CDataHero* fresh = world->MakeHero();
    // The recorded item kinds and skills are found again because the second world defines the same
    // names as the first.
    fresh->LoadCharacterData(record, true);
    C2CharacterData again;
    fresh->SaveCharacterData(again);
    EXPECT_EQ(CharacterDataBytes(again), bytes);
}

std::vector<uint8_t> RegistryFormBytes(CEntityManager& entities)
{
    C2Archive archive;
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile in a
    // function that returns a vector.
    EXPECT_TRUE(entities.Serialize(archive));
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&bytes, &size);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Replaces the units in the given registry. Pointers to them from before the call are no longer
// valid, so callers fetch the hero again by its id.
bool LoadRegistryForm(CEntityManager& entities, const std::vector<uint8_t>& form)
{
    C2Archive archive;
    archive.SetData(form.data(), static_cast<uint32_t>(form.size()));
    archive.RewindForLoad();
    return entities.Serialize(archive);
}

// The entries a hero keeps from its record (an unknown worn item, an unknown
// consumed item, an unknown skill and its cooldown) survive a round trip
// through the registry's stored form, so the next record holds them again. A
// form stored before the hero kept them still loads, keeping none.
TEST_F(HeroCharacterData, KeptEntriesSurviveTheRegistrysStoredForm)
{
    CEntityManager& entities = *world->battle.Entities();
    CDataHero* hero = world->MakeHero();
    // The hero pointer does not outlive the first load below; the id does.
    const uint32_t id = hero->id;
    // Alone: a loaded player links the units of the registry it replaces.
    world->own->RemoveHero(hero);
    C2CharacterData record;
    hero->SaveCharacterData(record);

    // The older form: the same, without the hero's trailer of a tag and four
    // empty lists.
    std::vector<uint8_t> form = RegistryFormBytes(entities);
    // Twenty bytes: four for the tag and four for each of the four counts, all zero because this
    // hero has kept nothing so far. That makes the trailer's bytes known in advance, so they can
    // be searched for.
    const uint8_t tag[] = {'K', 'E', 'P', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto at = std::search(form.begin(), form.end(), std::begin(tag), std::end(tag));
    ASSERT_NE(at, form.end());
    // Cuts out just the trailer and leaves every other byte as the registry wrote it, so the load
    // meets the data that follows right where the tag would have been.
    form.erase(at, at + sizeof(tag));
    ASSERT_TRUE(LoadRegistryForm(entities, form));
    ASSERT_NE(entities.GetHero(id), nullptr);
    C2CharacterData older;
    entities.GetHero(id)->SaveCharacterData(older);
    EXPECT_EQ(CharacterDataBytes(older), CharacterDataBytes(record));

    C2ArtifactData unknown;
    unknown.propertiesId = 0xDEADBEEF;
    unknown.strength = 9;
    record.equipment.Set(4, unknown);
    record.equipment.Set(40, unknown);
    // Set only after both equipment entries were stored, so the stack of 3 belongs to the consumed
    // item alone.
    unknown.stackCount = 3;
    record.quickItems.Add(unknown);
    C2CharacterSkillData skill;
    skill.skillId = 0x0BADF00D;
    skill.level = 4;
    skill.powerups.Add(2);
    record.skills.Add(skill);
    record.cooldowns.Set(skill.skillId, SCooldown{50000.0f, 1.0f});
    // Fetched by id, because the load of the older form replaced the hero made at the start.
    entities.GetHero(id)->LoadCharacterData(record, true);
    C2CharacterData saved;
    entities.GetHero(id)->SaveCharacterData(saved);
    // The hero wears, holds and knows nothing of its own, so these counts are purely kept entries:
    // keys 4 and 40, one consumed item, one skill. Without the check, the comparison below could
    // pass on two records that had both lost them.
    ASSERT_EQ(saved.equipment.GetCount(), 2);
    ASSERT_EQ(saved.quickItems.GetCount(), 1);
    ASSERT_EQ(saved.skills.GetCount(), 1);
    const std::vector<uint8_t> bytes = CharacterDataBytes(saved);

    // The second trip stores what the first one loaded, so an entry that is dropped or doubled on
    // the way in shows up as well.
    for (int32_t trip = 1; trip <= 2; ++trip)
    {
        ASSERT_TRUE(LoadRegistryForm(entities, RegistryFormBytes(entities))) << trip;
        ASSERT_NE(entities.GetHero(id), nullptr) << trip;
        C2CharacterData again;
        entities.GetHero(id)->SaveCharacterData(again);
        EXPECT_EQ(CharacterDataBytes(again), bytes) << "round trip " << trip;
    }
}
} // namespace
