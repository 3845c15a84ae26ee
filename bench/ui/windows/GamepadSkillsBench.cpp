// The gamepad skills and companion windows, each against the mouse layout it
// stands beside:
// - the skills window's tree of 22 learned skills (three power-ups, both
//   expert tiers) built and its page refreshed, against the mouse skills
//   window's rows and page refresh of the same tree (goal: within 1.2x);
// - the skills window's frame with the pad's focus on one row: the skill
//   popup is filled on the first frame only (builds/iter 0) and nothing is
//   allocated (allocs/iter 0);
// - the companion window's UpdateValues on its skills page and on its
//   behaviour page, against the mouse companion window's UpdateValues on the
//   same tab (goal: within 1.3x).
#include "bench/support/CountingAllocator.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2String.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/gamepad/CBattleCompanionWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleSkillsWindow_XBOX.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "ui/windows/mouse/CBattleSkillsWindow_Win.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int32_t kPadBenchSkills = 22;

std::u16string PadBenchName(const char16_t* stem, int32_t i)
{
    std::u16string name = stem;
    for (char digit : std::to_string(i))
        name.push_back(static_cast<char16_t>(digit));
    return name;
}

class CPadBenchCompanion : public CCompanion
{
public:
    explicit CPadBenchCompanion(CBattleFixture& battle)
        : CCompanion(CHeroProperties(), battle.SoldierType(u"PadBenchCompanion", true))
    {
        m_OwnUnitProperties.iscompanion = true;
    }
};

// A battle whose local hero has 22 learned melee skills in its class's tree,
// each with three power-ups and two expert tiers, and a companion of the
// same class with spells for the tree; the skill popup (64) exists.
struct SPadBenchWorld
{
    explicit SPadBenchWorld(bool gamepad)
    {
        g_bGamepadEnabled = gamepad;
        C2ConstArray::RegisterGameConstants();
        folder = std::filesystem::temp_directory_path() / ("gamepad_skills_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::string tree = "kelmoth.rowcount=1\nkelmoth.row[0].maxlevel=20\nkelmoth.skillcount=" +
                           std::to_string(kPadBenchSkills) + "\nkelmoth.skill[0].category=melee\n";
        for (int32_t i = 0; i < kPadBenchSkills; ++i)
            tree += "kelmoth.skill[" + std::to_string(i) + "].name=s" + std::to_string(i) + "\n";
        std::ofstream(folder / "tree.cfg") << tree;
        // A host path as the game names it: its leading "/" kept, backslashes after it.
        std::string host = (folder / "tree.cfg").string();
        for (size_t at = 1; at < host.size(); ++at)
            if (host[at] == '/')
                host[at] = '\\';
        auto* trees = new CSkillTreeMap(C2String(std::u16string(host.begin(), host.end()).c_str()));
        trees->Load();
        battle.Core()->SetSkillTreeMap(trees);
        battle.Core()->SetScreenSize(1920, 1080);
        profile = battle.UseProfile();

        CPlayer* own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        hero->herocaste = HERO_CLASS_KELMOTH;
        companion = new CPadBenchCompanion(battle);
        battle.PlaceHero(companion, own, D3DXVECTOR3(50.0f, 0.0f, 0.0f));
        companion->herocaste = HERO_CLASS_KELMOTH;
        companion->AttachToOwner(hero->id);
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));

        C2Skill* tiers[2] = {battle.AddSkill(u"e0"), battle.AddSkill(u"e1")};
        for (C2Skill* tier : tiers)
            battle.Learn(hero, tier);
        for (int32_t i = 0; i < kPadBenchSkills; ++i)
        {
            C2Skill* skill = battle.AddSkill(PadBenchName(u"s", i).c_str());
            skill->category = SKILL_CATEGORY_MELEE;
            for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_FIRE_DAMAGE, POWERUP_RANGE})
                skill->powerups.Add(type);
            skill->SetUpgradeSkill(0, tiers[0]->id);
            skill->SetUpgradeSkill(1, tiers[1]->id);
            C2Spell* spell = battle.Learn(hero, skill);
            spell->learned = true;
            spell->level = 2;
            C2Spell* pet = battle.Learn(companion, skill);
            pet->learned = i % 2 == 0;
            pet->level = 1;
        }
        ui = battle.UseUI();
        popup = new CBattleSkillsPopup(ui, 64);
    }
    ~SPadBenchWorld()
    {
        g_bGamepadEnabled = false;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    SPadBenchWorld(const SPadBenchWorld&) = delete;
    SPadBenchWorld& operator=(const SPadBenchWorld&) = delete;

    std::filesystem::path folder;
    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CPadBenchCompanion* companion = nullptr;
    C2UI* ui = nullptr;
    CBattleSkillsPopup* popup = nullptr; // owned by the manager
};

