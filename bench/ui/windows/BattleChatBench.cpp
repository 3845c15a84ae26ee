// The battle chat's log. A frame of the chat window (its fade, the manager's
// update and drawing) with 100 lines in the log and none arriving, against
// breaking the same 100 lines once with the word processor (goal: at most
// 0.1x: nothing is broken again while no line arrives). One line added to a
// full log (200 lines: the first goes), against breaking that line alone
// (goal: at most 2x).
#include "bench/support/CountingAllocator.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "platform/Clock.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/CWordProcessor.h"
#include "ui/windows/battle/C2BattleChatWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int32_t kChatBenchLines = 100;

// Chat lines as players and the game write them: a coloured name and text,
// some long enough to wrap in the log.
C2String ChatBenchLine(int32_t i)
{
    switch (i % 4)
    {
    case 0:
        return C2String::FromFormat(u"[ffe0c040]Ann: [/ffe0c040]we meet at the tower, bring potions %d", i);
    case 1:
        return C2String::FromFormat(u"You found %d gold pieces and a rusty sword", i);
    case 2:
        return C2String::FromFormat(u"[ff80c0ff]Bo: [/ff80c0ff]wait for me at the ford, the stalkers are back "
                                    u"and there are more of them than before, %d at least",
                                    i);
    default:
        return C2String::FromFormat(u"[ffe0c040]Ann: [/ffe0c040]ok %d", i);
    }
}

struct SChatBenchWorld
{
    SChatBenchWorld()
    {
        platform::SetClockSource(&clock);
        C2ConstArray::RegisterGameConstants();
        battle.Core()->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        battle.Core()->SetActiveUIOverride(ui.get());
        chat = new C2BattleChatWindow(ui.get(), 48);
        log = static_cast<C2UITextBox*>(chat->ElementAt(C2BattleChatWindow::kLog));
    }
    ~SChatBenchWorld()
    {
        battle.Core()->SetActiveUIOverride(nullptr);
        ui.reset();
        platform::SetClockSource(nullptr);
    }
    SChatBenchWorld(const SChatBenchWorld&) = delete;
    SChatBenchWorld& operator=(const SChatBenchWorld&) = delete;

    void Fill(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            chat->AddLine(ChatBenchLine(i), true);
    }

    // One frame of the window; the clock stands, so the log stays readable.
    size_t Frame()
    {
        CGameToGraphicsInterchangeData frame;
        chat->UpdateFade();
        ui->SetFrameData(&frame);
        ui->Update(16.0f, true);
        ui->UpdateWhenActive();
        ui->SetFrameData(nullptr);
        return static_cast<size_t>(frame.GetGUIRenderData().GetCount());
    }

    platform::SteppedClock clock{5000000};
    CBattleFixture battle;
    std::unique_ptr<C2UI> ui;
    C2BattleChatWindow* chat = nullptr;
    C2UITextBox* log = nullptr;
};

// The log's wrap width and the lines without their markup, as the box breaks them.
float ChatBenchWidth(const C2UITextBox& log)
{
    const C2Rect& rect = log.GetScreenRect();
    return static_cast<float>(rect.right - rect.left) - 5.0f;
}

void BM_ChatFrameWithAFullLog(benchmark::State& state)
{
    SChatBenchWorld world;
    world.Fill(kChatBenchLines);
    if (world.log->GetFont() == nullptr || world.log->GetLineCount() < kChatBenchLines)
    {
        state.SkipWithError("the log has no font or not every line");
        return;
    }
    world.Frame();
    const uint64_t measures = world.log->GetMeasureCount();
    uint64_t allocations = 0;
    size_t drawn = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        drawn = world.Frame();
        benchmark::DoNotOptimize(drawn);
        allocations += bench::CountedAllocations() - before;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["measures/frame"] = static_cast<double>(world.log->GetMeasureCount() - measures) / frames;
    state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_ChatFrameWithAFullLog)->Unit(benchmark::kMicrosecond);

// Reference: the same 100 lines broken once by the word processor in the log's font and width.
void BM_ChatBreakHundredLinesReference(benchmark::State& state)
{
    SChatBenchWorld world;
    CWordProcessor processor;
    processor.SetFont(world.log->GetFont());
    const float width = ChatBenchWidth(*world.log);
    A2Array<C2String> plain;
    for (int32_t i = 0; i < kChatBenchLines; ++i)
        plain.Add(RemoveMarkupTags(ChatBenchLine(i)));
    A2Array<SWordProcessorTextLine> lines;
    for (auto _ : state)
    {
        for (const C2String& line : plain)
        {
            processor.WrapText(lines, line.GetBuffer(), width, 0);
            benchmark::DoNotOptimize(lines.GetCount());
        }
    }
}
BENCHMARK(BM_ChatBreakHundredLinesReference)->Unit(benchmark::kMicrosecond);

// One line added to a log that holds its 200: the first line goes.
void BM_ChatAddLineToAFullLog(benchmark::State& state)
{
    SChatBenchWorld world;
    world.Fill(C2BattleChatWindow::kMaxLines);
    const C2String line = ChatBenchLine(2);
    const uint64_t measures = world.log->GetMeasureCount();
    for (auto _ : state)
    {
        world.chat->AddLine(line, true);
        benchmark::DoNotOptimize(world.log->GetLineCount());
    }
    state.counters["measures/line"] =
        static_cast<double>(world.log->GetMeasureCount() - measures) / static_cast<double>(state.iterations());
    state.counters["lines"] = world.log->GetLogLineCount();
}
BENCHMARK(BM_ChatAddLineToAFullLog)->Unit(benchmark::kMicrosecond);

// Reference: that line broken alone by the word processor.
void BM_ChatBreakOneLineReference(benchmark::State& state)
{
    SChatBenchWorld world;
    CWordProcessor processor;
    processor.SetFont(world.log->GetFont());
    const float width = ChatBenchWidth(*world.log);
    const C2String plain = RemoveMarkupTags(ChatBenchLine(2));
    A2Array<SWordProcessorTextLine> lines;
    for (auto _ : state)
    {
        processor.WrapText(lines, plain.GetBuffer(), width, 0);
        benchmark::DoNotOptimize(lines.GetCount());
    }
    state.counters["measures/line"] =
        static_cast<double>(processor.GetMeasureCount()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChatBreakOneLineReference)->Unit(benchmark::kMicrosecond);
} // namespace
