// Lair traps under random sequences of builds (any cell, any direction code,
// twice on one trap), frames, cage states and animation events (also for
// traps that are gone), disarming, damage bonuses, intruders, caged monsters
// dying or leaving the registry, traps deleted while their casts run, and
// frames of the casts. After every step: each trap's spells are the
// registry's and no spell is listed twice; the registry holds no trap spell
// that no trap owns; no live cast names a freed spell; cages stay in states
// 0-3; no blocker of a deleted cage is left in the placement grid.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/animation/CAnimEventInfoKetrecState.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CMonsterTrap.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
#define TrapOpsRequire(condition) TrapOpsRequireAt((condition), __LINE__)

void TrapOpsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "trap_ops: the rule at line %d is broken\n", line);
    std::abort();
}

const std::string& TrapOpsTypesFile()
{
    static const std::string path = [] {
        const std::string file = FuzzTempFolder() + "/trap_ops_traps.cfg";
        const std::string text =
            "A\n{\nName=Spikes\nSkillCount=2\nSkill[0].SkillName=fuzzbolt\nSkill[0].ActivateRangeForward=3\n"
            "Skill[0].ActivateRangeLeft=1\nSkill[0].DeActivateRangeBackward=1\nSkill[1].SkillName=nosuchskill\n"
            "Skill[1].ActivateRangeRight=2\n}\n"
            "B\n{\nName=Mine\nAktivalhato_eVagy=no\nSkillCount=1\nSkill[0].SkillName=fuzzbolt\n"
            "Skill[0].ActivateRangeForward=2\n}\n"
            "C\n{\nName=KetrecMonster\nSkillCount=1\nSkill[0].SkillName=fuzzbolt\nSkill[0].ActivateRangeForward=3\n"
            "Skill[0].ActivateRangeLeft=1\nSkill[0].ActivateRangeRight=1\n}\n";
        FuzzPutFile(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        return file;
    }();
    return path;
}

void TrapOpsCheck(CBattleFixture& battle, const std::vector<D3DXVECTOR2>& goneCages)
{
    CEntityManager* entities = battle.Entities();
    std::set<const C2Spell*> owned;
    for (auto& [id, trap] : entities->m_Traps)
    {
        TrapOpsRequire(trap->id == id);
        for (const CTrap::STrapSpell& entry : trap->GetSpells())
        {
            if (entry.spell == nullptr)
                continue;
            TrapOpsRequire(entities->GetSpell(entry.spell->id) == entry.spell);
            TrapOpsRequire(owned.insert(entry.spell).second);
        }
        if (auto* cage = dynamic_cast<CMonsterTrap*>(trap))
            TrapOpsRequire(cage->GetCageState() >= 0 && cage->GetCageState() <= 3);
    }
    // Every registered spell cast by a trap belongs to a trap that lists it.
    std::set<const C2Spell*> live;
    for (auto& [id, spell] : entities->m_Spells)
    {
        TrapOpsRequire(spell->GetCasterHolder().kind != EID_TRAP || owned.count(spell) == 1);
        live.insert(spell);
    }
    // No live cast names a freed spell (a deleted trap's).
    for (const auto& entry : *battle.Magics())
        for (const C2SkillAction* action : entry.second->actions)
            TrapOpsRequire(action->spell == nullptr || live.count(action->spell) == 1);
    CPlacementChecker* checker = battle.Battle()->GetPlacementChecker();
    for (const D3DXVECTOR2& at : goneCages)
    {
        bool cageNear = false;
        for (auto& [id, trap] : entities->m_Traps)
        {
            const D3DXVECTOR3& p = trap->GetPosition();
            cageNear |= dynamic_cast<CMonsterTrap*>(trap) != nullptr && std::abs(p.x - at.x) < 200.0f &&
                        std::abs(p.y - at.y) < 200.0f;
        }
        A2Array<SIDHolder> blockers;
        checker->GetUnitsAt(at, blockers, EID_TIMED_MODIFIER);
        TrapOpsRequire(cageNear || blockers.IsEmpty());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The types outlive the battle, whose units point into them.
    CTestUnitTypes unitTypes;
    CBattleForInput inputBattle(20, 20, 50.0f);
    CBattleFixture& battle = inputBattle.Battle();
    auto* types = new CTrapPropertiesMap(C2String(TrapOpsTypesFile().c_str()));
    types->Load();
    battle.Core()->SetTrapPropertiesMap(types);
    auto* profile = new CCharacterProfile();
    battle.Core()->SetProfile(profile);
    auto* state = new C2GameStateData();
    state->difficulty = 1;
    profile->SetGameState(state);
    C2MapData lair;
    lair.trapnetSegmentWidth = 50.0f;
    battle.Battle()->SetMapDescription(&lair);
    profile->LairTrapGrid->LoadFrom(*state);
    // Its casts last 2 s, and their action reads the spell for its lock every frame.
    auto* action = new CRecordingAction();
    action->lockId = 1;
    C2Skill* skill = battle.AddSampleSkill(u"fuzzbolt", CAST_TARGET_SOLDIER, ETargetSide(2), action);
    skill->cooldowns.Add(0.5f);
    skill->durations.Add(2); // seconds
    unitTypes.Attach(battle);
    unitTypes.Add(u"ketrecleny");
    CPlayer* own = battle.AddPlayer();
    CPlayer* foe = battle.AddPlayer();
    CBattleFixture::MakeEnemies(own, foe);
    battle.SetLocalPlayer(own);
    battle.BecomeRealmMaster({1});

    const char16_t* typeNames[] = {u"spikes", u"mine", u"ketrecmonster", u"nosuchtrap"};
    std::vector<uint32_t> trapIds;
    std::vector<D3DXVECTOR2> goneCages;
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    for (int32_t step = 0; at < size && step < 64; ++step)
    {
        const uint8_t op = next();
        const uint8_t a = next();
        const uint8_t b = next();
        CTrap* trap = trapIds.empty() ? nullptr : battle.Entities()->GetTrap(trapIds[a % trapIds.size()]);
        switch (op % 10)
        {
        case 0:
        {
            CTrap* made = battle.Entities()->CreateTrap(HashName(typeNames[a % 4]));
            trapIds.push_back(made->id);
            made->Build(D3DXVECTOR2(100.0f + static_cast<float>(b % 16) * 50.0f, 100.0f + static_cast<float>(b / 16) * 50.0f),
                        a / 4 % 16, static_cast<int32_t>(own->id));
            break;
        }
        case 1:
            if (trap != nullptr)
                trap->Build(D3DXVECTOR2(300.0f, 300.0f), b % 16, static_cast<int32_t>(own->id));
            break;
        case 2:
            if (trap != nullptr)
                trap->Update(static_cast<float>(b) * 20.0f);
            battle.Magics()->Update(static_cast<float>(b) * 20.0f);
            break;
        case 3:
            if (auto* cage = dynamic_cast<CMonsterTrap*>(trap))
                cage->SetState(static_cast<int32_t>(b % 6) - 1);
            break;
        case 4:
            // The event may name a trap that is gone or is no cage.
            CAnimEventInfoKetrecState(trapIds.empty() ? static_cast<int32_t>(b) : static_cast<int32_t>(trapIds[a % trapIds.size()]),
                                      b % 4)
                .Perform(trap);
            break;
        case 5:
            if (trap != nullptr)
                trap->SetArmed((b & 1) != 0);
            break;
        case 6:
            if (trap != nullptr)
                trap->SetSpellStrength(static_cast<float>(b) / 100.0f);
            break;
        case 7:
            battle.AddSoldier((b & 1) ? foe : own,
                              D3DXVECTOR3(100.0f + static_cast<float>(a % 16) * 50.0f, 100.0f + static_cast<float>(a / 16) * 50.0f, 0.0f));
            break;
        case 8:
            if (auto* cage = dynamic_cast<CMonsterTrap*>(trap))
            {
                if (CSoldier* monster = battle.Entities()->GetSoldier(static_cast<uint32_t>(cage->GetMonsterId())))
                {
                    if (b & 1)
                        monster->Die(nullptr, 1);
                    else
                        battle.Entities()->DeleteSoldier(monster);
                }
            }
            break;
        default:
            if (trap != nullptr)
            {
                if (dynamic_cast<CMonsterTrap*>(trap) != nullptr)
                    goneCages.push_back(D3DXVECTOR2(trap->GetPosition().x, trap->GetPosition().y));
                battle.Entities()->DeleteTrap(trap->id);
            }
            break;
        }
        TrapOpsCheck(battle, goneCages);
    }
    return 0;
}
