// The hero's character record: what a save writes of a live hero and how a
// load sets a hero up from a record. Records arrive from saves and from
// peers, so a load keeps what it cannot make live and writes it back.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "items/CArtifact.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent_Caster.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cooldowns at most this long end before they matter between levels.
constexpr float kHeroDataLongCooldownMs = 10000.0f;
constexpr int32_t kHeroDataPowerupCount = 3;
constexpr int32_t kHeroDataMaxActionLevel = 3;

bool HeroDataIsHost()
{
    CMainCore* core = CMainCore::FindInstance();
    return core == nullptr || core->GetGameControl() == nullptr || GetLocalRealmControl() != nullptr;
}

// The hero's unit type in the unit-properties registry, with its hero part.
const CHeroProperties* HeroDataBaseType(const CHero& hero)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    const CUnitProperties* unit = hero.GetUnitProperties();
    if (entities == nullptr || unit == nullptr)
        return nullptr;
    const CUnitSoldierHeroProperties* set = entities->GetUnitProperties(unit->namehash);
    return set != nullptr ? set->hero : nullptr;
}

// The whole percent of value in maximum. The 0.001 keeps the percent a load
// turned into value: trunc(53 / 100 x 100) is 52 in float.
int32_t HeroDataPercent(float value, int32_t maximum)
{
    if (maximum <= 0)
        return 0;
    return c2int::TruncSaturated(value / static_cast<float>(maximum) * 100.0f + 0.001f);
}

// Percents outside 0-100 come only from damaged or foreign records.
float HeroDataPercentFactor(int32_t percent)
{
    return static_cast<float>(std::clamp(percent, 0, 100)) * 0.01f;
}

CArtifact* HeroDataMakeItem(const C2ArtifactData& data)
{
    CArtifact* item = CArtifact::Create(data.propertiesId);
    if (item != nullptr)
        item->RestoreFromData(data);
    return item;
}

C2ArtifactData HeroDataStoreItem(const CArtifact& item)
{
    C2ArtifactData data;
    data.propertiesId = item.definitionId;
    item.StoreToData(data);
    return data;
}
} // namespace

void CHero::DeleteLoadedItem(CArtifact* item)
{
    for (CArtifact*& worn : m_Equipment)
        if (worn == item)
            worn = nullptr;
    for (int32_t index = m_ConsumedItems.Find(item); index >= 0; index = m_ConsumedItems.Find(item))
        m_ConsumedItems.RemoveAt(index);
    if (item == nullptr)
        return;
    item->RemoveModifiers(this);
    item->equipped = false;
    item->wearer = nullptr;
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        entities->DeleteArtifact(item, false, false);
}