void BM_GamepadSkillsTreeAndPage(benchmark::State& state)
{
    SPadBenchWorld world(true);
    auto* window = new CBattleSkillsWindow_XBOX(world.ui, 22);
    window->Show(false);
    for (auto _ : state)
    {
        window->BuildSkillTree(false);
        window->UpdatePage();
    }
    state.counters["rows"] = window->GetSpells().GetCount();
}
BENCHMARK(BM_GamepadSkillsTreeAndPage)->Unit(benchmark::kMicrosecond);

// Reference: the mouse skills window's rows and page refresh of the same tree.
void BM_GamepadSkillsMouseTreeAndPageReference(benchmark::State& state)
{
    SPadBenchWorld world(false);
    auto* window = new CBattleSkillsWindow_Win(world.ui, 22);
    window->Show(false);
    for (auto _ : state)
    {
        window->BuildSkillTree(false);
        window->UpdatePage();
    }
    state.counters["rows"] = window->GetSpells().GetCount();
}
BENCHMARK(BM_GamepadSkillsMouseTreeAndPageReference)->Unit(benchmark::kMicrosecond);

// The frame with the pad's focus resting on row 0's icon: the popup opened
// on the first frame stays as it is.
void BM_GamepadSkillsFocusedFrame(benchmark::State& state)
{
    SPadBenchWorld world(true);
    auto* window = new CBattleSkillsWindow_XBOX(world.ui, 22);
    window->Show(false);
    window->SetTab(0);
    world.ui->SetFocus(window->ElementAt(47));
    window->Update(16.0f, nullptr, nullptr);
    if (!world.popup->IsVisible())
        state.SkipWithError("no skill popup shown");
    const int32_t builds = world.popup->GetBuildCount();
    bench::MeasureCountingAllocations(state, [&] { window->Update(16.0f, nullptr, nullptr); });
    state.counters["builds/iter"] = benchmark::Counter(static_cast<double>(world.popup->GetBuildCount() - builds) /
                                                       static_cast<double>(state.iterations()));
    if (!world.popup->IsVisible())
        state.SkipWithError("the skill popup closed");
}
BENCHMARK(BM_GamepadSkillsFocusedFrame)->Unit(benchmark::kMicrosecond);

// The companion window's values on a page (1 behaviour, 2 skills).
void BM_GamepadCompanionValues(benchmark::State& state)
{
    SPadBenchWorld world(true);
    auto* window = new CBattleCompanionWindow_XBOX(world.ui, 26);
    window->Show(false);
    window->SetPage(static_cast<int32_t>(state.range(0)));
    if (window->GetCompanion() == nullptr)
        state.SkipWithError("no companion");
    bench::MeasureCountingAllocations(state, [&] { window->UpdateValues(); });
}
BENCHMARK(BM_GamepadCompanionValues)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond);

// Reference: the mouse companion window's values on the same tab (1 behaviour, 2 skills).
void BM_GamepadCompanionMouseValuesReference(benchmark::State& state)
{
    SPadBenchWorld world(false);
    auto* window = new CBattleCompanionWindow_Win(world.ui, 26);
    window->Show(false);
    window->SetTab(static_cast<int32_t>(state.range(0)));
    if (window->GetCompanion() == nullptr)
        state.SkipWithError("no companion");
    bench::MeasureCountingAllocations(state, [&] { window->UpdateValues(); });
}
BENCHMARK(BM_GamepadCompanionMouseValuesReference)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
