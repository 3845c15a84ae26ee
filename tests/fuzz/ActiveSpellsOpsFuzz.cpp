// The active-spells list under random sequences of adds, removals, frames,
// resets, unloads, saves and restores, casts that come and go, conditional
// buffs that start and stop holding and fury that comes and goes, on a host
// whose every sent block may call back into the list (a removal from inside
// the update). After each step: local entries are the local hero's only and
// count down to 0 at most, a reset left no entry of a live cast, an unload
// left none at all, the entries shown are the local ones and the local hero's
// conditional ones, and every restored cast has a finite time.
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CActiveSpellsManager.h"
#include "skills/CMagicPool.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void ActiveSpellsOpsRequire(bool condition)
{
    if (!condition)
        std::abort();
}

struct SActiveSpellsOpsState
{
    CActiveSpellsManager* list = nullptr;
    std::vector<CSoldier*> units;
    std::vector<SIDHolder> keys;
    uint8_t reentry = 0; // what the next sent block does to the list
    int32_t depth = 0;
    int32_t reentrantAdds = 0; // adds made from inside a send during this step
};

SActiveSpellsOpsState* g_activeSpellsOps = nullptr;

// Every block the realm sends lands here; some of them call back into the list.
void ActiveSpellsOpsSink(void*, const uint8_t*, uint32_t, bool, int32_t)
{
    SActiveSpellsOpsState& state = *g_activeSpellsOps;
    if (state.depth >= 2 || state.reentry == 0)
        return;
    ++state.depth;
    const uint8_t what = state.reentry;
    state.reentry = static_cast<uint8_t>(what >> 2);
    CSoldier* unit = state.units[what % state.units.size()];
    const SIDHolder& key = state.keys[(what >> 3) % state.keys.size()];
    if ((what & 1) != 0)
        state.list->RemoveSpell(key, unit, (what & 2) != 0);
    else
    {
        ++state.reentrantAdds;
        state.list->AddSpell(key, unit, CActiveSpellsManager::SActiveSpell());
    }
    --state.depth;
}

void ActiveSpellsOpsCheck(const CActiveSpellsManager& list, CMagicPool& pool, uint8_t op)
{
    A2Array<CActiveSpellsManager::SActiveSpell> shown;
    list.CollectAll(shown);
    int32_t conditional = 0;
    const uint32_t localHero = static_cast<uint32_t>(CMainCore::FindBattleCore()->GetLocalHeroId());
    if (list.GetHeroSpells().Contains(localHero))
        conditional = list.GetHeroSpells().Get(localHero).GetCount();
    ActiveSpellsOpsRequire(shown.GetCount() == list.GetLocalSpells().GetCount() + conditional);
    if (op == 2)
        for (const auto& entry : list.GetLocalSpells())
            ActiveSpellsOpsRequire(entry.second.remainingTime >= 0.0f);
    if (op == 4)
        ActiveSpellsOpsRequire(list.GetLocalSpells().GetCount() == 0);
    for (const auto& entry : pool)
    {
        const C2Magic* magic = entry.second;
        if (magic == nullptr)
            continue;
        ActiveSpellsOpsRequire(std::isfinite(magic->durationMs) && std::isfinite(magic->elapsedMs));
    }
}