void CHero::LoadCharacterData(const C2CharacterData& data, bool restoreVitals)
{
    m_SkillPoints = data.skillPoints;
    m_AbilityPoints = data.abilityPoints;
    m_Experience = data.experience;
    // The level indexes the hero's tables, and the hero's own stored form
    // refuses one outside them: a record's (a save's, a peer's) is held to them.
    m_Level = std::clamp(data.level, 1, GetLevelCap());
    m_FirstWeaponSet = data.weaponSet;
    m_StoredFlag = data.reservedFlag ? 1 : 0;

    // A hero made by the registry always finds its type; any other keeps its attributes.
    if (const CHeroProperties* base = HeroDataBaseType(*this))
    {
        body = c2int::Add(base->body, data.spentBody);
        dexterity = c2int::Add(base->dexterity, data.spentDexterity);
        willpower = c2int::Add(base->willpower, data.spentWillpower);
        luck = c2int::Add(base->luck, data.spentLuck);
    }
    m_Rage = data.rage;

    // Equipment: an item of the saved kind is restored in place and keeps its
    // id; another is replaced; an unknown kind leaves the slot empty and is kept.
    m_KeptEquipment.Clear();
    for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
    {
        const C2ArtifactData* saved = data.equipment.Contains(slot) ? &data.equipment.Get(slot) : nullptr;
        CArtifact* current = m_Equipment[slot];
        if (current != nullptr && (saved == nullptr || current->definitionId != saved->propertiesId))
        {
            DeleteLoadedItem(current);
            current = nullptr;
        }
        if (saved == nullptr)
            continue;
        if (current != nullptr)
        {
            current->RestoreFromData(*saved);
            continue;
        }
        CArtifact* made = HeroDataMakeItem(*saved);
        if (made == nullptr)
        {
            m_KeptEquipment.Set(slot, *saved);
            continue;
        }
        m_Equipment[slot] = made;
        made->equipped = true;
        made->wearer = this;
    }
    for (const auto& entry : data.equipment)
        if (entry.first < 0 || entry.first >= kEquipmentSlotCount)
            m_KeptEquipment.Set(entry.first, entry.second);

    // Consumed items: live index k follows the record's known entries. A
    // replacement takes the replaced item's index, so that the items after it
    // keep theirs and are matched with their own saved entries.
    m_KeptConsumedItems.Clear();
    int32_t live = 0;
    for (int32_t index = 0; index < data.quickItems.GetCount(); ++index)
    {
        const C2ArtifactData& saved = data.quickItems[index];
        CArtifact* current = live < m_ConsumedItems.GetCount() ? m_ConsumedItems[live] : nullptr;
        if (current != nullptr && current->definitionId == saved.propertiesId)
        {
            current->RestoreFromData(saved);
            ++live;
            continue;
        }
        CArtifact* made = HeroDataMakeItem(saved);
        if (made == nullptr)
        {
            m_KeptConsumedItems.Set(index, saved);
            continue;
        }
        if (current != nullptr)
            DeleteLoadedItem(current);
        A2Array<CArtifact*> items;
        for (int32_t i = 0; i < m_ConsumedItems.GetCount(); ++i)
        {
            if (i == live)
                items.Add(made);
            items.Add(m_ConsumedItems[i]);
        }
        if (live >= m_ConsumedItems.GetCount())
            items.Add(made);
        m_ConsumedItems = items;
        made->equipped = true;
        made->wearer = this;
        ++live;
    }
    while (m_ConsumedItems.GetCount() > live)
        DeleteLoadedItem(m_ConsumedItems[live]);

    // The page index picks one of two pages; any other value would read past them.
    m_SkillBarPage = data.selectedActionSlot == 1 ? 1 : 0;
    for (int32_t page = 0; page < kSkillBarPageCount; ++page)
    {
        const C2SkillBarData& bar = data.weaponSetBars[page];
        SSkillBarPage& target = m_SkillBarPages[page];
        for (int32_t i = 0; i < SSkillBarPage::kSlotCount; ++i)
            target.m_Slots[i] = SHeroAction{bar.actions[i].kind, static_cast<int32_t>(bar.actions[i].id)};
        for (int32_t i = 0; i < SSkillBarPage::kStoredActionCount; ++i)
        {
            const int32_t* values = bar.slots[i].values;
            target.m_StoredActions[i] = SStoredAction{values[0], SHeroAction{values[1], values[2]}};
        }
    }

    // Three levels share at most three points; a larger one made the
    // automatic powerup choice loop on.
    m_SkillActionLevels.Clear();
    for (const auto& entry : data.heroValueLists)
    {
        A2Array<int32_t> levels;
        for (int32_t level : entry.second)
            levels.Add(std::clamp(level, 0, kHeroDataMaxActionLevel));
        m_SkillActionLevels.Set(entry.first, levels);
    }

    m_KeptSkills.Clear();
    m_KeptCooldowns.Clear();
    const auto keepSkill = [&](const C2CharacterSkillData& saved) {
        m_KeptSkills.Add(saved);
        if (data.cooldowns.Contains(saved.skillId))
            m_KeptCooldowns.Set(saved.skillId, data.cooldowns.Get(saved.skillId));
    };
    auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER));
    if (caster == nullptr)
    {
        for (const C2CharacterSkillData& saved : data.skills)
            keepSkill(saved);
    }
    else
    {
        const bool hosted = HeroDataIsHost();
        A2Map<uint32_t, C2Spell*> spells;
        A2Array<uint32_t> unsaved;
        for (C2Spell* spell : caster->GetSpells())
        {
            if (spell == nullptr || spell->skill == nullptr)
                continue;
            if (!spells.Contains(spell->skill->id))
                spells.Set(spell->skill->id, spell);
            if (spell->learned)
                unsaved.Add(spell->skill->id);
        }
        for (const C2CharacterSkillData& saved : data.skills)
        {
            C2Spell* spell = spells.FindValue(saved.skillId);
            if (spell == nullptr)
            {
                spell = caster->AddSpell(saved.skillId);
                if (spell == nullptr || spell->skill == nullptr)
                {
                    keepSkill(saved);
                    continue;
                }
                spells.Set(saved.skillId, spell);
                spell->skill->PreloadAssets();
            }
            while (unsaved.Contains(saved.skillId))
                unsaved.Remove(saved.skillId);
            const int32_t oldLevel = spell->GetLevel(true);
            const bool wasLearned = spell->learned;
            spell->learned = true;
            spell->AddLevel(std::max(saved.level, 0) - oldLevel);
            for (int32_t index : saved.powerups)
            {
                if (index < 0 || index >= kHeroDataPowerupCount)
                    continue;
                if (const EPowerupType type = spell->skill->GetPowerupType(index); type != 0)
                    spell->SetPowerup(type, true);
            }
            if (hosted && (!wasLearned || spell->GetLevel(true) != oldLevel))
            {
                if (spell->skill->activationType == ACTIVATION_ON_OFF && spell->IsOn())
                {
                    spell->SetOn(false);
                    spell->SetOn(true);
                }
                else if (spell->skill->activationType == ACTIVATION_PASSIVE)
                    spell->StopMagics(false);
            }
            if (data.cooldowns.Contains(saved.skillId))
            {
                const SCooldown& cooldown = data.cooldowns.Get(saved.skillId);
                // A time that is no number or has no end would block the skill for good.
                if (std::isfinite(cooldown.total) && std::isfinite(cooldown.left))
                    spell->SetCooldown(cooldown.total, cooldown.left);
            }
        }
        for (uint32_t skillId : unsaved)
        {
            C2Spell* spell = spells.FindValue(skillId);
            spell->learned = false;
            spell->StopMagics(false);
        }
        if (hosted)
            caster->UpdateSpells();
    }

    for (int32_t i = 0; i < kExtraSkillSlotCount; ++i)
        AssignSkillSlot(i, static_cast<int32_t>(data.extraSkillSlots[i]), true);

    ReapplyItemModifiers();
    ApplyMasteryModifiers();

    if (restoreVitals)
    {
        rescaleReference = GetMaxHealth(false);
        const float hitPoints = static_cast<float>(rescaleReference) * HeroDataPercentFactor(data.healthPercent);
        if (hitPoints > 0.0f)
        {
            alive = true;
            NoteWakeState();
        }
        ChangeHealth(hitPoints - health, nullptr);
        m_LastMaxMana = GetMaxMana();
        AddMana(static_cast<float>(m_LastMaxMana) * HeroDataPercentFactor(data.manaPercent) - m_Mana);
        // The record keeps no timers: they start a full period from now. At
        // 0 the first frame would tick at once, and every load or map entry
        // would heal the hero, add mana and take rage without time passing.
        m_HpRegenTimer = C2ConstArray::GetFloat(ConstId::HERO_HP_REGENERATION_INTERVAL);
        m_ManaRegenTimer = C2ConstArray::GetFloat(ConstId::HERO_MANA_REGENERATION_INTERVAL);
        m_RageDecayTimer = C2ConstArray::GetFloat(ConstId::HERO_RAGE_REDUCTION_INTERVAL);
    }
}

