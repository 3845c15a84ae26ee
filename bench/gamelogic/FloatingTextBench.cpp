// A frame of 300 live floating texts (ageing, motion, size, outline and the
// text primitives into a frame record) against projecting the same 300
// points with the maths layer alone.
#include "app/core/C2PrimitiveRenderData.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/D3D9Types.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// One benchmark times UpdateInView over 300 texts attached to 30 soldiers, the other 300 bare
// D3DXVec3Project calls. FloatingBenchView supplies the matrices and kBenchTextCount the amount of
// work for both, so their item rates compare directly. Each text frame fills an interchange record
// that has to be emptied before the next one, which is done with the timer stopped.
constexpr int32_t kBenchTextCount = 300;

CFloatingTextManager::SView FloatingBenchView()
{
    CFloatingTextManager::SView view;
    D3DXMATRIX scale;
    D3DXMATRIX shift;
    D3DXMatrixScaling(&scale, 0.001f, 0.001f, 0.001f);
    D3DXMatrixTranslation(&shift, 0.0f, 0.0f, 0.5f);
    // Vectors are multiplied from the left, so the scale applies first and the shift second. The
    // point (100, 45, 10) becomes (0.1, 0.045, 0.51), with its depth moved to the middle of the 0
    // to 1 range.
    view.projection = scale * shift;
    D3DXMatrixIdentity(&view.view);
    view.viewportWidth = 1920.0f;
    view.viewportHeight = 1080.0f;
    view.resolutionWidth = 1920.0f;
    view.resolutionHeight = 1080.0f;
    return view;
}

void BM_FloatingTextUpdate300(benchmark::State& state)
{
    CBattleFixture fixture;
    CPlayer* player = fixture.AddPlayer();
    std::vector<CSoldier*> soldiers;
    for (int32_t i = 0; i < 30; ++i)
        soldiers.push_back(fixture.AddSoldier(player, D3DXVECTOR3(20.0f * i, 15.0f * (i % 7), 0.0f)));
    CFloatingTextManager& texts = *fixture.Battle()->GetFloatingTexts();
    for (int32_t i = 0; i < kBenchTextCount; ++i)
    {
        // Each soldier gets ten texts. The remainder by 6 has the same parity as the index, so
        // damage texts use motions 0, 2 and 4 and the others 1, 3 and 5. Index 37 puts a "Dodged"
        // with motion 1 on soldier 7.
        const int32_t motion = i % 6;
        if (i % 2 == 0)
            texts.AddEventText(static_cast<int32_t>(soldiers[i % 30]->id), CFloatingTextManager::EVENT_DAMAGE,
                               10 + i, 0xFFFFFFFFu, motion, 0.5f, -1);
        else
            texts.AddText(static_cast<int32_t>(soldiers[i % 30]->id), C2String(u"Dodged"), 0xFF4682B4u, motion, 1.0f,
                          -1, 0);
    }
    const CFloatingTextManager::SView view = FloatingBenchView();
    CGameToGraphicsInterchangeData record;
    for (auto _ : state)
    {
        // A step of 0 keeps every text alive and halfway grown the same each frame.
        texts.UpdateInView(0.0f, &record, view);
        // Primitives taken from the record are owned by this loop and deleted here. Left in place,
        // they would pile up from frame to frame. The pause keeps the freeing out of the measured
        // time.
        state.PauseTiming();
        C2PrimitiveRenderData* primitive = nullptr;
        // The pop serves as both the start and the step of the loop, which ends once a pop leaves
        // the pointer null.
        for (record.PopPrimitive(&primitive); primitive != nullptr; record.PopPrimitive(&primitive))
            delete primitive;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBenchTextCount);
}
BENCHMARK(BM_FloatingTextUpdate300);

// The reference: the same projection of 300 points, nothing else.
void BM_Project300Points(benchmark::State& state)
{
    const CFloatingTextManager::SView view = FloatingBenchView();
    platform::D3DVIEWPORT9 viewport;
    viewport.Width = 1920;
    viewport.Height = 1080;
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    std::vector<D3DXVECTOR3> points;
    // The points cover the soldiers' range of x and y, raised by 10. Index 37 gives (140, 30, 10).
    for (int32_t i = 0; i < kBenchTextCount; ++i)
        points.emplace_back(20.0f * (i % 30), 15.0f * (i % 7), 10.0f);
    // The results are allocated once, so the loop below does nothing but project.
    std::vector<D3DXVECTOR3> out(points.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < points.size(); ++i)
            D3DXVec3Project(&out[i], &points[i], &viewport, &view.projection, &view.view, &world);
        // Exposing the buffer and clobbering memory force the projected points to be really
        // written in each pass.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBenchTextCount);
}
BENCHMARK(BM_Project300Points);
} // namespace
