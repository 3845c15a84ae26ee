// One interface frame of the battle HUD: the mouse HUD root with its skill
// bar (a hero with a skill in both slots, three power-up entries and a buff),
// the active spells window with 20 spells, the two lower panels, the centre
// banner fading and the three item popups, all open; the manager's update and
// drawing per frame.
// Against the same number of plain images and texts in one window, updated
// and drawn by the same manager (goal: within 1.5x, under 0.5 ms).
#include "bench/support/CountingAllocator.h"
#include "bench/ui/BenchWindow.h"
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CActiveSpellsManager.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/windows/battle/CBattleActiveSpellsWindow.h"
#include "ui/windows/battle/CBattleCenterEventWindow.h"
#include "ui/windows/battle/CBattleLowerLeftWindow.h"
#include "ui/windows/battle/CBattleLowerRightWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/mouse/CBattleMainWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/hero/SHeroAction.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace
{
constexpr float kHudFrameMs = 16.0f;

// The battle with its local hero, a manager made the active one and a stepped clock.
struct SHudWorld
{
    SHudWorld()
    {
        platform::SetClockSource(&clock);
        C2ConstArray::SetInt(ConstId::RAGE_PER_POWERUP, 10);
        CPlayer* player = battle.AddPlayer();
        hero = battle.AddHero(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
        battle.Core()->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        battle.Core()->SetActiveUIOverride(ui.get());
    }
    ~SHudWorld()
    {
        battle.Core()->SetActiveUIOverride(nullptr);
        ui.reset();
        C2Selector::GetInstance()->ClearControlledSoldier();
        platform::SetClockSource(nullptr);
    }
    SHudWorld(const SHudWorld&) = delete;
    SHudWorld& operator=(const SHudWorld&) = delete;

    // The skill in both slots with three entries, a buff on its cooldown, 20 active spells.
    void EquipHero()
    {
        C2Skill* cleave = battle.AddSkill(u"cleave");
        for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_FIRE_DAMAGE, POWERUP_RANGE})
            cleave->powerups.Add(type);
        C2Spell* spell = battle.Learn(hero, cleave);
        spell->learned = true;
        for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_FIRE_DAMAGE, POWERUP_RANGE})
            spell->powerups.Set(type, 0);
        const SHeroAction action{ACTION_SLOT_SKILL, static_cast<int32_t>(cleave->id)};
        hero->SetSkillBarSlot(0, action);
        hero->SetSkillBarSlot(1, action);
        hero->SetRage(hero->GetMaxRage());
        bool short_ = false;
        for (int32_t k = 0; k < 3; ++k)
            hero->AddSlotAction(0, k, short_);
        C2Skill* shout = battle.AddSkill(u"shout");
        hero->AssignSkillSlot(2, static_cast<int32_t>(shout->id), true);
        battle.Learn(hero, shout)->SetCooldown(60000.0f, 30000.0f);

        CActiveSpellsManager* spells = battle.Battle()->GetActiveSpellsManager();
        for (uint32_t i = 0; i < 20; ++i)
        {
            CActiveSpellsManager::SActiveSpell entry;
            entry.skillId = 1000 + i;
            entry.positive = i % 2 == 0;
            entry.remainingTime = 5000.0f;
            entry.totalTime = 10000.0f;
            entry.source = SIDHolder(hero);
            spells->AddSpell(SIDHolder(EID_SPELL, i + 1), hero, entry);
        }
    }

    // One manager frame: update and draw of every open window.
    size_t Frame(CGameToGraphicsInterchangeData& frame)
    {
        clock.AdvanceMicroseconds(static_cast<int64_t>(kHudFrameMs * 1000.0f));
        ui->SetFrameData(&frame);
        ui->Update(kHudFrameMs, true);
        ui->UpdateWhenActive();
        ui->SetFrameData(nullptr);
        battle.Core()->GetMouse()->EndFrame();
        return static_cast<size_t>(frame.GetGUIRenderData().GetCount());
    }

    platform::SteppedClock clock{5000000};
    CBattleFixture battle;
    CHero* hero = nullptr;
    std::unique_ptr<C2UI> ui;
};

