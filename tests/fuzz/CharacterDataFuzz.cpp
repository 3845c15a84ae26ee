// Character records arrive in saves and from peers (character hand-over,
// CREATE_CHARACTER). Any bytes must load or be refused; a record that loads
// goes into a hero of a small registry, which saves it back into the same
// record. That record, stored, loaded into a fresh hero and saved again,
// must give the same bytes. The first byte asks for the vitals too (bit 0)
// and reads a companion's record, the character form and the companion's
// settings, into a companion (bit 1); a loaded companion holds only settings
// its window can make. With bit 2 the loaded hero also goes through the
// registry's stored form and back: what it keeps of the record without
// making it live (items of unknown kinds or slots, unknown skills and their
// cooldowns) must come back unchanged.
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "app/main/CMainCore.h"
#include "items/ArtifactServices.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/support/BattleFixture.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// The item kinds, skills and hero type a record of the seed corpus names.
struct SCharacterDataFuzzWorld
{
    SCharacterDataFuzzWorld()
    {
        auto* definitions = new CArtifactPropertiesMap();
        const struct
        {
            const char16_t* name;
            EARTIFACT_TYPE type;
            EArtifactSubType subType;
        } kinds[] = {{u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD},
                     {u"Rifle", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_RIFLE},
                     {u"Armour", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR},
                     {u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING},
                     {u"Egg", ARTIFACT_TYPE_CONSUMABLE, ARTIFACT_SUBTYPE_CONSUMABLE}};
        for (const auto& kind : kinds)
        {
            SArtifactProperties* definition = definitions->CreateDefinition(C2String(kind.name));
            definition->type = kind.type;
            definition->subType = kind.subType;
            definition->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 5);
        }
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        battle.AddSkill(u"fireball");
        battle.AddSkill(u"icebolt");
        if (C2Skill* aura = battle.AddSkill(u"aura"))
            aura->activationType = ACTIVATION_ON_OFF;

        auto* unit = new CUnitProperties();
        unit->name = C2String(u"FuzzHero");
        unit->namehash = HashName(u"fuzzhero");
        unit->ishero = true;
        unit->issoldier = true;
        auto* soldier = new CSoldierProperties();
        soldier->unit = unit;
        types.objects.Set(unit->namehash, new CUnitSoldierHeroProperties(unit, soldier, new CHeroProperties(), nullptr));
        auto* companionUnit = new CUnitProperties(*unit);
        companionUnit->name = C2String(u"FuzzCompanion");
        companionUnit->namehash = HashName(u"fuzzcompanion");
        companionUnit->iscompanion = true;
        auto* companionSoldier = new CSoldierProperties();
        companionSoldier->unit = companionUnit;
        types.objects.Set(companionUnit->namehash, new CUnitSoldierHeroProperties(companionUnit, companionSoldier,
                                                                                  new CHeroProperties(), nullptr));
        battle.Entities()->m_SoldierPropertiesMap = &types;
        player = battle.AddPlayer();
    }
    ~SCharacterDataFuzzWorld() { battle.Entities()->m_SoldierPropertiesMap = nullptr; }

    CHero* MakeHero(bool companion = false)
    {
        CHero* hero = battle.Entities()->CreateHero(HashName(companion ? u"fuzzcompanion" : u"fuzzhero"));
        if (hero == nullptr)
            std::abort();
        hero->ResetHealthToMax();
        return hero;
    }

    CBattleForInput inputBattle;

    CBattleFixture& battle = inputBattle.Battle();
    CSoldierPropertiesMap types{C2String()};
    CPlayer* player = nullptr;
};

std::vector<uint8_t> CharacterDataFuzzStore(C2CharacterData& record)
{
    C2Archive archive;
    record.Serialize(archive);
    return ArchiveBytes(archive);
}

void CharacterDataFuzzRegistryTrip(SCharacterDataFuzzWorld& world, CHero* hero, const C2CharacterData& record);

// The hero saves back into the record it loaded: fields it does not own stay.
void CharacterDataFuzzCycle(SCharacterDataFuzzWorld& world, C2CharacterData& record, bool restoreVitals,
                            bool throughRegistry)
{
    CHero* hero = world.MakeHero();
    hero->LoadCharacterData(record, restoreVitals);
    hero->SaveCharacterData(record);
    if (throughRegistry)
        CharacterDataFuzzRegistryTrip(world, hero, record);
}

