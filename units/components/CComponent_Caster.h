#pragma once
// The owner's learned spells: found by skill id, created from skill ids,
// counted down every frame, passives started, and stored by id.
#include "foundation/A2Array.h"
#include "units/components/CComponent.h"

#include <cstdint>

class C2Spell;

class CComponent_Caster : public CComponent
{
public:
    CComponent_Caster() { type = COMPONENT_CASTER; }
    void OnTakenFromPool() override;
    int32_t Update(float dt) override;
    void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) override;
    // The A2Array form of the spell ids; the entity manager stores the spells.
    void Serialize(C2Archive& archive) override;
    void AfterLoad() override;
    void OnReturnedToPool() override;
    // Stops the live magics of the passive and on/off spells, re-evaluates the
    // spells and switches the owner's switched-on skills on again.
    void RefreshSpells();
    // Every spell's skill preloads its assets.
    void PreloadSpellAssets();
    // The owner's learned spells, not owned (the entity manager holds them).
    const A2Array<C2Spell*>& GetSpells() const { return m_Spells; }
    // The first spell of the skill; null when the owner has not learned it.
    C2Spell* FindSpell(uint32_t skillId) const;
    // A spell of the skill for the owning object; nothing for an unknown skill.
    C2Spell* AddSpell(uint32_t skillId);
    // Starts the passive spells, mastery tiers first.
    void UpdateSpells();
    void StopPermanentSpells(bool remove);
    void DeleteSpells();
    void ResolveSpellIds();
    const A2Array<uint32_t>& GetSpellIds() const { return m_SpellIds; }

private:
    // Adds a spell to both lists.
    void AppendSpell(C2Spell* spell);
    void ClearSpells();

    A2Array<C2Spell*> m_Spells;
    // The skill id of each spell in m_Spells, at the same index: FindSpell runs
    // several times a frame per unit and scans these instead of following two
    // pointers per spell. A spell's skill is set when it is made and never changes.
    A2Array<uint32_t> m_SkillIds;
    A2Array<uint32_t> m_SpellIds;
};
