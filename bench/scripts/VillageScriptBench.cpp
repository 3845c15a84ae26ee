// The village and chapter-1 periphery scripts' cost in a battle frame: 300
// soldiers with the seven village scripts and the bandits, the letter and the
// domovoi running, against the same frame with them suspended (goal: at most
// 1.1 times). And the drunkard's hero walk over 16 user heroes, none near him,
// against a loop computing the same squared distances (goal: at most 2 times).
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/chapters/CScript_Misc_Village_Drunkard.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/support/BattleFixture.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CInteractableObject.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

namespace
{
// Builds two kinds of battle and times each with Google Benchmark. SVillageFrame fills a battle
// with soldiers, critters, a pedestal and a scripting module, and its flag decides whether the
// created scripts are suspended; one benchmark then steps units and module, the other the units
// alone. SDrunkardWalk registers 16 user heroes and one critter, and its two benchmarks compare
// the script's own update with a hand-written distance loop over the same heroes. Each benchmark
// builds its own fixture before the timed loop, so setup stays out of the measured time.
constexpr int32_t kVillageSoldiers = 300;
constexpr int32_t kVillageScriptTypes[] = {
    SCRIPTTYPE_BATTLE_MISC_VILLAGE_CHICKEN,   SCRIPTTYPE_BATTLE_MISC_VILLAGE_DRUNKARD,
    SCRIPTTYPE_BATTLE_MISC_GYPSY_PERFORMANCE, SCRIPTTYPE_BATTLE_MISC_VILLAGE_STATUE,
    SCRIPTTYPE_BATTLE_MISC_GENERAL,           SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE,
    SCRIPTTYPE_CH1_BANDITS_AT_BRIDGE,         SCRIPTTYPE_CH1_SUICIDE_DOMOVOI,
    SCRIPTTYPE_CH1_BORGOVIAN_LETTER,
};

// Interact is empty, so a critter can carry an interaction that changes nothing when used.
class CVillageBenchUse : public CInteraction
{
public:
    CVillageBenchUse() : CInteraction(EINTERACTION_TYPE(0), 50.0f) {}
    void Interact(CSoldier* /*user*/) override {}
};

// The village's critters, each of its type, with an interaction.
struct SVillageCritters
{
    CCritter* Add(CBattleFixture& battle, const char16_t* type, const D3DXVECTOR3& at)
    {
        auto& properties = types.emplace_back();
        properties.unit = &battle.UnitType(type);
        properties.unit->name = C2String(type);
        auto* critter = new CCritter(&properties, EID_CRITTER);
        battle.Entities()->m_Critters.Set(critter->id, critter);
        critter->SetPosition(at);
        critter->CreateAI();
        critter->SetInteraction(new CVillageBenchUse());
        return critter;
    }
    // A deque, because emplace_back leaves references to earlier elements valid. Each critter is
    // built with a pointer to its element, which a growing vector could move.
    std::deque<CCritterProperties> types;
};

struct SVillageFrame
{
    explicit SVillageFrame(bool suspended)
    {
        battle.BecomeRealmMaster({1});
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        CPlayer* enemy = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, enemy);
        CHero* hero = battle.AddHero(local, D3DXVECTOR3(40.0f, 40.0f, 0.0f));
        battle.PlayAsLocalUser(hero);
        // The scripts' own units among the 300: the musicians, the domovoi and the bandits.
        const char16_t* named[] = {u"Marko", u"Mihai", u"suicide_domovoi", u"banditatbridge1", u"banditatbridge4",
                                   u"banditatbridge5"};
        // The hero is the 300th soldier, so the loop adds 299. Even i go to the local player and
        // odd i to the enemy, 30 to a row: i = 31 is an enemy at x = 100 + 60 * 1 = 160, y = 100 +
        // 60 * 1 = 160.
        for (int32_t i = 0; i < kVillageSoldiers - 1; ++i)
        {
            CSoldier* soldier = battle.AddMelee(i % 2 == 0 ? local : enemy,
                                                D3DXVECTOR3(100.0f + 60.0f * static_cast<float>(i % 30),
                                                            100.0f + 60.0f * static_cast<float>(i / 30), 0.0f));
            // The first six soldiers take the names, so these alternate sides too: Marko (0) is
            // local, Mihai (1) an enemy.
            if (i < static_cast<int32_t>(sizeof(named) / sizeof(named[0])))
                soldier->SetName(C2String(named[i]));
        }
        critters.Add(battle, u"Chicken_Eory", D3DXVECTOR3(1500.0f, 1500.0f, 0.0f));
        critters.Add(battle, u"villager_reszeg", D3DXVECTOR3(1600.0f, 1500.0f, 0.0f));
        critters.Add(battle, u"Village_guard_statue_cr", D3DXVECTOR3(1700.0f, 1500.0f, 0.0f));
        C2InteractableObjectData record;
        record.model = u"Prop";
        record.instanceid = u"zuvidavo_alap";
        auto* pedestal = new CInteractableObject(record);
        pedestal->SetPosition(D3DXVECTOR3(1800.0f, 1500.0f, 0.0f));
        battle.Battle()->GetGameObjectManager()->GetInteractables().Add(pedestal);
        battle.MarkLevelRunning();
        module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        // Units, critters and pedestal are in place and the level is marked running before the
        // first script is created. A type for which CreateScript returns null is skipped, and the
        // flag is set before any frame runs.
        for (int32_t type : kVillageScriptTypes)
            if (CScriptBase* script = module->CreateScript(type))
                script->Suspended = suspended;
    }
    // The body runs before the members are destroyed, so the core still exists when its module
    // pointer is cleared.
    ~SVillageFrame() { battle.Core()->SetScriptingModule(nullptr); }
    SVillageCritters critters; // outlive the fixture's critters
    CBattleFixture battle{40, 40, 50.0f};
    CScriptingModule* module = nullptr;
};

