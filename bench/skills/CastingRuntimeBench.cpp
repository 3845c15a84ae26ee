// The casting runtime's frame costs: the magic pool's update of 1,000 live
// casts with 3 actions each that pass every gate and apply nothing, against
// 3,000 virtual calls and 1,000 copies of an empty action context (goal
// within 3x, no allocation per frame); the action components' update of
// 2,000 timed actions on 200 units against calling the timed actions'
// update directly (goal within 1.5x); the look-up of the last of 40 spells
// against a scan of 40 ids (goal within 2x).
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CTimedAction.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponentPool.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Caster.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<int64_t> g_castingAllocations{0};
} // namespace

// The replacements below pair malloc with free; the compiler, pairing new
// expressions with the free it sees inlined, would warn at every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size)
{
    g_castingAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

// The nothrow forms (std::stable_sort's buffer) come from the same allocator
// as the deletes here free them with: left to the sanitizer build's runtime,
// a buffer it gave was freed here and stopped the run as a mismatch.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return operator new(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

// Objects aligned to cache lines come through these.
void* operator new(size_t size, std::align_val_t align)
{
    g_castingAllocations.fetch_add(1, std::memory_order_relaxed);
    const size_t alignment = static_cast<size_t>(align);
    const size_t rounded = ((size != 0 ? size : 1) + alignment - 1) / alignment * alignment;
    if (void* block = std::aligned_alloc(alignment, rounded))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

namespace
{
// Passes every gate and applies nothing.
class CIdleAction : public C2SkillAction
{
public:
    CIdleAction() : C2SkillAction(ACTION_TYPE_DUMMY) {}
    C2SkillAction* Clone() const override { return new CIdleAction(*this); }
};

struct SBase
{
    virtual ~SBase() = default;
    virtual void Run(int32_t& counter) = 0;
};

struct SDerived : SBase
{
    void Run(int32_t& counter) override { ++counter; }
};

void BM_MagicPoolUpdate(benchmark::State& state)
{
    CBattleFixture battle;
    C2Skill* skill = battle.AddSkill(u"benchtoggle");
    skill->activationType = ACTIVATION_ON_OFF; // never runs out by time
    for (int32_t i = 0; i < 3; ++i)
    {
        CSkillActionData entry;
        entry.action = new CIdleAction();
        skill->actions.Add(entry);
    }
    C2Spell* spell = battle.Entities()->CreateSpell(skill, SIDHolder());
    CMagicPool* pool = battle.Magics();
    for (int32_t i = 0; i < 1000; ++i)
        pool->CreateMagicAtPosition(spell, D3DXVECTOR3(10.0f, 10.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f), nullptr);
    pool->Update(16.0f);
    const int64_t before = g_castingAllocations.load();
    for (auto _ : state)
        pool->Update(16.0f);
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_castingAllocations.load() - before) / static_cast<double>(state.iterations());
    pool->Clear();
}
BENCHMARK(BM_MagicPoolUpdate)->Unit(benchmark::kMicrosecond);

void BM_MagicPoolReference(benchmark::State& state)
{
    std::vector<SBase*> calls;
    for (int32_t i = 0; i < 3000; ++i)
        calls.push_back(new SDerived());
    SActionContext context;
    int32_t counter = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 1000; ++i)
        {
            SActionContext copy(context);
            benchmark::DoNotOptimize(copy);
        }
        for (SBase* call : calls)
            call->Run(counter);
        benchmark::DoNotOptimize(counter);
    }
    for (SBase* call : calls)
        delete call;
}
BENCHMARK(BM_MagicPoolReference)->Unit(benchmark::kMicrosecond);

struct SUnits
{
    SUnits()
    {
        CPlayer* player = battle.AddPlayer();
        for (int32_t u = 0; u < 200; ++u)
        {
            CSoldier* soldier = battle.AddSoldier(player, D3DXVECTOR3(float(u % 20) * 40.0f, float(u / 20) * 40.0f, 0.0f));
            auto* actions = static_cast<CComponent_Action*>(soldier->CreateComponent(COMPONENT_ACTION));
            for (int32_t i = 0; i < 10; ++i)
            {
                auto* timed = new CTimedAction(new CIdleAction(), SIDHolder(soldier), SIDHolder(EID_TIMED_MODIFIER, 1),
                                               SActionContext(), 1.0e30f);
                actions->AddAction(timed);
                all.push_back(timed);
            }
        }
    }
    CBattleFixture battle;
    std::vector<CTimedAction*> all;
};

void BM_UpdateAllComponents(benchmark::State& state)
{
    SUnits units;
    for (auto _ : state)
        UpdateAllComponents(16.0f);
}
BENCHMARK(BM_UpdateAllComponents)->Unit(benchmark::kMicrosecond);

void BM_TimedActionsDirect(benchmark::State& state)
{
    SUnits units;
    for (auto _ : state)
        for (CTimedAction* timed : units.all)
            benchmark::DoNotOptimize(timed->Update(16.0f));
}
BENCHMARK(BM_TimedActionsDirect)->Unit(benchmark::kMicrosecond);

struct SForty
{
    SForty()
    {
        CPlayer* player = battle.AddPlayer();
        CSoldier* soldier = battle.AddSoldier(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        for (int32_t i = 0; i < 40; ++i)
        {
            char16_t name[] = u"benchspell00";
            name[10] = static_cast<char16_t>(u'0' + i / 10);
            name[11] = static_cast<char16_t>(u'0' + i % 10);
            C2Skill* skill = battle.AddSkill(name);
            battle.Learn(soldier, skill);
            ids.push_back(skill->id);
        }
        caster = static_cast<CComponent_Caster*>(soldier->GetComponent(COMPONENT_CASTER));
    }
    CBattleFixture battle;
    CComponent_Caster* caster = nullptr;
    std::vector<uint32_t> ids;
};

void BM_FindSpellLastOf40(benchmark::State& state)
{
    SForty forty;
    const uint32_t last = forty.ids.back();
    for (auto _ : state)
        benchmark::DoNotOptimize(forty.caster->FindSpell(last));
}
BENCHMARK(BM_FindSpellLastOf40);

void BM_ScanOf40Ids(benchmark::State& state)
{
    SForty forty;
    const uint32_t last = forty.ids.back();
    const std::vector<uint32_t>& ids = forty.ids;
    for (auto _ : state)
    {
        size_t found = ids.size();
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == last)
            {
                found = i;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ScanOf40Ids);
} // namespace
