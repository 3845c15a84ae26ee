// The magic pool under random sequences of casts made, frames, stops,
// removals and clears, some of them made by the casts' own actions during the
// pool's walk (casts making casts, a cast removing its spell's casts or
// clearing the pool), and a spell held apart from its caster (as a trap holds
// its own) freed while its casts run. After every step taken outside the
// walk: every cast the id map holds is live, under its own id, once; the
// per-skill lists and the count types name only those casts; a cleared pool
// is empty; the realm keeps a magic dummy for exactly the placed, unstopped
// casts with their own effect; no cast's action names a freed spell. A cast
// freed twice or used after its free stops the run under the sanitizers.
#include "gamecontrol/CRealmControl.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{
constexpr int32_t kMagicOpsSkills = 3;
// Casts made by one input: enough for several generations in one walk.
constexpr int32_t kMagicOpsMaxCreated = 160;

// Names the broken rule by its line before stopping the run.
#define MagicOpsRequire(condition) MagicOpsRequireAt((condition), __LINE__)

void MagicOpsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "magic_pool_ops: the rule at line %d is broken\n", line);
    std::abort();
}

// What the actions of each skill do when they run inside the walk.
struct SMagicOpsState
{
    CMagicPool* pool = nullptr;
    C2Spell* spells[kMagicOpsSkills] = {};
    uint8_t modes[kMagicOpsSkills] = {};
    uint8_t targets[kMagicOpsSkills] = {};
    int32_t created = 0;
};

void MagicOpsReact(SMagicOpsState& state, int32_t skill, SActionContext& context)
{
    const uint8_t mode = state.modes[skill];
    C2Spell* other = state.spells[state.targets[skill] % kMagicOpsSkills];
    switch (mode % 6)
    {
    case 1:
        if (state.created < kMagicOpsMaxCreated)
        {
            ++state.created;
            state.pool->CreateMagicAtTarget(other, context.source, D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f), &context);
        }
        break;
    case 2: state.pool->RemoveMagicsOfSpell(other->id); break;
    case 3: state.pool->StopMagicsOfSpell(other->id); break;
    case 4: state.pool->Clear(); break;
    case 5: state.pool->Update(0.0f); break; // re-entered: passes
    default: break;
    }
}

