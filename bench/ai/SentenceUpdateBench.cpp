// One frame of the spoken sentences: 50 running sentences of 50 soldiers in
// view, each with its speech bubble, against 50 text boxes whose positions
// are set alone (goal: within 2x).
#include "app/main/CMainCore.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CSentenceManager.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kSpeakers = 50;
constexpr float kSentenceFrameMs = 16.0f;

// 50 soldiers on a 10 x 5 grid round the field's centre, seen by a camera
// from above and behind on a 1920 x 1080 screen.
struct SSpeakerField
{
    CBattleFixture battle{21, 21, 50.0f};
    std::vector<CSoldier*> speakers;
    C2UI* ui = nullptr;

    SSpeakerField()
    {
        battle.Core()->SetScreenSize(1920, 1080);
        ui = battle.UseUI();
        CCameraBase* camera = CCameraManager::GetInstance()->GetCamera();
        S2CameraParams& view = camera->GetCameraParams();
        view.vEye = D3DXVECTOR3(500.0f, -200.0f, 900.0f);
        view.vTarget = D3DXVECTOR3(500.0f, 500.0f, 0.0f);
        view.vUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        view.fAspect = 1920.0f / 1080.0f;
        view.DeriveView(960.0f, 540.0f, 1920.0f, 1080.0f);
        CPlayer* player = battle.AddPlayer();
        for (int32_t i = 0; i < kSpeakers; ++i)
        {
            const D3DXVECTOR3 at(300.0f + static_cast<float>(i % 10) * 45.0f,
                                 400.0f + static_cast<float>(i / 10) * 50.0f, 0.0f);
            speakers.push_back(battle.AddSoldier(player, at));
        }
    }
    ~SSpeakerField() { CCameraManager::DestroyInstance(); }
};

int32_t CountShownBubbles(const CSentenceManager& sentences)
{
    int32_t shown = 0;
    for (const auto& entry : sentences.GetBubbles())
        shown += entry.second.box != nullptr && entry.second.box->IsVisible() ? 1 : 0;
    return shown;
}

void BM_SentenceUpdate(benchmark::State& state)
{
    SSpeakerField field;
    CSentenceManager& sentences = *field.battle.Battle()->GetSentences();
    // Duration 0: the lines run until stopped, so every frame sees all 50.
    for (CSoldier* speaker : field.speakers)
        sentences.StartSentence(SIDHolder(static_cast<const SIDHolder*>(speaker)),
                                C2String(u"sentence.bench.line"), C2String(), 0.0f);
    sentences.Update(kSentenceFrameMs);
    for (auto _ : state)
        sentences.Update(kSentenceFrameMs);
    state.counters["bubbles"] = static_cast<double>(sentences.GetBubbles().GetCount());
    state.counters["shown"] = CountShownBubbles(sentences);
    state.SetItemsProcessed(state.iterations() * kSpeakers);
    sentences.ClearAll();
}
BENCHMARK(BM_SentenceUpdate);

// The reference: the same number of bubble boxes, set visible at fixed
// layout positions, nothing else.
void BM_SentenceTextBoxPositionsAlone(benchmark::State& state)
{
    SSpeakerField field;
    std::vector<std::unique_ptr<C2UITextBox>> boxes;
    std::vector<D3DXVECTOR2> positions;
    for (int32_t i = 0; i < kSpeakers; ++i)
    {
        auto box = std::make_unique<C2UITextBox>(0);
        box->SetManager(field.ui);
        box->SetFont(CSentenceManager::kBubbleFontSize, CSentenceManager::kBubbleFont, 0, 0);
        box->SetAlignment(CSentenceManager::kBubbleAlignment);
        box->SetText(u"sentence.bench.line");
        boxes.push_back(std::move(box));
        positions.emplace_back(200.0f + static_cast<float>(i % 10) * 60.0f, 300.0f + static_cast<float>(i / 10) * 40.0f);
    }
    for (auto _ : state)
        for (int32_t i = 0; i < kSpeakers; ++i)
        {
            boxes[i]->SetVisible(true);
            boxes[i]->SetPosition(positions[i].x, positions[i].y, CSentenceManager::kBubbleAlignment);
        }
    state.SetItemsProcessed(state.iterations() * kSpeakers);
}
BENCHMARK(BM_SentenceTextBoxPositionsAlone);
} // namespace