// The part of a record a hero keeps without making it live.
std::vector<uint8_t> CharacterDataFuzzKeptPart(const C2CharacterData& record)
{
    const C2SkillMap* skills = CMainCore::GetInstance(true)->GetSkillMap();
    auto knownItem = [](const C2ArtifactData& item) { return artifact_services::FindDefinition(item.propertiesId) != nullptr; };
    C2CharacterData kept;
    for (const auto& [slot, item] : record.equipment)
        if (slot < 0 || slot >= CHero::kEquipmentSlotCount || !knownItem(item))
            kept.equipment.Set(slot, item);
    for (const C2ArtifactData& item : record.quickItems)
        if (!knownItem(item))
            kept.quickItems.Add(item);
    for (const C2CharacterSkillData& skill : record.skills)
    {
        if (skills != nullptr && skills->objects.FindValue(skill.skillId) != nullptr)
            continue;
        kept.skills.Add(skill);
        if (record.cooldowns.Contains(skill.skillId))
            kept.cooldowns.Set(skill.skillId, record.cooldowns.Get(skill.skillId));
    }
    return CharacterDataFuzzStore(kept);
}

// The hero stored with its registry and loaded back keeps what it kept.
void CharacterDataFuzzRegistryTrip(SCharacterDataFuzzWorld& world, CHero* hero, const C2CharacterData& record)
{
    const uint32_t id = hero->id;
    CEntityManager& entities = *world.battle.Entities();
    C2Archive stored;
    if (!entities.Serialize(stored))
        std::abort();
    const std::vector<uint8_t> form = ArchiveBytes(stored);
    C2Archive load;
    OpenForLoad(load, form.data(), form.size(), C2Archive::CurrentVersion);
    if (!entities.Serialize(load) || load.GetRemaining() != 0 || entities.GetHero(id) == nullptr)
        std::abort();
    C2CharacterData again;
    entities.GetHero(id)->SaveCharacterData(again);
    if (CharacterDataFuzzKeptPart(again) != CharacterDataFuzzKeptPart(record))
        std::abort();
}

std::vector<uint8_t> CompanionDataFuzzStore(C2CompanionData& record)
{
    C2Archive archive;
    record.SerializeCompanion(archive);
    return ArchiveBytes(archive);
}

void CompanionDataFuzzCycle(SCharacterDataFuzzWorld& world, C2CompanionData& record, bool restoreVitals)
{
    auto* companion = dynamic_cast<CCompanion*>(world.MakeHero(true));
    if (companion == nullptr)
        std::abort();
    companion->LoadCharacterData(record, restoreVitals);
    if (companion->GetBehaviour() < 1 || companion->GetBehaviour() > 3 || companion->GetPreviousBehaviour() < 1 ||
        companion->GetPreviousBehaviour() > 3 || (companion->GetLootTypes() & ~0x1FF) != 0 ||
        !std::isfinite(companion->GetPotionThreshold()))
        std::abort();
    companion->SaveCharacterData(record);
}

int CompanionDataFuzzOne(const uint8_t* data, size_t size, bool restoreVitals)
{
    C2CompanionData record;
    C2Archive archive;
    OpenForLoad(archive, data, size, gamedata::kVersionCurrent);
    record.SerializeCompanion(archive);
    if (archive.HasOverrun())
        return 0;

    SCharacterDataFuzzWorld world;
    CompanionDataFuzzCycle(world, record, restoreVitals);
    const std::vector<uint8_t> first = CompanionDataFuzzStore(record);

    C2CompanionData again;
    C2Archive stored;
    OpenForLoad(stored, first.data(), first.size(), gamedata::kVersionCurrent);
    again.SerializeCompanion(stored);
    if (stored.HasOverrun() || stored.GetRemaining() != 0)
        std::abort();
    CompanionDataFuzzCycle(world, again, restoreVitals);
    if (CompanionDataFuzzStore(again) != first)
        std::abort();
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool restoreVitals = (data[0] & 1) != 0;
    const bool companion = (data[0] & 2) != 0;
    const bool throughRegistry = (data[0] & 4) != 0;
    ++data;
    --size;
    if (companion)
        return CompanionDataFuzzOne(data, size, restoreVitals);

    C2CharacterData record;
    C2Archive archive;
    OpenForLoad(archive, data, size, gamedata::kVersionCurrent);
    record.Serialize(archive);
    if (archive.HasOverrun())
        return 0;

    SCharacterDataFuzzWorld world;
    CharacterDataFuzzCycle(world, record, restoreVitals, throughRegistry);
    const std::vector<uint8_t> first = CharacterDataFuzzStore(record);

    C2CharacterData again;
    C2Archive stored;
    OpenForLoad(stored, first.data(), first.size(), gamedata::kVersionCurrent);
    again.Serialize(stored);
    if (stored.HasOverrun() || stored.GetRemaining() != 0)
        std::abort();
    CharacterDataFuzzCycle(world, again, restoreVitals, throughRegistry);
    if (CharacterDataFuzzStore(again) != first)
        std::abort();
    return 0;
}
