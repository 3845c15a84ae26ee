#include "skills/CMagicPool.h"

#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"

CMagicPool::~CMagicPool()
{
    Clear();
}

C2Magic* CMagicPool::CreateMagic(C2Spell* spell, const SIDHolder& target, const D3DXVECTOR3& position,
                                 const D3DXVECTOR3& direction, const SActionContext* parent)
{
    if (spell == nullptr)
        return nullptr;
    const C2Skill* skill = spell->GetSkill();
    if (skill != nullptr && skill->countType != ESkillCountType(0))
        ++counts[skill->countType];
    auto* magic = new C2Magic(spell, target, position, direction, parent);
    // A cast made by a cast during the walk is one generation deeper.
    magic->poolGeneration = walking ? walkGeneration + 1 : 0;
    Set(magic->id, magic);
    if (skill != nullptr && (skill->aiCanAiCastOnSameTarget || skill->aiCountMax >= 0))
        magicsBySkill[skill->id].Add(magic);
    return magic;
}

C2Magic* CMagicPool::CreateMagicAtTarget(C2Spell* spell, const SIDHolder& target, const D3DXVECTOR3& direction,
                                         const SActionContext* parent)
{
    return CreateMagic(spell, target, D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f), direction, parent);
}

C2Magic* CMagicPool::CreateMagicAtPosition(C2Spell* spell, const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                                           const SActionContext* parent)
{
    return CreateMagic(spell, SIDHolder(), position, direction, parent);
}

C2Magic* CMagicPool::Find(uint32_t id) const
{
    return FindValue(id);
}

C2Magic* CMagicPool::FindMagic(const SIDHolder& caster, uint32_t skillId) const
{
    for (const auto& entry : *this)
    {
        C2Magic* magic = entry.second;
        if (magic->state != MAGIC_STOPPED && magic->caster == caster && magic->skill != nullptr &&
            magic->skill->id == skillId)
            return magic;
    }
    return nullptr;
}

C2Magic* CMagicPool::FindMagicOfSkill(uint32_t skillId) const
{
    for (const auto& entry : *this)
        if (entry.second->skill != nullptr && entry.second->skill->id == skillId)
            return entry.second;
    return nullptr;
}

int32_t CMagicPool::GetCount(ESkillCountType type) const
{
    return counts.Contains(type) ? counts.Get(type) : 0;
}

int32_t CMagicPool::CountMagicsOfSkill(uint32_t skillId) const
{
    return magicsBySkill.Contains(skillId) ? magicsBySkill.Get(skillId).GetCount() : 0;
}

void CMagicPool::GetMagicsOfSkill(uint32_t skillId, A2Array<C2Magic*>& out) const
{
    out.Clear();
    if (magicsBySkill.Contains(skillId))
        out = magicsBySkill.Get(skillId);
}

void CMagicPool::GetMagicsOnTarget(const SIDHolder& target, A2Array<C2Magic*>& out) const
{
    out.Clear();
    for (const auto& entry : *this)
        if (entry.second->target == target)
            out.Add(entry.second);
}

bool CMagicPool::IsPointInMagicArea(const D3DXVECTOR2& point) const
{
    for (const auto& entry : *this)
    {
        const C2Magic* magic = entry.second;
        const C2Skill* skill = magic->skill;
        if (skill == nullptr || skill->positive || (skill->flags & 8u) != 0 || skill->travelingSpeed != 0)
            continue;
        if (magic->durationMs > 0.0f && magic->durationMs < 1000.0f)
            continue;
        if (magic->area != nullptr && magic->area->IsInside(point))
            return true;
    }
    return false;
}

CMagicPool::iterator CMagicPool::EraseMagic(iterator entry)
{
    C2Magic* magic = entry->second;
    if (const C2Skill* skill = magic->skill)
    {
        if (skill->countType != ESkillCountType(0) && counts.Contains(skill->countType) &&
            counts.Get(skill->countType) >= 1)
            --counts.Get(skill->countType);
        if (magicsBySkill.Contains(skill->id))
        {
            A2Array<C2Magic*>& list = magicsBySkill.Get(skill->id);
            const int32_t at = list.Find(magic);
            if (at >= 0)
                list.RemoveAt(at);
        }
    }
    iterator next = Erase(entry);
    delete magic;
    return next;
}

void CMagicPool::Update(float frameTimeMs)
{
    // Re-entered from a cast's update (a zero-time update of a new cast runs
    // its actions): the outer walk reaches every cast.
    if (walking)
        return;
    walking = true;
    for (iterator entry = begin(); entry != end();)
    {
        C2Magic* magic = entry->second;
        if (magic->erasePending)
        {
            entry = EraseMagic(entry);
            continue;
        }
        if (magic->poolGeneration > kMaxGenerationsPerWalk)
        {
            // Too deep for this frame: it runs from the next one on.
            magic->poolGeneration = 0;
            ++entry;
            continue;
        }
        walkGeneration = magic->poolGeneration;
        const bool alive = magic->Update(frameTimeMs);
        magic->poolGeneration = 0;
        // The cast's actions may have asked to remove it: the walk erases it.
        if (!alive || magic->erasePending)
            entry = EraseMagic(entry);
        else
            ++entry;
    }
    walking = false;
    walkGeneration = 0;
}

void CMagicPool::StopMagicsOfSpell(uint32_t spellId)
{
    for (auto& entry : *this)
        if (entry.second->spellId == spellId)
            entry.second->Stop();
}

void CMagicPool::RemoveMagicsOfSpell(uint32_t spellId)
{
    for (iterator entry = begin(); entry != end();)
    {
        C2Magic* magic = entry->second;
        if (magic->spellId != spellId || magic->erasePending)
        {
            ++entry;
            continue;
        }
        magic->Stop();
        magic->Update(0.0f);
        if (walking)
        {
            // Nothing is deleted under a running update: the walk erases it.
            magic->erasePending = true;
            ++entry;
        }
        else
            entry = EraseMagic(entry);
    }
}

void CMagicPool::StopMagicsOfCaster(const SIDHolder& caster)
{
    for (auto& entry : *this)
        if (entry.second->caster == caster && entry.second->skill != nullptr &&
            entry.second->skill->canStopAtCasterDeath)
            entry.second->Stop();
}

void CMagicPool::StopMagicsOnTarget(const SIDHolder& target)
{
    for (auto& entry : *this)
        if (entry.second->target == target && entry.second->skill != nullptr &&
            entry.second->skill->canStopAtTargetDeath)
            entry.second->Stop();
}

void CMagicPool::InterruptMagicsOfCaster(const SIDHolder& caster)
{
    for (auto& entry : *this)
        if (entry.second->caster == caster && entry.second->IsInterruptible())
            entry.second->Stop();
}

void CMagicPool::InterruptMagicsOnTarget(uint32_t soldierId)
{
    const SIDHolder target(EID_SOLDIER, soldierId);
    for (auto& entry : *this)
        if (entry.second->target == target && entry.second->IsInterruptible())
            entry.second->Stop();
}

void CMagicPool::Clear()
{
    if (walking)
    {
        // Inside the walk only marks: the walk erases.
        for (auto& entry : *this)
            entry.second->erasePending = true;
        return;
    }
    for (auto& entry : *this)
        delete entry.second;
    A2Map<unsigned long, C2Magic*>::Clear();
    counts.Clear();
    magicsBySkill.Clear();
}
