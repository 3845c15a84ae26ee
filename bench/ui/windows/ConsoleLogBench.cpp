// The console's log of 1000 stamped lines into a console window that already
// holds its 500 lines, against the text box's own append of the same pieces
// (a line feed, the stamp, the text) into a box holding 500 lines.
#include "app/main/CMainCore.h"
#include "platform/LocalTime.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/menu/C2Console.h"
#include "ui/windows/menu/C2ConsoleWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace consolelogbench
{
// Times 1000 log lines sent through the console singleton, and beside it the same amount of text
// appended straight to the window's log box. Both benchmarks build a ConsoleScene, which makes its
// UI the core's active one and finds the log box; both stop with an error when the box or its font
// is absent. The console run keeps adding to one log through its three iterations, while the
// reference resets the box before each round with timing paused.
constexpr int32_t kLines = 1000;

C2String BenchLine(int32_t i)
{
    return C2String::FromFormat(u"Command %d: the quest Ch3_The_Ink_is_coming is at stage %d.", i, i % 40);
}

struct ConsoleScene
{
    std::unique_ptr<C2UI> ui;
    C2ConsoleWindow* window = nullptr;
    C2UITextBox* log = nullptr;

    ConsoleScene()
    {
        CMainCore::GetInstance()->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        window = new C2ConsoleWindow(ui.get(), 2);
        // Null when the element there is no text box; both benchmarks check this before using it.
        log = dynamic_cast<C2UITextBox*>(window->ElementAt(C2ConsoleWindow::kLog));
        CMainCore::GetInstance()->SetActiveUIOverride(ui.get());
    }
    // The body runs before the members are destroyed, so the core drops its pointer while the UI
    // still exists.
    ~ConsoleScene() { CMainCore::GetInstance()->SetActiveUIOverride(nullptr); }
};

void BM_ConsoleLog(benchmark::State& state)
{
    ConsoleScene scene;
    if (scene.log == nullptr || scene.log->GetFont() == nullptr)
    {
        state.SkipWithError("the console window's log has no font");
        return;
    }
    C2Console* console = C2Console::GetInstance();
    const platform::LocalTime time = platform::GetLocalTime();
    for (int32_t i = 0; i < C2Console::kLogLines; ++i)
        console->Log(BenchLine(i), &time);
    const int32_t unitsBefore = C2String(scene.log->GetText()).GetLength();
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kLines; ++i)
            console->Log(BenchLine(i), &time);
    }
    state.counters["units before"] = unitsBefore;
    state.counters["units after"] = C2String(scene.log->GetText()).GetLength();
    state.counters["layout lines"] = scene.log->GetLineCount();
}
// Fixed at three because the log carries over between iterations: a run logs 3 x 1000 lines after
// the first fill, whatever the machine's speed.
BENCHMARK(BM_ConsoleLog)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reference: the same three pieces a line appended with property 13 to the
// box, which starts every round with the same 500 lines.
void BM_TextBoxAppendReference(benchmark::State& state)
{
    ConsoleScene scene;
    if (scene.log == nullptr || scene.log->GetFont() == nullptr)
    {
        state.SkipWithError("the console window's log has no font");
        return;
    }
    scene.log->SetMaxLines(0);
    const platform::LocalTime time = platform::GetLocalTime();
    const C2String stamp = C2String::FromFormat(u"[ffaaaaff]%02d:%02d:%02d.%03d[/ffaaaaff] ", time.hour, time.minute,
                                                time.second, time.milliseconds);
    C2String start;
    for (int32_t i = 0; i < C2Console::kLogLines; ++i)
    {
        start += u"\n";
        start += stamp;
        start += BenchLine(i);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.log->SetProperty(UIProp::Text, 0.0f, start.GetBuffer(), 0);
        state.ResumeTiming();
        for (int32_t i = 0; i < kLines; ++i)
        {
            const C2String line = BenchLine(i);
            scene.log->SetProperty(UIProp::TextEx, 0.0f, u"\n", 0);
            scene.log->SetProperty(UIProp::TextEx, 0.0f, stamp.GetBuffer(), 0);
            scene.log->SetProperty(UIProp::TextEx, 0.0f, line.GetBuffer(), 0);
        }
    }
    // Read after the last round, so it reflects one round's appends on the starting text, not the
    // sum of three.
    state.counters["units after"] = C2String(scene.log->GetText()).GetLength();
    state.counters["layout lines"] = scene.log->GetLineCount();
}
BENCHMARK(BM_TextBoxAppendReference)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace consolelogbench