void BM_VillageFrameRunning(benchmark::State& state)
{
    SVillageFrame frame(false);
    for (auto _ : state)
    {
        frame.battle.RunUnitFrame(16.0f);
        // Five scripts a frame, as the battle frame updates them.
        frame.module->Update(5);
    }
    state.SetItemsProcessed(state.iterations());
    // A count below the nine listed types means the measured load was smaller than the list
    // suggests.
    state.counters["scripts"] = static_cast<double>(frame.module->GetRunningScripts().GetCount());
}
BENCHMARK(BM_VillageFrameRunning)->Unit(benchmark::kMicrosecond);

// Does not call the module's Update, so the ratio of the two benchmarks charges that whole call to
// the running side.
void BM_VillageFrameSuspended(benchmark::State& state)
{
    SVillageFrame frame(true);
    for (auto _ : state)
        frame.battle.RunUnitFrame(16.0f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VillageFrameSuspended)->Unit(benchmark::kMicrosecond);

constexpr uint32_t kDrunkardUsers = 16;

// The realm master of 16 users, each with a hero far from the drunkard.
struct SDrunkardWalk
{
    SDrunkardWalk()
    {
        std::vector<uint32_t> users;
        for (uint32_t user = 1; user <= kDrunkardUsers; ++user)
            users.push_back(user);
        battle.BecomeRealmMaster(users);
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        // The heroes stand at y = 50 from x = 50 to 800. Even the last is far from the drunkard at
        // (1500, 1500): the squared distance is 700 * 700 + 1450 * 1450 = 2,592,500.
        for (uint32_t user = 1; user <= kDrunkardUsers; ++user)
            heroes.push_back(battle.AddHero(local, D3DXVECTOR3(50.0f * static_cast<float>(user), 50.0f, 0.0f)));
        CClientGameControl* control = battle.PlayAsLocalUser(heroes[0]);
        // User 1 already went through PlayAsLocalUser. Users count from 1 but heroes from 0, so
        // user 2 gets heroes[1], at (100, 50).
        for (uint32_t user = 2; user <= kDrunkardUsers; ++user)
        {
            SUser& entry = control->GetUsers().GetOrAdd(user);
            entry.m_UserId = user;
            entry.m_UserState = SUser::kStatePlaying;
            entry.m_HeroId = static_cast<int32_t>(heroes[user - 1]->id);
        }
        drunkard = critters.Add(battle, u"villager_reszeg", D3DXVECTOR3(1500.0f, 1500.0f, 0.0f));
        // One untimed update keeps whatever the first call does out of the timed loop.
        script.Update();
    }
    SVillageCritters critters;
    CBattleFixture battle{40, 40, 50.0f};
    std::vector<CHero*> heroes;
    CCritter* drunkard = nullptr;
    // Declared last and so destroyed first, while the battle and the critter records still exist.
    CScript_Misc_Village_Drunkard script;
};

void BM_DrunkardHeroWalk(benchmark::State& state)
{
    SDrunkardWalk walk;
    for (auto _ : state)
        benchmark::DoNotOptimize(walk.script.Update());
    state.SetItemsProcessed(state.iterations() * kDrunkardUsers);
    state.counters["heroes"] = static_cast<double>(walk.battle.Control()->GetUserHeroes(true).GetCount());
}
BENCHMARK(BM_DrunkardHeroWalk);

void BM_DrunkardDistanceLoop(benchmark::State& state)
{
    SDrunkardWalk walk;
    const D3DXVECTOR3 at = walk.drunkard->GetPosition();
    for (auto _ : state)
    {
        bool near = false;
        for (CHero* hero : walk.heroes)
        {
            const float dx = hero->GetPosition().x - at.x;
            const float dy = hero->GetPosition().y - at.y;
            // Compares squares, so no root is needed. A near hero would end the loop early, and
            // the items count, which assumes 16 heroes per iteration, would then be too high.
            if (dx * dx + dy * dy < CScript_Misc_Village_Drunkard::kNearSq)
            {
                near = true;
                break;
            }
        }
        benchmark::DoNotOptimize(near);
    }
    state.SetItemsProcessed(state.iterations() * kDrunkardUsers);
}
BENCHMARK(BM_DrunkardDistanceLoop);
} // namespace
