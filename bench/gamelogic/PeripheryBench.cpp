// The battle's periphery against what it stands on: 300 critters' frame
// (three kinds, four heroes walking among them) against their moving-unit
// update alone; 1,000 fight-info texts at 200 spots and their drawing against
// appending the texts and building their draw records; adding a 64-point
// area against triangulating its outline alone.
#include "app/core/C2PrimitiveRenderData.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/C2AreaVisualizer.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/support/BattleFixture.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <vector>

namespace
{
// Benchmarks in pairs: one of each pair runs a whole battle feature, the other only the inner work
// it rests on, so the gap between them is what the feature adds. Both critter runs build the same
// SCritterField and, in each round, move the heroes first and then step the critters by 0.02. The
// text runs share PeripherySpot and the area runs share one outline, which keeps the input of each
// pair alike.
constexpr int32_t kPeripheryCritters = 300;
constexpr int32_t kPeripheryTexts = 1000;
constexpr int32_t kPeripherySpots = 200;
constexpr int32_t kPeripheryOutline = 64;

// Members are destroyed in reverse order, so the fixture exists before any critter or hero is made
// and goes last. The struct deletes none of them: its vectors hold plain pointers, and each
// critter is also entered in the fixture's registry under its id.
struct SCritterField
{
    SCritterField() : fixture(40, 40, 50.0f)
    {
        fixture.BecomeRealmMaster({1});
        for (int32_t k = 0; k < 3; ++k)
        {
            CCritterProperties& type = types.emplace_back();
            type.unit = &fixture.UnitType(k == 0 ? u"Dog" : k == 1 ? u"Cat" : u"Chicken");
            type.unit->size = D3DXVECTOR3(5.0f, 5.0f, 5.0f);
            type.crittertype = k == 0 ? CRITTER_TYPE_DOG : k == 1 ? CRITTER_TYPE_CAT : static_cast<ECritterType>(3);
            type.timebetweenmovesec = 1.0f;
            type.randommoverange = 100.0f;
            type.fleerange = 80.0f;
        }
        // Critter i gets type i % 3 and a place in rows of 20, 30 units apart: critter 47 has type
        // 2 and starts at (310, 160). The 300 fill 15 rows.
        for (int32_t i = 0; i < kPeripheryCritters; ++i)
        {
            auto* critter = new CCritter(&types[static_cast<size_t>(i % 3)], EID_CRITTER);
            fixture.Entities()->m_Critters.Set(critter->id, critter);
            critter->SetPosition(D3DXVECTOR3(100.0f + 30.0f * static_cast<float>(i % 20),
                                             100.0f + 30.0f * static_cast<float>(i / 20), 0.0f));
            critter->CreateAI();
            critters.push_back(critter);
        }
        CPlayer* player = fixture.AddPlayer();
        for (int32_t h = 0; h < 4; ++h)
            heroes.push_back(fixture.AddHero(player, D3DXVECTOR3(150.0f + 150.0f * h, 300.0f, 0.0f)));
    }

    // Puts each hero on an ellipse round (350, 300) that passes through the critters' rows. The
    // angle depends only on the frame number and the hero's index, so both critter benchmarks see
    // the same walk; at 0.02 radians a frame a full turn takes about 314 frames.
    void WalkHeroes(int32_t frame)
    {
        for (size_t h = 0; h < heroes.size(); ++h)
        {
            const float t = static_cast<float>(frame) * 0.02f + static_cast<float>(h);
            heroes[h]->SetPosition(D3DXVECTOR3(350.0f + 250.0f * std::cos(t), 300.0f + 200.0f * std::sin(t), 0.0f));
            heroes[h]->UpdatePlacement(false);
        }
    }

