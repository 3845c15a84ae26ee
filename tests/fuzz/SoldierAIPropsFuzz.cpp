// A unit property file from a modder (spell list with priorities, banters,
// AI keys, "behaviourtype") drives a soldier of the battle fixture: its AI is
// built by the factory for the file's type and for every ordinary kind, then
// each decision runs once near an enemy, with a cast tried. No order, message
// or squad may be left with a value the input made impossible; the sanitizers
// stop the run on any fault.
#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "ai/SoldierAIFactory.h"
#include "app/main/CMainCore.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamedata/units/UnitPropertiesFile.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "tests/support/BattleFixture.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int32_t kAIPropsMaxSpells = 8;

void AIPropsFree(CUnitSoldierHeroProperties& set)
{
    delete set.unit;
    delete set.soldier;
    delete set.hero;
    delete set.critter;
    set = CUnitSoldierHeroProperties();
}

void AIPropsRequire(bool condition, const char* rule)
{
    if (condition)
        return;
    std::fprintf(stderr, "soldier_ai_props: %s\n", rule);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    A2Map<C2String, C2String> map;
    ParseKeyValueText(data, size, map);
    CUnitSoldierHeroProperties set;
    ReadUnitProperties(map, set, u"Fuzz_Unit", false);
    if (set.soldier == nullptr)
    {
        AIPropsFree(set);
        return 0;
    }
    {
        CBattleForInput inputBattle;
        CBattleFixture& battle = inputBattle.Battle();
        // The file's soldier values on the fixture's own unit type (whose
        // unit part keeps the unit able to walk and of a known size).
        CSoldierProperties& type = battle.SoldierType(u"FuzzUnit");
        CUnitProperties* unitPart = type.unit;
        type = *set.soldier;
        type.unit = unitPart;
        CPlayer* own = battle.AddPlayer(true);
        CPlayer* foes = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foes);
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"FuzzUnit";
        CSoldier* unit = battle.AddSoldier(own, D3DXVECTOR3(0.0f, 0.0f, 0.0f), options);
        CSoldier* mate = battle.AddSoldier(own, D3DXVECTOR3(40.0f, 0.0f, 0.0f));
        battle.AddSoldier(foes, D3DXVECTOR3(80.0f, 10.0f, 0.0f));
        for (int32_t i = 0; i < type.spells.GetCount() && i < kAIPropsMaxSpells; ++i)
        {
            const C2String& name = type.spells[i];
            if (name.GetLength() == 0)
                continue;
            C2Skill* skill = battle.Core()->GetSkillMap()->Find(HashNameLower(name.GetBuffer()));
            if (skill == nullptr)
                skill = battle.AddSkill(name.GetBuffer());
            battle.Learn(unit, skill);
        }
        mate->SetAIController(new CSoldierAIBase(mate));
        CAISquad* squad = battle.Entities()->CreateSquad();
        const int32_t kinds[] = {static_cast<int32_t>(type.behaviourtype), 0, 1, 6, 9, 10, 24};
        for (int32_t kind : kinds)
        {
            CSoldierAIBase* ai = CreateSoldierAI(unit, kind);
            if (kind == 4 || kind == 5)
            {
                AIPropsRequire(ai == nullptr, "types 4 and 5 have no AI");
                continue;
            }
            AIPropsRequire(ai != nullptr && ai->GetAIType() == kind, "the factory keeps the type");
            unit->SetAIController(ai);
            squad->AddSoldier(unit->id);
            squad->AddSoldier(mate->id);
            for (int32_t state = 1; state <= 4; ++state)
            {
                ai->SetState(state);
                ai->ForceRethink();
                ai->Update(0.25f);
                squad->Update(0.25f, false);
                ai->TryCastSpell(nullptr);
            }
            const D3DXVECTOR3& at = unit->GetPosition();
            AIPropsRequire(std::isfinite(at.x) && std::isfinite(at.y), "the unit stays at a finite place");
            squad->RemoveSoldier(unit->id);
        }
    }
    AIPropsFree(set);
    return 0;
}