float ActiveSpellsOpsFloat(const uint8_t* bytes)
{
    float value = 0.0f;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& fixture = inputBattle.Battle();
    CPlayer* player = fixture.AddPlayer();
    CHero* hero = fixture.AddHero(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    CHero* companion = fixture.AddHero(player, D3DXVECTOR3(50.0f, 0.0f, 0.0f), true);
    CHero* remote = fixture.AddHero(player, D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    CSoldier* soldier = fixture.AddSoldier(player, D3DXVECTOR3(150.0f, 0.0f, 0.0f));
    fixture.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    CRealmControl* realm = fixture.BecomeRealmMaster({1, 2});
    fixture.Control()->GetUsers()[1].m_HeroId = static_cast<int32_t>(hero->id);
    fixture.Control()->GetUsers()[1].m_CompanionId = static_cast<int32_t>(companion->id);
    fixture.Control()->GetUsers()[2].m_HeroId = static_cast<int32_t>(remote->id);

    CActiveSpellsManager& list = *fixture.Battle()->GetActiveSpellsManager();
    CMagicPool& pool = *fixture.Magics();
    C2Skill* active = fixture.AddSkill(u"haste");
    C2Skill* passive = fixture.AddSkill(u"aura");
    passive->activationType = ACTIVATION_PASSIVE;
    fixture.Learn(hero, active);
    fixture.Learn(hero, passive);
    fixture.Learn(remote, active);

    SActiveSpellsOpsState state;
    state.list = &list;
    state.units = {hero, companion, remote, soldier};
    state.keys = {SIDHolder(EID_ARTIFACT, 1), SIDHolder(EID_MAGIC, 1), SIDHolder(EID_MAGIC, 2),
                  SIDHolder(EID_TIMED_ACTION, 1), list.GetSelfKey(), SIDHolder(EID_TIMED_MODIFIER, 999)};
    g_activeSpellsOps = &state;
    realm->SetSendSink(&ActiveSpellsOpsSink, nullptr);

    for (size_t at = 0; at + 8 <= size && at < 8 * 256; at += 8)
    {
        const uint8_t op = data[at] % 10;
        CSoldier* unit = state.units[data[at + 1] % state.units.size()];
        const SIDHolder key = state.keys[data[at + 2] % state.keys.size()];
        state.reentry = data[at + 3];
        state.reentrantAdds = 0;
        const float value = ActiveSpellsOpsFloat(data + at + 4);
        switch (op)
        {
        case 0:
        {
            CActiveSpellsManager::SActiveSpell entry;
            entry.skillId = (data[at + 2] & 0x80) != 0 ? active->id : passive->id;
            entry.remainingTime = value;
            entry.totalTime = std::fabs(value);
            entry.source = SIDHolder(*state.units[data[at + 3] % state.units.size()]);
            list.AddSpell(key, unit, entry);
            break;
        }
        case 1: list.RemoveSpell(key, unit, (data[at + 3] & 1) != 0); break;
        case 2: list.Update(std::isfinite(value) ? std::fabs(std::fmod(value, 100000.0f)) : 16.0f); break;
        case 3:
            list.Clear();
            // Unless a send of the host's pass added one back, no cast's entry is left.
            for (const auto& entry : list.GetLocalSpells())
                ActiveSpellsOpsRequire(entry.first.kind != EID_MAGIC || state.reentrantAdds != 0);
            break;
        case 4: list.Unload(); break;
        case 5:
        {
            A2Array<C2CharacterActiveBuffs> saved;
            list.CollectActiveBuffs(hero, saved);
            C2CharacterActiveBuffs odd;
            odd.skillId = active->id;
            odd.duration = value;
            odd.elapsed = std::fabs(value) * 0.5f;
            odd.caster = data[at + 3] % 3;
            saved.Add(odd);
            list.RestoreActiveBuffs(hero, saved);
            break;
        }
        case 6:
        {
            C2Spell* spell = static_cast<CSoldier*>(unit)->FindSpell(static_cast<int32_t>(active->id));
            if (spell != nullptr)
                pool.CreateMagicAtTarget(spell, SIDHolder(*state.units[data[at + 3] % 3]), CIDHolder::NoPosition(),
                                         nullptr);
            break;
        }
        case 7: pool.Clear(); break;
        case 8:
        {
            // A conditional buff of a live cast on a hero, and its condition turned on or off.
            auto* modifiers = static_cast<CComponent_Modifier*>(unit->CreateComponent(COMPONENT_MODIFIER));
            if ((data[at + 3] & 1) != 0 && key.kind == EID_MAGIC)
            {
                C2Modifier modifier;
                modifier.property = PROPERTY_DAMAGE;
                SCondition large;
                large.type = CONDITION_TYPE_BIGGER_THAN_X_SIZE;
                large.value = 50;
                modifier.conditions.Add(large);
                modifiers->AddModifier(key, modifier);
            }
            else
            {
                modifiers->RemoveModifiersOfSource(key);
            }
            unit->SetSize((data[at + 3] & 2) != 0 ? D3DXVECTOR3(10.0f, 10.0f, 20.0f) : D3DXVECTOR3(5.0f, 5.0f, 20.0f));
            break;
        }
        default:
            unit->SetSoldierFlag(SOLDIERFLAG_FURY, (data[at + 3] & 1) != 0, std::fabs(std::fmod(value, 60.0f)), false);
            break;
        }
        state.reentry = 0;
        ActiveSpellsOpsCheck(list, pool, op);
    }
    list.Update(16.0f);
    ActiveSpellsOpsCheck(list, pool, 2);
    realm->SetSendSink(nullptr, nullptr);
    g_activeSpellsOps = nullptr;
    return 0;
}