template <class Body> void MeasureHudFrame(benchmark::State& state, Body&& body)
{
    bench::MeasureCountingAllocations(state, std::forward<Body>(body), "allocs/frame");
}

int32_t HudElementCount(const C2Window* const* windows, int32_t count)
{
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i)
        total += windows[i]->GetElements().GetCount();
    return total;
}

// The open HUD windows of a battle frame; the banner is third.
int32_t HudOpenWindows(SHudWorld& world, C2Window** out)
{
    C2UI* ui = world.ui.get();
    int32_t count = 0;
    out[count++] = new CBattleMainWindow_Win(ui, 4);
    out[count++] = new CBattleActiveSpellsWindow(ui, 5);
    auto* banner = new CBattleCenterEventWindow(ui, 67);
    banner->OnEvent(static_cast<E2Event>(31), 0, nullptr);
    out[count++] = banner;
    for (uint32_t id : {61u, 62u, 63u})
    {
        auto* popup = new CBattlePropertyPopup(ui, id);
        popup->Show(false);
        out[count++] = popup;
    }
    for (C2Window* panel : {static_cast<C2Window*>(new CBattleLowerLeftWindow(ui, 6)),
                            static_cast<C2Window*>(new CBattleLowerRightWindow(ui, 8))})
    {
        panel->Show(false);
        out[count++] = panel;
    }
    return count;
}

void BM_BattleHudFrame(benchmark::State& state)
{
    SHudWorld world;
    world.EquipHero();
    C2Window* windows[10] = {};
    const int32_t count = HudOpenWindows(world, windows);
    CGameToGraphicsInterchangeData warm;
    world.Frame(warm);
    MeasureHudFrame(state, [&] {
        CGameToGraphicsInterchangeData frame;
        benchmark::DoNotOptimize(world.Frame(frame));
        // The banner fades out after two seconds; keep it on screen.
        if (!windows[2]->IsVisible())
            static_cast<CBattleCenterEventWindow*>(windows[2])->OnEvent(static_cast<E2Event>(31), 0, nullptr);
    });
    state.counters["elements"] = HudElementCount(windows, count);
}
BENCHMARK(BM_BattleHudFrame)->Unit(benchmark::kMicrosecond);

// Reference: as many plain images and texts (one in four) as the HUD windows hold, in one open window.
void BM_BattleHudPlainElementsReference(benchmark::State& state)
{
    int32_t elements = 0;
    {
        SHudWorld counting;
        C2Window* windows[10] = {};
        const int32_t count = HudOpenWindows(counting, windows);
        elements = HudElementCount(windows, count);
    }
    SHudWorld world;
    auto* window = new BenchUIWindow(world.ui.get(), 29);
    for (int32_t i = 0; i < elements; ++i)
    {
        const int32_t x = (i % 40) * 48;
        const int32_t y = (i / 40) * 48;
        C2UIElement* element = nullptr;
        if (i % 4 == 3)
        {
            auto* text = new C2UIText();
            window->AddElementNoKey(text);
            text->SetText(u"12");
            element = text;
        }
        else
        {
            auto* image = new C2UIImage();
            window->AddElementNoKey(image);
            image->SetImage(u"UI\\b\\bar.tga", false);
            element = image;
        }
        element->SetRect(C2Rect(x, y, x + 40, y + 40));
    }
    window->Show(false);
    CGameToGraphicsInterchangeData warm;
    world.Frame(warm);
    MeasureHudFrame(state, [&] {
        CGameToGraphicsInterchangeData frame;
        benchmark::DoNotOptimize(world.Frame(frame));
    });
    state.counters["elements"] = elements;
}
BENCHMARK(BM_BattleHudPlainElementsReference)->Unit(benchmark::kMicrosecond);
} // namespace
