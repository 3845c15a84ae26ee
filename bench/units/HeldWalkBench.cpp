// A frame of the left button held over the ground, the cursor moving: the
// battle core's mouse step calls the hero's slot handler, which finds the
// reachable point and gives the hero a new Move. Against the reachable-point
// query alone for the same points, which is the step's own cost.
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float kHeldWalkWidth = 1280.0f;
constexpr float kHeldWalkHeight = 720.0f;

// Two cursor positions far enough apart that every frame gives a new Move.
bool g_heldWalkFirst = true;

void HeldWalkCursor(float& x, float& y)
{
    x = g_heldWalkFirst ? 900.0f : 1000.0f;
    y = g_heldWalkFirst ? 300.0f : 450.0f;
}

struct SHeldWalkField
{
    SHeldWalkField() : battle(40, 40, 50.0f)
    {
        CMainCore* core = battle.Core();
        core->SetScreenSize(static_cast<int32_t>(kHeldWalkWidth), static_cast<int32_t>(kHeldWalkHeight));
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        battle.SetHumanPlayer(own);
        battle.MarkLevelRunning();
        CSoldierProperties& type = battle.SoldierType(u"hero", true);
        type.unit->size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
        type.movementspeed = 100.0f;
        hero = new CHero(CHeroProperties(), type);
        battle.AddUnit(hero, own, D3DXVECTOR3(1000.0f, 1000.0f, 0.0f));
        selector = C2Selector::GetInstance();
        selector->SetControlledSoldierId(hero->id);
        C2Selector::SetCursorSource(&HeldWalkCursor);
        S2CameraParams camera;
        camera.vEye = D3DXVECTOR3(1000.0f, 1000.0f, 600.0f);
        camera.vTarget = D3DXVECTOR3(1000.0f, 1000.0f, 0.0f);
        camera.vUp = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        camera.fAspect = kHeldWalkWidth / kHeldWalkHeight;
        camera.DeriveView(kHeldWalkWidth * 0.5f, kHeldWalkHeight * 0.5f, kHeldWalkWidth, kHeldWalkHeight);
        selector->SetCameraParams(camera);
        PointerOverUI = false;
        // The press, then the button stays down.
        C2Mouse* mouse = core->GetMouse();
        mouse->m_current.bDown[0] = true;
        Pick();
        battle.RunMouseActions();
        mouse->m_previous.bDown[0] = true;
    }
    ~SHeldWalkField()
    {
        C2Selector::SetCursorSource(nullptr);
        C2Selector::DestroyInstance();
    }

    // The cursor moves to the other point and the selector picks under it, as
    // the frame does before the mouse step.
    void Pick()
    {
        g_heldWalkFirst = !g_heldWalkFirst;
        selector->Update(16.0f, nullptr);
    }

    CBattleFixture battle;
    CHero* hero = nullptr;
    C2Selector* selector = nullptr;
};

void BM_HeldWalkFrame(benchmark::State& state)
{
    SHeldWalkField field;
    int32_t moves = 0;
    D3DXVECTOR2 last = field.hero->GetCommand().Point;
    for (auto _ : state)
    {
        state.PauseTiming();
        field.Pick();
        state.ResumeTiming();
        field.battle.RunMouseActions();
        moves += field.hero->GetCommand().Point != last ? 1 : 0;
        last = field.hero->GetCommand().Point;
    }
    state.counters["moves_per_frame"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeldWalkFrame)->Unit(benchmark::kNanosecond);

// The reachable-point query for the same ground points and start, with the same pause per frame.
void BM_ReachablePointAlone(benchmark::State& state)
{
    SHeldWalkField field;
    CGLBattleCore* battle = field.battle.Battle();
    D3DXVECTOR2 start(3.4028235e38f, 3.4028235e38f);
    for (auto _ : state)
    {
        state.PauseTiming();
        field.Pick();
        const D3DXVECTOR3& ground = *field.selector->GetTargetPosition(false);
        const D3DXVECTOR2 target(ground.x, ground.y);
        state.ResumeTiming();
        start = battle->GetReachablePoint(field.hero, target, start);
        benchmark::DoNotOptimize(start);
    }
}
BENCHMARK(BM_ReachablePointAlone)->Unit(benchmark::kNanosecond);
} // namespace