void CHero::SaveCharacterData(C2CharacterData& data)
{
    data.skillPoints = m_SkillPoints;
    data.abilityPoints = m_AbilityPoints;
    data.experience = m_Experience;
    data.level = m_Level;
    data.weaponSet = m_FirstWeaponSet;
    data.reservedFlag = m_StoredFlag != 0;

    if (const CHeroProperties* base = HeroDataBaseType(*this))
    {
        data.spentBody = c2int::Sub(body, base->body);
        data.spentDexterity = c2int::Sub(dexterity, base->dexterity);
        data.spentWillpower = c2int::Sub(willpower, base->willpower);
        data.spentLuck = c2int::Sub(luck, base->luck);
    }

    data.healthPercent = HeroDataPercent(health, rescaleReference != -1 ? rescaleReference : GetMaxHealth(false));
    data.manaPercent = HeroDataPercent(m_Mana, m_LastMaxMana != -1 ? m_LastMaxMana : GetMaxMana());
    data.rage = m_Rage;

    data.equipment.Clear();
    for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
        if (const CArtifact* item = m_Equipment[slot])
            data.equipment.Set(slot, HeroDataStoreItem(*item));
    // A kept item goes back under its key while nothing else took its slot;
    // once something did, the kept one is given up for good.
    for (auto it = m_KeptEquipment.begin(); it != m_KeptEquipment.end();)
    {
        if (data.equipment.Contains(it->first))
        {
            it = m_KeptEquipment.Erase(it);
            continue;
        }
        data.equipment.Set(it->first, it->second);
        ++it;
    }

    // Consumed items, the kept ones at their saved indices.
    data.quickItems.Clear();
    auto kept = m_KeptConsumedItems.begin();
    for (const CArtifact* item : m_ConsumedItems)
    {
        for (; kept != m_KeptConsumedItems.end() && kept->first <= data.quickItems.GetCount(); ++kept)
            data.quickItems.Add(kept->second);
        if (item != nullptr)
            data.quickItems.Add(HeroDataStoreItem(*item));
    }
    for (; kept != m_KeptConsumedItems.end(); ++kept)
        data.quickItems.Add(kept->second);

    data.selectedActionSlot = m_SkillBarPage;
    for (int32_t page = 0; page < kSkillBarPageCount; ++page)
    {
        const SSkillBarPage& source = m_SkillBarPages[page];
        C2SkillBarData& bar = data.weaponSetBars[page];
        for (int32_t i = 0; i < SSkillBarPage::kSlotCount; ++i)
            bar.actions[i] = SSkillBarAction{source.m_Slots[i].m_Kind, static_cast<uint32_t>(source.m_Slots[i].m_SkillId)};
        for (int32_t i = 0; i < SSkillBarPage::kStoredActionCount; ++i)
        {
            const SStoredAction& stored = source.m_StoredActions[i];
            bar.slots[i].values[0] = stored.m_SlotIndex;
            bar.slots[i].values[1] = stored.m_Entry.m_Kind;
            bar.slots[i].values[2] = stored.m_Entry.m_SkillId;
        }
    }
    for (int32_t i = 0; i < kExtraSkillSlotCount; ++i)
        data.extraSkillSlots[i] = static_cast<uint32_t>(m_ExtraSkillSlots[i]);

    data.heroValueLists = m_SkillActionLevels;

    // The cooldowns are built anew: a reused record brought back ones that had ended.
    data.skills.Clear();
    data.cooldowns.Clear();
    if (auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER)))
    {
        for (C2Spell* spell : caster->GetSpells())
        {
            if (spell == nullptr || spell->skill == nullptr || !spell->learned)
                continue;
            const uint32_t skillId = spell->skill->id;
            if (spell->cooldownTotal > kHeroDataLongCooldownMs && spell->cooldownLeft > 0.0f)
                data.cooldowns.Set(skillId, SCooldown{spell->cooldownTotal, spell->cooldownLeft});
            C2CharacterSkillData saved;
            saved.skillId = skillId;
            saved.level = spell->GetLevel(true);
            for (int32_t index = 0; index < kHeroDataPowerupCount; ++index)
                if (const EPowerupType type = spell->skill->GetPowerupType(index);
                    type != 0 && spell->GetPowerups().Contains(type))
                    saved.powerups.Add(index);
            data.skills.Add(saved);
        }
    }
    for (const C2CharacterSkillData& saved : m_KeptSkills)
        data.skills.Add(saved);
    for (const auto& entry : m_KeptCooldowns)
        if (!data.cooldowns.Contains(entry.first))
            data.cooldowns.Set(entry.first, entry.second);
}