    CBattleFixture fixture;
    // A deque, because growing it at the end never moves the elements whose addresses the critters
    // are given.
    std::deque<CCritterProperties> types;
    std::vector<CCritter*> critters;
    std::vector<CHero*> heroes;
};

// The share of critter frames spent walking, to show that the reference
// walks as much as the measured critters do.
double WalkingShare(int64_t walking, int64_t frames)
{
    // walking counts critters over all frames, so the frames are multiplied by 300: 150 walking in
    // each of 2 frames is 300 / 600 = 0.5. Zero frames give 0, not a division by zero.
    return frames > 0 ? static_cast<double>(walking) / static_cast<double>(frames * kPeripheryCritters) : 0.0;
}

void BM_CritterUpdate300(benchmark::State& state)
{
    SCritterField field;
    int32_t frame = 0;
    int64_t walking = 0;
    for (auto _ : state)
    {
        field.WalkHeroes(++frame);
        for (CCritter* critter : field.critters)
        {
            critter->Update(0.02f);
            walking += critter->IsMoving() ? 1 : 0;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPeripheryCritters);
    state.counters["walking"] = WalkingShare(walking, state.iterations());
}
BENCHMARK(BM_CritterUpdate300);

// The same critters walking as their wandering makes them walk - a new
// point at half to all of the move range every 0.8 to 1 move intervals - with
// the orders drawn here instead of by their AI, so that only the moving-unit
// update is left to measure.
void BM_CritterMovingUnitUpdate300Reference(benchmark::State& state)
{
    SCritterField field;
    std::mt19937 draws(2026);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> timers;
    std::vector<D3DXVECTOR2> homes;
    int64_t walking = 0;
    // homes and timers are filled in the order of field.critters, so one index serves all three
    // below. The first orders fall 0.8 to 1 second in, which at 0.02 a frame spreads them over
    // frames 40 to 50.
    for (CCritter* critter : field.critters)
    {
        homes.emplace_back(critter->GetPosition().x, critter->GetPosition().y);
        const float t = critter->GetCritterProperties()->timebetweenmovesec;
        timers.push_back(t * (0.8f + 0.2f * unit(draws)));
    }
    int32_t frame = 0;
    for (auto _ : state)
    {
        field.WalkHeroes(++frame);
        for (size_t i = 0; i < field.critters.size(); ++i)
        {
            CCritter* critter = field.critters[i];
            const CCritterProperties* type = critter->GetCritterProperties();
            timers[i] -= 0.02f;
            if (timers[i] <= 0.0f)
            {
                // Turned away from home by less the farther it is, as the
                // wandering keeps a critter near where it started.
                const D3DXVECTOR3& at = critter->GetPosition();
                const float hx = homes[i].x - at.x;
                const float hy = homes[i].y - at.y;
                const float home = std::sqrt(hx * hx + hy * hy);
                const float dx = home > 1.0e-3f ? hx / home : 1.0f;
                const float dy = home > 1.0e-3f ? hy / home : 0.0f;
                // Within 30 units of home the turn may be anything in the full circle. Beyond that
                // the range is cut by 3.6 degrees a unit: at 50 units it is 0 to 180 degrees, and
                // from 100 on it is 0, straight home. Without the min it would go negative past
                // 100.
                const float cone = home > 30.0f ? 360.0f - std::min(home, 100.0f) * 3.6f : 360.0f;
                const float angle = cone * unit(draws) * 3.14159265f / 180.0f;
                const float distance = type->randommoverange * (0.5f + 0.5f * unit(draws));
                const float c = std::cos(angle);
                const float sn = std::sin(angle);
                critter->SetMoveAndFace(D3DXVECTOR2(at.x + distance * (dx * c - dy * sn), at.y + distance * (dx * sn + dy * c)),
                                        D3DXVECTOR2(0.0f, 0.0f));
                timers[i] = type->timebetweenmovesec * (0.8f + 0.2f * unit(draws));
            }
            // The qualified name calls the base class's Update directly, even where CCritter
            // overrides it, so whatever CCritter's own Update adds stays out of the measurement.
            critter->CMovingUnitActor::Update(0.02f);
            walking += critter->IsMoving() ? 1 : 0;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPeripheryCritters);
    state.counters["walking"] = WalkingShare(walking, state.iterations());
}
BENCHMARK(BM_CritterMovingUnitUpdate300Reference);

// Places repeat every 200 indices, so 1,000 texts lie five to a spot. Index 245 is spot 45, in
// column 5 of row 2, at (50, 20).
D3DXVECTOR3 PeripherySpot(int32_t i)
{
    const int32_t spot = i % kPeripherySpots;
    return D3DXVECTOR3(10.0f * static_cast<float>(spot % 20), 10.0f * static_cast<float>(spot / 20), 0.0f);
}

void BM_FightInfoTexts1000(benchmark::State& state)
{
    CBattleFixture fixture;
    CGLBattleCore& battle = *fixture.Battle();
    const C2String text(u"12");
    for (auto _ : state)
    {
        // The colour changes with each pass over the 200 spots, so every spot gets three texts in
        // 0xFFFFFFFA and two in 0xFFE01C10.
        for (int32_t i = 0; i < kPeripheryTexts; ++i)
            battle.AddFloatingTextAt(PeripherySpot(i), text, (i / kPeripherySpots) % 2 != 0 ? 0xFFE01C10u : 0xFFFFFFFAu);
        CGameToGraphicsInterchangeData record;
        battle.DrawFightInfo(&record, 16.0f);
        // The texts expire so that every round starts empty.
        battle.DrawFightInfo(nullptr, 2000.0f);
        benchmark::DoNotOptimize(record.GetPrimitiveCount());
    }
}
BENCHMARK(BM_FightInfoTexts1000);

void BM_FightInfoTexts1000Reference(benchmark::State& state)
{
    const C2String text(u"12");
    for (auto _ : state)
    {
        // Declared before the record and so destroyed after it: the text buffers passed to the
        // payloads outlast the record.
        A2Array<CGLBattleCore::STextOut> texts;
        for (int32_t i = 0; i < kPeripheryTexts; ++i)
        {
            CGLBattleCore::STextOut entry;
            entry.Position = PeripherySpot(i);
            entry.Text = text;
            entry.Colour = 0xFFFFFFFAu;
            texts.Add(entry);
        }
        CGameToGraphicsInterchangeData record;
        for (const CGLBattleCore::STextOut& entry : texts)
        {
            auto* payload = new S2PrimitiveText(entry.Position, entry.Text.GetBuffer());
            record.AddPrimitive(new C2PrimitiveRenderData(8, payload, 1, entry.Colour, 1, nullptr));
        }
        benchmark::DoNotOptimize(record.GetPrimitiveCount());
    }
}
BENCHMARK(BM_FightInfoTexts1000Reference);

A2Array<D3DXVECTOR2> PeripheryOutline()
{
    // A star-like outline: concave, so that clipping has to search for ears.
    A2Array<D3DXVECTOR2> outline;
    // Point 0 lies at (700, 500) and point 1, 5.625 degrees on, at about (639, 514). The count has
    // to stay even for long and short radii to alternate across the closing edge too.
    for (int32_t i = 0; i < kPeripheryOutline; ++i)
    {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kPeripheryOutline);
        const float radius = (i % 2) == 0 ? 200.0f : 140.0f;
        outline.Add(D3DXVECTOR2(500.0f + radius * std::cos(angle), 500.0f + radius * std::sin(angle)));
    }
    return outline;
}

void BM_AddArea64(benchmark::State& state)
{
    CBattleFixture fixture;
    C2AreaVisualizer areas;
    const A2Array<D3DXVECTOR2> outline = PeripheryOutline();
    for (auto _ : state)
    {
        areas.AddArea(1, outline);
        benchmark::DoNotOptimize(areas.GetAreas().GetCount());
    }
}
BENCHMARK(BM_AddArea64);

void BM_Triangulate64Reference(benchmark::State& state)
{
    C2AreaVisualizer::SArea area;
    area.Outline = PeripheryOutline();
    for (auto _ : state)
    {
        // A new array each round, so growing it from empty is part of the measured time.
        A2Array<D3DXVECTOR2> triangles;
        C2AreaVisualizer::Triangulate(area, triangles);
        benchmark::DoNotOptimize(triangles.GetCount());
    }
}
BENCHMARK(BM_Triangulate64Reference);
} // namespace
