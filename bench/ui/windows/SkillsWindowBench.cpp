// The mouse skills window's first tab with eleven full rows (three power-ups
// where the place has points, both expert tiers): the rows rebuilt and the
// page refreshed, against adding and removing as many plain images in a
// window of the same manager (goal: within 2x, under 1 ms).
#include "bench/ui/BenchWindow.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2String.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/windows/mouse/CBattleSkillsWindow_Win.h"
#include "units/hero/CHero.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int32_t kSkillsBenchRows = 11;
constexpr int32_t kSkillsBenchRowElements = 19;

// A battle whose local hero has eleven melee skills in its class's tree, each
// learned, with three power-ups and two expert tiers.
struct SSkillsBenchWorld
{
    SSkillsBenchWorld()
    {
        C2ConstArray::RegisterGameConstants();
        folder = std::filesystem::temp_directory_path() / ("skills_window_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::string tree = "kelmoth.rowcount=1\nkelmoth.row[0].maxlevel=20\nkelmoth.skillcount=11\n"
                           "kelmoth.skill[0].category=melee\n";
        for (int32_t i = 0; i < kSkillsBenchRows; ++i)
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

        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        hero->herocaste = HERO_CLASS_KELMOTH;
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        C2Skill* tiers[2] = {battle.AddSkill(u"e0"), battle.AddSkill(u"e1")};
        for (C2Skill* tier : tiers)
            battle.Learn(hero, tier);
        for (int32_t i = 0; i < kSkillsBenchRows; ++i)
        {
            std::u16string name = u"s";
            for (char digit : std::to_string(i))
                name.push_back(static_cast<char16_t>(digit));
            C2Skill* skill = battle.AddSkill(name.c_str());
            skill->category = SKILL_CATEGORY_MELEE;
            for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_FIRE_DAMAGE, POWERUP_RANGE})
                skill->powerups.Add(type);
            skill->SetUpgradeSkill(0, tiers[0]->id);
            skill->SetUpgradeSkill(1, tiers[1]->id);
            C2Spell* spell = battle.Learn(hero, skill);
            spell->learned = true;
            spell->level = 2;
        }
        ui = battle.UseUI();
        window = new CBattleSkillsWindow_Win(ui, 22);
        window->Show(false);
    }
    ~SSkillsBenchWorld()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    SSkillsBenchWorld(const SSkillsBenchWorld&) = delete;
    SSkillsBenchWorld& operator=(const SSkillsBenchWorld&) = delete;

    std::filesystem::path folder;
    CBattleFixture battle;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
    CBattleSkillsWindow_Win* window = nullptr; // owned by the manager
};

int32_t SkillsBenchRowElements(CBattleSkillsWindow_Win* window)
{
    int32_t count = 0;
    for (uint32_t index = 45; index < 45 + kSkillsBenchRows * kSkillsBenchRowElements; ++index)
        count += window->ElementAt(index) != nullptr ? 1 : 0;
    return count;
}

void BM_SkillsWindowTreeAndPage(benchmark::State& state)
{
    SSkillsBenchWorld world;
    for (auto _ : state)
    {
        world.window->BuildSkillTree(false);
        world.window->UpdatePage();
    }
    state.counters["rows"] = world.window->GetSpells().GetCount();
    state.counters["elements"] = SkillsBenchRowElements(world.window);
}
BENCHMARK(BM_SkillsWindowTreeAndPage)->Unit(benchmark::kMicrosecond);

// The two halves apart.
void BM_SkillsWindowTreeOnly(benchmark::State& state)
{
    SSkillsBenchWorld world;
    for (auto _ : state)
        world.window->BuildSkillTree(false);
}
BENCHMARK(BM_SkillsWindowTreeOnly)->Unit(benchmark::kMicrosecond);

void BM_SkillsWindowPageOnly(benchmark::State& state)
{
    SSkillsBenchWorld world;
    for (auto _ : state)
        world.window->UpdatePage();
}
BENCHMARK(BM_SkillsWindowPageOnly)->Unit(benchmark::kMicrosecond);

void BM_SkillsWindowPlainImages(benchmark::State& state)
{
    SSkillsBenchWorld world;
    // As many as the rows hold: the three places without power-up points have no power-up elements.
    const int32_t count = SkillsBenchRowElements(world.window);
    auto* plain = new BenchUIWindow(world.ui, 23);
    plain->Show(false);
    for (auto _ : state)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto* image = new C2UIImage();
            plain->AddElement(image, static_cast<uint32_t>(45 + i));
            image->SetRect(C2Rect(i, i, i + 34, i + 34), true);
            image->SetImage(u"UI\\SkillWindow\\Skill_ikon_hatter.tga", false);
        }
        for (int32_t i = 0; i < count; ++i)
            plain->RemoveElement(static_cast<uint32_t>(45 + i));
    }
    state.counters["elements"] = count;
}
BENCHMARK(BM_SkillsWindowPlainImages)->Unit(benchmark::kMicrosecond);
} // namespace
