#pragma once
// A learned spell made only to start casts of another skill. The casts copy
// what they need and their actions are detached from it, so the spell is
// deleted as soon as the creating step ends: on every path out of it, a
// refused creation and an early return included, or it stays registered with
// the entity manager for the rest of the battle.
#include "app/main/CMainCore.h"
#include "foundation/SIDHolder.h"
#include "skills/C2Spell.h"
#include "units/registry/CEntityManager.h"

#include <cstdint>

struct C2Skill;

class CTemporarySpell
{
public:
    // The spell of the skill for the owner, made by the given entity manager
    // (the program's one when null); without a skill or a manager none is made.
    CTemporarySpell(C2Skill* skill, const SIDHolder& owner, CEntityManager* entities = nullptr)
        : m_Entities(entities != nullptr ? entities : CMainCore::FindEntityManager())
    {
        if (skill != nullptr && m_Entities != nullptr)
            m_Spell = m_Entities->CreateSpell(skill, owner);
        if (m_Spell != nullptr)
            m_Id = m_Spell->id;
    }
    CTemporarySpell(const CTemporarySpell&) = delete;
    CTemporarySpell& operator=(const CTemporarySpell&) = delete;
    ~CTemporarySpell() { Reset(); }

    C2Spell* Get() const { return m_Spell; }
    C2Spell* operator->() const { return m_Spell; }
    explicit operator bool() const { return m_Spell != nullptr; }
    // The id the spell was registered under; 0 when none was made.
    uint32_t GetId() const { return m_Id; }

    // Deletes the spell now; later calls do nothing. A spell the manager no
    // longer lists under its id is not ours to delete any more.
    void Reset()
    {
        C2Spell* spell = m_Spell;
        m_Spell = nullptr;
        if (spell != nullptr && m_Entities != nullptr && m_Entities->GetSpell(m_Id) == spell)
            m_Entities->DeleteSpell(spell);
    }

private:
    CEntityManager* m_Entities = nullptr;
    C2Spell* m_Spell = nullptr;
    uint32_t m_Id = 0;
};