void MagicOpsCheck(CMagicPool& pool, C2Skill* const* skills, bool cleared, const CRealmControl& realm)
{
    int32_t dummies = 0;
    for (const auto& entry : pool)
        if (entry.second != nullptr && realm.FindMagicDummy(entry.second->id) != nullptr)
        {
            MagicOpsRequire(entry.second->hasOwnEffect && entry.second->state != MAGIC_STOPPED);
            ++dummies;
        }
    MagicOpsRequire(realm.GetMagicDummyCount() == dummies);
    std::set<const C2Magic*> held;
    int32_t perType[8] = {};
    for (const auto& entry : pool)
    {
        const C2Magic* magic = entry.second;
        MagicOpsRequire(magic != nullptr);
        MagicOpsRequire(magic->id == entry.first);
        MagicOpsRequire(pool.Find(magic->id) == magic);
        MagicOpsRequire(held.insert(magic).second);
        MagicOpsRequire(!magic->erasePending);
        if (magic->skill != nullptr && magic->skill->countType > 0 && magic->skill->countType < 8)
            ++perType[magic->skill->countType];
    }
    MagicOpsRequire(static_cast<int32_t>(held.size()) == pool.GetCount());
    for (int32_t type = 1; type < 8; ++type)
        MagicOpsRequire(pool.GetCount(static_cast<ESkillCountType>(type)) == perType[type]);
    for (int32_t i = 0; i < kMagicOpsSkills; ++i)
    {
        A2Array<C2Magic*> listed;
        pool.GetMagicsOfSkill(skills[i]->id, listed);
        MagicOpsRequire(listed.GetCount() == pool.CountMagicsOfSkill(skills[i]->id));
        for (C2Magic* magic : listed)
            MagicOpsRequire(held.count(magic) == 1 && magic->skill == skills[i]);
        if (C2Magic* first = pool.FindMagicOfSkill(skills[i]->id))
            MagicOpsRequire(held.count(first) == 1);
    }
    if (cleared)
        MagicOpsRequire(pool.IsEmpty() && pool.GetCount() == 0);
}
// Every action of every live cast names a spell the registry holds, or none.
bool MagicOpsNoFreedSpell(CMagicPool& pool, CEntityManager& entities)
{
    std::set<const C2Spell*> live;
    for (const auto& entry : entities.m_Spells)
        live.insert(entry.second);
    for (const auto& entry : pool)
        for (const C2SkillAction* action : entry.second->actions)
            if (action->spell != nullptr && live.count(action->spell) == 0)
                return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer();
    CBattleFixture::MakeEnemies(own, foe);
    CSoldier* caster = battle.AddSoldier(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CSoldier* enemy = battle.AddSoldier(foe, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    CMagicPool& pool = *battle.Magics();
    const CRealmControl* realm = battle.BecomeRealmMaster({1, 2});

    SMagicOpsState state;
    state.pool = &pool;
    C2Skill* skills[kMagicOpsSkills] = {};
    const char16_t* names[kMagicOpsSkills] = {u"fuzzaura", u"fuzzburst", u"fuzzsigil"};
    for (int32_t i = 0; i < kMagicOpsSkills; ++i)
    {
        C2Skill* skill = battle.AddSkill(names[i]);
        // An on/off cast, an active one that ends at its first update, one that lasts 40 ms.
        skill->activationType = i == 0 ? ACTIVATION_ON_OFF : ACTIVATION_ACTIVE;
        if (i == 2)
        {
            skill->durations.Add(40);
            skill->countType = SKILL_COUNT_TYPE_BOOSTERSIGIL;
            skill->aiCountMax = 3;
        }
        auto* action = new CRecordingAction();
        action->onApply = [&state, i](SActionContext& context) { MagicOpsReact(state, i, context); };
        CSkillActionData entry;
        entry.action = action;
        skill->actions.Add(entry);
        skills[i] = skill;
        state.spells[i] = battle.Learn(caster, skill);
        MagicOpsRequire(state.spells[i] != nullptr);
    }
    const SIDHolder targets[3] = {SIDHolder(caster), SIDHolder(enemy), SIDHolder()};
    C2Spell* held = nullptr;

    for (size_t at = 0; at + 4 <= size && at < 4 * 200; at += 4)
    {
        const uint8_t op = data[at] % 10;
        const int32_t skill = data[at + 1] % kMagicOpsSkills;
        const uint8_t a = data[at + 2];
        const uint8_t b = data[at + 3];
        C2Spell* spell = state.spells[skill];
        bool cleared = false;
        switch (op)
        {
        case 0:
            if (state.created < kMagicOpsMaxCreated)
            {
                ++state.created;
                if (C2Magic* made =
                        pool.CreateMagicAtTarget(spell, targets[a % 3], D3DXVECTOR3(1.0f, 0.0f, 0.0f), nullptr))
                    made->hasOwnEffect = (b & 1) != 0; // the realm keeps a dummy from its first placement
            }
            break;
        case 1:
            if (state.created < kMagicOpsMaxCreated)
            {
                ++state.created;
                pool.CreateMagicAtPosition(spell, D3DXVECTOR3(static_cast<float>(a), static_cast<float>(b), 0.0f),
                                           D3DXVECTOR3(0.0f, 1.0f, 0.0f), nullptr);
            }
            break;
        case 2: pool.Update(static_cast<float>(a) * 4.0f); break;
        case 3:
        {
            // The a-th cast of the id map.
            int32_t left = a % (pool.GetCount() + 1);
            for (const auto& entry : pool)
                if (left-- == 0)
                {
                    entry.second->Stop();
                    break;
                }
            break;
        }
        case 4: pool.RemoveMagicsOfSpell(spell->id); break;
        case 5: pool.StopMagicsOfSpell(spell->id); break;
        case 6:
            pool.Clear();
            cleared = true;
            break;
        case 7:
            // What this skill's actions do inside the walk, and to which skill.
            state.modes[skill] = a;
            state.targets[skill] = b;
            break;
        case 8:
            if ((a & 1) != 0)
                pool.InterruptMagicsOnTarget(enemy->id);
            else
                pool.StopMagicsOfCaster(caster->id);
            break;
        default:
            MagicOpsRequire(pool.Find(static_cast<uint32_t>(a) << 8 | b) == nullptr ||
                            pool.Find(static_cast<uint32_t>(a) << 8 | b)->id == (static_cast<uint32_t>(a) << 8 | b));
            // With b odd: a spell held apart from the caster's own, as a trap
            // holds its spells, casts; or is freed while its casts run.
            if ((b & 1) != 0 && held == nullptr)
            {
                held = battle.Entities()->CreateSpell(skills[skill], SIDHolder(caster));
                if (held != nullptr && state.created < kMagicOpsMaxCreated)
                {
                    ++state.created;
                    pool.CreateMagicAtTarget(held, targets[a % 3], D3DXVECTOR3(1.0f, 0.0f, 0.0f), nullptr);
                }
            }
            else if ((b & 1) != 0)
            {
                battle.Entities()->DeleteSpell(held);
                held = nullptr;
            }
            break;
        }
        MagicOpsCheck(pool, skills, cleared, *realm);
        MagicOpsRequire(MagicOpsNoFreedSpell(pool, *battle.Entities()));
    }
    pool.Update(16.0f);
    MagicOpsCheck(pool, skills, false, *realm);
    pool.Clear();
    MagicOpsCheck(pool, skills, true, *realm);
    return 0;
}
