#include "skills/CMagicPool.h"

#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "units/battleworld/CWorld.h"

#include <algorithm>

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
    Set(magic->id, magic);
    live.push_back(magic);
    // A cast made by a cast during the walk is one generation deeper.
    liveGenerations.push_back(walking ? walkGeneration + 1 : 0);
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
    for (C2Magic* magic : live)
        if (magic != nullptr && magic->state != MAGIC_STOPPED && magic->caster == caster && magic->skill != nullptr &&
            magic->skill->id == skillId)
            return magic;
    return nullptr;
}

C2Magic* CMagicPool::FindMagicOfSkill(uint32_t skillId) const
{
    for (C2Magic* magic : live)
        if (magic != nullptr && magic->skill != nullptr && magic->skill->id == skillId)
            return magic;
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
    for (C2Magic* magic : live)
        if (magic != nullptr && magic->target == target)
            out.Add(magic);
}

bool CMagicPool::IsPointInMagicArea(const D3DXVECTOR2& point) const
{
    for (const C2Magic* magic : live)
    {
        if (magic == nullptr)
            continue;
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

void CMagicPool::EraseMagicAt(size_t index)
{
    C2Magic* magic = live[index];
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
    // A later cast that took the same id keeps its entry.
    if (FindValue(magic->id) == magic)
        Erase(static_cast<unsigned long>(magic->id));
    if (walking)
    {
        live[index] = nullptr;
        ++walkHoles;
    }
    else
    {
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
        liveGenerations.erase(liveGenerations.begin() + static_cast<std::ptrdiff_t>(index));
    }
    delete magic;
}

void CMagicPool::Update(float frameTimeMs)
{
    // Re-entered from a cast's update (a zero-time update of a new cast runs
    // its actions): the outer walk reaches every cast.
    if (walking)
        return;
    walking = true;
    // The world outlives the walk: found once for every cast.
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    const CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    walkMarks = 0;
    walkHoles = 0;
    // By index: casts made during the walk are appended and reached in it.
    for (size_t i = 0; i < live.size(); ++i)
    {
        C2Magic* magic = live[i];
        if (magic == nullptr)
            continue;
        // The casts, their action lists and their actions lie apart in
        // memory, and each is found through the one before: ask for them in
        // stages, each a place nearer than the last, so that no request waits
        // on a read still under way. Three places ahead, the cast's per-frame
        // fields; two ahead, its action list and its area; at the next, its
        // actions.
        if (i + 3 < live.size())
            if (const C2Magic* ahead = live[i + 3])
            {
                const char* fields = reinterpret_cast<const char*>(ahead);
                for (size_t offset = C2Magic::kFrameFieldsBegin; offset < C2Magic::kFrameFieldsEnd; offset += 64)
                    __builtin_prefetch(fields + offset);
            }
        if (i + 2 < live.size())
            if (const C2Magic* ahead = live[i + 2])
            {
                __builtin_prefetch(ahead->actions.begin().base());
                __builtin_prefetch(ahead->area);
            }
        if (i + 1 < live.size())
            if (const C2Magic* next = live[i + 1])
                for (const C2SkillAction* action : next->actions)
                {
                    __builtin_prefetch(action);
                    __builtin_prefetch(reinterpret_cast<const char*>(action) + 64);
                }
        if (magic->erasePending) [[unlikely]]
        {
            EraseMagicAt(i);
            continue;
        }
        const int32_t generation = liveGenerations[i];
        if (generation != 0) [[unlikely]]
        {
            liveGenerations[i] = 0;
            // Too deep for this frame: it runs from the next one on.
            if (generation > kMaxGenerationsPerWalk)
                continue;
        }
        walkGeneration = generation;
        const bool alive = magic->Update(frameTimeMs, world);
        // The cast's actions may have asked to remove it: the walk erases it.
        if (!alive || magic->erasePending) [[unlikely]]
            EraseMagicAt(i);
    }
    // A removal or clear from a later cast's update marks casts the walk has
    // passed: they go now, with nothing running, not a frame later (until then
    // Find still answered them, and a cleared pool was not empty).
    if (walkMarks != 0)
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i] != nullptr && live[i]->erasePending)
                EraseMagicAt(i);
    if (walkHoles != 0)
    {
        size_t kept = 0;
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i] != nullptr)
            {
                live[kept] = live[i];
                liveGenerations[kept] = liveGenerations[i];
                ++kept;
            }
        live.resize(kept);
        liveGenerations.resize(kept);
    }
    walking = false;
    walkGeneration = 0;
}

void CMagicPool::StopMagicsOfSpell(uint32_t spellId)
{
    for (C2Magic* magic : live)
        if (magic != nullptr && magic->spellId == spellId)
            magic->Stop();
}

void CMagicPool::DetachSpellFromMagics(uint32_t spellId)
{
    for (C2Magic* magic : live)
        if (magic != nullptr && magic->spellId == spellId)
            magic->DetachSpellFromActions();
}

void CMagicPool::RemoveMagicsOfSpell(uint32_t spellId)
{
    for (size_t i = 0; i < live.size(); ++i)
    {
        C2Magic* magic = live[i];
        if (magic == nullptr || magic->spellId != spellId || magic->erasePending)
            continue;
        // Marked first, so that a removal re-entered from its last update passes it by.
        magic->erasePending = true;
        ++walkMarks;
        magic->Stop();
        magic->Update(0.0f);
        // Inside the walk nothing is deleted under a running update: the walk erases it.
        if (walking)
            continue;
        // The last update may have changed the list: find the cast's place again.
        if (i >= live.size() || live[i] != magic)
        {
            const auto at = std::find(live.begin(), live.end(), magic);
            if (at == live.end())
                continue;
            i = static_cast<size_t>(at - live.begin());
        }
        EraseMagicAt(i);
        --i;
    }
}

void CMagicPool::StopMagicsOfCaster(const SIDHolder& caster)
{
    for (C2Magic* magic : live)
        if (magic != nullptr && magic->caster == caster && magic->skill != nullptr && magic->skill->canStopAtCasterDeath)
            magic->Stop();
}

void CMagicPool::StopMagicsOnTarget(const SIDHolder& target)
{
    for (C2Magic* magic : live)
        if (magic != nullptr && magic->target == target && magic->skill != nullptr && magic->skill->canStopAtTargetDeath)
            magic->Stop();
}

void CMagicPool::InterruptMagicsOfCaster(const SIDHolder& caster)
{
    for (C2Magic* magic : live)
        if (magic != nullptr && magic->caster == caster && magic->IsInterruptible())
            magic->Stop();
}

void CMagicPool::InterruptMagicsOnTarget(uint32_t soldierId)
{
    const SIDHolder target(EID_SOLDIER, soldierId);
    for (C2Magic* magic : live)
        if (magic != nullptr && magic->target == target && magic->IsInterruptible())
            magic->Stop();
}

void CMagicPool::Clear()
{
    if (walking)
    {
        // Inside the walk only marks: the walk erases.
        for (C2Magic* magic : live)
            if (magic != nullptr)
            {
                magic->erasePending = true;
                ++walkMarks;
            }
        return;
    }
    // Taken out first: a cast's destructor finds the pool already empty.
    std::vector<C2Magic*> doomed;
    doomed.swap(live);
    liveGenerations.clear();
    A2Map<unsigned long, C2Magic*>::Clear();
    counts.Clear();
    magicsBySkill.Clear();
    for (C2Magic* magic : doomed)
        delete magic;
}
