/*
 * Keeps the owner's spells as pointers to objects that the entity manager holds, with a parallel
 * list of skill ids for quick lookup. AppendSpell and ClearSpells change the two lists together,
 * and the idle mark with them. A third list holds spell ids for storage: Serialize fills it, and
 * after a load AfterLoad turns the ids back into spells through the entity manager. Passive and
 * on/off spells are started and stopped here as a group when the owner's values change.
 */
#include "units/components/CComponent_Caster.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "units/components/CComponentOwner.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

void CComponent_Caster::OnTakenFromPool()
{
    // Besides removing leftovers this ends in ClearSpells, so a component just taken is idle until
    // its first spell.
    DeleteSpells();
}

int32_t CComponent_Caster::Update(float dt)
{
    for (int32_t i = 0; i < m_Spells.GetCount(); ++i)
        if (m_Spells[i] != nullptr)
            m_Spells[i]->Update(dt);
    return 0;
}

void CComponent_Caster::OnOwnerChanged(CComponentOwner*, CComponentOwner* newOwner)
{
    // The entity manager still holds the spells.
    if (newOwner == nullptr)
        ClearSpells();
}

void CComponent_Caster::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        m_SpellIds.Clear();
        // A null spell is stored as id 0, so the count still equals the number of entries. Three
        // spells take 16 bytes: 4 for the count and 4 for each id.
        for (C2Spell* spell : m_Spells)
            m_SpellIds.Add(spell != nullptr ? spell->id : 0u);
        archive.WriteInt32(m_SpellIds.GetCount());
        for (uint32_t spellId : m_SpellIds)
            archive.WriteInt32(spellId);
        return;
    }
    // Old spells and ids go first, so a load that fails part way leaves the component empty.
    ClearSpells();
    m_SpellIds.Clear();
    int32_t count = 0;
    archive.ReadInt32(count);
    // Each id is 4 bytes: a count the remaining bytes cannot hold fails the load.
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, 4))
    {
        // Marks the archive as failed for a negative count too, which reading alone would not
        // report.
        archive.SetOverrun();
        return;
    }
    // Ids gather in a local list and reach the member once the last one has been read.
    A2Array<uint32_t> loaded;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t spellId = 0;
        archive.ReadInt32(spellId);
        if (archive.HasOverrun())
            return;
        loaded.Add(spellId);
    }
    m_SpellIds = loaded;
}

void CComponent_Caster::AfterLoad()
{
    ResolveSpellIds();
}

void CComponent_Caster::ResolveSpellIds()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // An id the manager does not know is skipped, so the spell list can be shorter than the id
    // list. Nothing is cleared here: a second call would list the spells twice.
    for (uint32_t spellId : m_SpellIds)
        if (C2Spell* spell = entities->GetSpell(spellId))
            AppendSpell(spell);
}

void CComponent_Caster::OnReturnedToPool()
{
    // Must come before DeleteSpells, which empties the list walked here.
    for (C2Spell* spell : m_Spells)
        if (spell != nullptr && spell->skill != nullptr)
            spell->skill->ResetActions();
    DeleteSpells();
}

void CComponent_Caster::DeleteSpells()
{
    A2Array<C2Spell*> spells(m_Spells);
    // The members are emptied before the first deletion, so code reached from it finds no spell
    // here that is about to go.
    ClearSpells();
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (C2Spell* spell : spells)
    {
        if (spell == nullptr)
            continue;
        // Deletes only when the manager has this very object under the id; a different spell with
        // the same id is left alone.
        if (entities != nullptr && entities->GetSpell(spell->id) == spell)
            entities->DeleteSpell(spell);
    }
}

C2Spell* CComponent_Caster::AddSpell(uint32_t skillId)
{
    C2SkillMap* skills = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSkillMap() : nullptr;
    C2Skill* skill = skills != nullptr ? skills->Find(skillId) : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (skill == nullptr || entities == nullptr)
        return nullptr;
    CIDHolder* object = owner != nullptr ? owner->GetOwningObject() : nullptr;
    C2Spell* spell = entities->CreateSpell(skill, object != nullptr ? SIDHolder(object) : SIDHolder());
    if (spell == nullptr)
        return nullptr;
    auto* soldier = object != nullptr && object->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(object) : nullptr;
    // Spells of non-heroes, and of a caster without an owning object, count as learned at once; a
    // hero's spell keeps the state it was created with.
    if (soldier == nullptr || !soldier->IsHero())
        spell->learned = true;
    AppendSpell(spell);
    return spell;
}

void CComponent_Caster::UpdateSpells()
{
    for (int32_t i = 0; i < m_Spells.GetCount(); ++i)
        if (m_Spells[i] != nullptr && m_Spells[i]->skill != nullptr && m_Spells[i]->skill->masteryOfId != 0)
            m_Spells[i]->ActivatePassive();
    // The second pass covers the whole list, so a spell whose skill has a masteryOfId is activated
    // in both passes.
    for (int32_t i = 0; i < m_Spells.GetCount(); ++i)
        if (m_Spells[i] != nullptr)
            m_Spells[i]->ActivatePassive();
}

void CComponent_Caster::StopPermanentSpells(bool remove)
{
    for (int32_t i = 0; i < m_Spells.GetCount(); ++i)
    {
        C2Spell* spell = m_Spells[i];
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill != nullptr &&
            (skill->activationType == ACTIVATION_ON_OFF || skill->activationType == ACTIVATION_PASSIVE))
            spell->StopMagics(remove);
    }
}

void CComponent_Caster::RefreshSpells()
{
    // The permanent casts run with the values they started with: stop them,
    // then start the passives again and switch the switched-on skills on again.
    A2Array<C2Spell*> wereOn;
    // Noted before anything is stopped, so the switching on at the end goes by the state on entry.
    for (C2Spell* spell : m_Spells)
        if (spell != nullptr && spell->skill != nullptr && spell->skill->activationType == ACTIVATION_ON_OFF &&
            spell->IsOn())
            wereOn.Add(spell);
    StopPermanentSpells(false);
    UpdateSpells();
    for (C2Spell* spell : wereOn)
        spell->SetOn(true);
}

void CComponent_Caster::AppendSpell(C2Spell* spell)
{
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    m_Spells.Add(spell);
    // Id 0 holds the place of a spell without a skill. Leaving the entry out would shift later ids
    // against their spells, and FindSpell would return the wrong one.
    m_SkillIds.Add(skill != nullptr ? skill->id : 0u);
    SetIdle(false);
}

void CComponent_Caster::ClearSpells()
{
    m_Spells.Clear();
    m_SkillIds.Clear();
    // Without spells its Update does nothing.
    SetIdle(true);
}

C2Spell* CComponent_Caster::FindSpell(uint32_t skillId) const
{
    // Follows the position in the id list: with ids 12, 0, 40, a search for 40 ends at index 2 and
    // returns m_Spells[2].
    int32_t index = 0;
    for (const uint32_t id : m_SkillIds)
    {
        // A spell without a skill keeps id 0 here but is never found.
        if (id == skillId && m_Spells[index] != nullptr && m_Spells[index]->GetSkill() != nullptr)
            return m_Spells[index];
        ++index;
    }
    return nullptr;
}

void CComponent_Caster::PreloadSpellAssets()
{
    // A spell shares its skill's record; the registry hands it out for loading.
    C2SkillMap* skills = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSkillMap() : nullptr;
    for (C2Spell* spell : m_Spells)
    {
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (C2Skill* record = skill != nullptr && skills != nullptr ? skills->Find(skill->id) : nullptr)
            record->PreloadAssets();
    }
}
