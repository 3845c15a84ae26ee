// The grid refilled as the game list fills it (1,000 records of nine columns
// under a sort) against one stable sort of the row numbers per record; and
// typing into an edit box 50 characters wide against one measure of the
// visible run per keystroke.
#include "bench/ui/BenchWindow.h"
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIGrid.h"
#include "ui/C2Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace
{
// Times refilling a sorted grid and typing into an edit box, each beside a reference loop that
// does one plain piece of work per record or per keystroke. The scenes set the screen size on the
// main core, make a UI manager and put one element into a hidden window. The benchmarks that use a
// scene check for a font before their timed loop and skip with an error when there is none. Grid
// and sort reference draw on equal records, and both typing loops on the same text and font.
constexpr int32_t kGridRecords = 1000;
constexpr int32_t kTyped = 200;

// The server records of the game list: names, modes, difficulties, players,
// levels, maps and regions, varied enough that the sort has work to do.
struct SGridRecords
{
    // Parallel vectors: one index names the same record in each of them. The grid's column 0 has
    // no vector here, since it shows the index itself.
    std::vector<C2String> names, modes, difficulties, players, maps, regions;
    std::vector<int32_t> levels;
    std::vector<bool> passwords;

    SGridRecords()
    {
        const char16_t* const modeNames[] = {u"Campaign", u"Arena", u"Survival"};
        const char16_t* const difficultyNames[] = {u"Normal", u"Veteran", u"Heroic", u"Nightmare"};
        const char16_t* const regionNames[] = {u"Europe", u"America", u"Asia"};
        // A fixed seed gives the same records in every run, so figures can be compared between
        // runs. The state wraps at 32 bits and each draw takes 15 of its upper bits, 0 to 32767:
        // the first state is 2644521496, the first draw 7584 and the first name "Game of player
        // 07584". A record takes eight draws in a fixed order; adding or moving one changes the
        // data that follows.
        uint32_t state = 12345u;
        auto next = [&state]() {
            state = state * 214013u + 2531011u;
            return (state >> 16) & 0x7FFFu;
        };
        for (int32_t i = 0; i < kGridRecords; ++i)
        {
            C2String name;
            name.Format(u"Game of player %05u", next());
            names.push_back(name);
            modes.emplace_back(modeNames[next() % 3]);
            difficulties.emplace_back(difficultyNames[next() % 4]);
            C2String count;
            count.Format(u"%u/4", 1 + next() % 4);
            players.push_back(count);
            C2String map;
            map.Format(u"Map %u", next() % 40);
            maps.push_back(map);
            regions.emplace_back(regionNames[next() % 3]);
            levels.push_back(static_cast<int32_t>(next() % 60));
            passwords.push_back(next() % 5 == 0);
        }
    }
};

struct GridScene
{
    std::unique_ptr<C2UI> ui;
    BenchUIWindow* window = nullptr;
    C2UIGrid* grid = nullptr;

    GridScene()
    {
        CMainCore::GetInstance()->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        CMainCore::GetInstance()->SetActiveUIOverride(ui.get());
        window = new BenchUIWindow(ui.get(), 43);
        window->Show(false);
        grid = new C2UIGrid();
        window->AddElement(grid, 1);
        grid->SetRect(C2Rect(100, 100, 1400, 700));
        grid->SetSkin(C2String(u"UI\\element\\GridAlpha"));
        struct SColumn
        {
            int32_t kind;
            int32_t width;
        };
        // The position in this table is the column id, so its kinds have to agree with the cell
        // setters in BM_GridRefill: integers in 0 and 6, a bool in 1, text in the others.
        const SColumn columns[] = {{CUIGridColumn::kInt, 30},   {CUIGridColumn::kBool, 20},
                                   {CUIGridColumn::kText, 270}, {CUIGridColumn::kText, 160},
                                   {CUIGridColumn::kText, 120}, {CUIGridColumn::kText, 100},
                                   {CUIGridColumn::kInt, 100},  {CUIGridColumn::kText, 160},
                                   {CUIGridColumn::kText, 80}};
        for (int32_t id = 0; id < 9; ++id)
        {
            grid->AddColumn(id, columns[id].kind, columns[id].width, false, 0);
            if (id != 1)
                grid->SetColumnFont(id, 12, 1, 0, 3);
        }
        grid->SetColumnVisible(0, false);
        // Sorted by name, and set before the first row exists, so that the rows arrive under the
        // sort.
        grid->SetSortColumn(2, true);
    }
    // The body runs before the members are destroyed, so the core is told to drop the manager's
    // pointer while the manager still lives.
    ~GridScene() { CMainCore::GetInstance()->SetActiveUIOverride(nullptr); }

    int64_t Measures()
    {
        int64_t total = 0;
        for (int32_t id = 0; id < 9; ++id)
            total += grid->GetColumn(id)->GetMeasureCount();
        return total;
    }
};

void BM_GridRefill(benchmark::State& state)
{
    const SGridRecords records;
    GridScene scene;
    if (scene.grid->GetColumn(2)->FindFont() == nullptr)
    {
        state.SkipWithError("the grid's columns have no font");
        return;
    }
    // The columns' counts are running totals. Taking the value before the loop keeps measures made
    // during set-up out of the result.
    const int64_t before = scene.Measures();
    for (auto _ : state)
    {
        scene.grid->Clear();
        for (int32_t i = 0; i < kGridRecords; ++i)
        {
            const auto at = static_cast<size_t>(i);
            // All nine setters use this row number, also after the name in the sort column is set.
            // The loop relies on it naming the same record wherever the sort places the row.
            const int32_t row = scene.grid->AddRow();
            scene.grid->SetCellInt(row, 0, i);
            scene.grid->SetCellBool(row, 1, records.passwords[at]);
            scene.grid->SetCellText(row, 2, records.names[at]);
            scene.grid->SetCellText(row, 3, records.modes[at]);
            scene.grid->SetCellText(row, 4, records.difficulties[at]);
            scene.grid->SetCellText(row, 5, records.players[at]);
            scene.grid->SetCellInt(row, 6, records.levels[at]);
            scene.grid->SetCellText(row, 7, records.maps[at]);
            scene.grid->SetCellText(row, 8, records.regions[at]);
        }
        benchmark::DoNotOptimize(scene.grid->GetRowOrder().GetCount());
    }
    // Each pass sets 1000 * 9 cells, so ten passes make 90,000 cell sets. A counter of 1 means one
    // text measure per cell on average.
    const auto cellSets = static_cast<double>(state.iterations()) * kGridRecords * 9.0;
    state.counters["measures/cell set"] = static_cast<double>(scene.Measures() - before) / cellSets;
}
BENCHMARK(BM_GridRefill)->Unit(benchmark::kMicrosecond);

// Reference: one stable sort of the row numbers by name per record, at the
// size the grid has then.
void BM_GridRefillSortReference(benchmark::State& state)
{
    const SGridRecords records;
    std::vector<int32_t> order;
    order.reserve(kGridRecords);
    for (auto _ : state)
    {
        // The prefix grows by one record a time, which makes 1 + 2 + ... + 1000 = 500,500 row
        // numbers sorted per pass. The numbers are reset to rising order before each sort, so no
        // sort profits from the one before, and equal names keep their row order.
        for (int32_t n = 1; n <= kGridRecords; ++n)
        {
            order.resize(static_cast<size_t>(n));
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&records](int32_t x, int32_t y) {
                return records.names[static_cast<size_t>(x)] < records.names[static_cast<size_t>(y)];
            });
        }
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_GridRefillSortReference)->Unit(benchmark::kMicrosecond);

struct EditScene
{
    std::unique_ptr<C2UI> ui;
    BenchUIWindow* window = nullptr;
    C2UIEditBox* box = nullptr;

    EditScene()
    {
        CMainCore::GetInstance()->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        window = new BenchUIWindow(ui.get(), 44);
        window->Show(false);
        box = new C2UIEditBox();
        window->AddElement(box, 1);
        box->SetRect(C2Rect(100, 100, 600, 130));
        box->SetFont(16, UIFONT_TEXT, 0, 0);
        // Leaves the box at its first size. Both typing benchmarks look for the missing font
        // themselves and skip.
        if (box->GetFont() == nullptr)
            return;
        float extent[2] = {};
        box->GetFont()->MeasureText(u"e", extent);
        // Fifty characters of the typed text fit in the box.
        const auto inner = static_cast<int32_t>(std::ceil(50.0f * extent[0]));
        // The first rectangle was only provisional; this one follows from the measured width. With
        // an "e" 8.25 wide, 50 of them take 412.5, rounded up to 413; with a margin of 4 on both
        // sides the right edge is 100 + 413 + 8 = 521.
        box->SetRect(C2Rect(100, 100, 100 + inner + 2 * box->GetTextMarginX(), 130));
        box->SetProperty(UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    }
};

std::u16string TypedText()
{
    std::u16string text;
    while (text.size() < static_cast<size_t>(kTyped))
        text += u"the quick brown fox jumps over the lazy dog ";
    // The phrase has 44 characters, so five copies make 220 and the cut leaves 200, ending in "fox
    // jump".
    text.resize(static_cast<size_t>(kTyped));
    return text;
}

void BM_EditBoxTyping(benchmark::State& state)
{
    EditScene scene;
    if (scene.box->GetFont() == nullptr)
    {
        state.SkipWithError("the edit box has no font");
        return;
    }
    const std::u16string text = TypedText();
    for (auto _ : state)
    {
        // Each pass types into an empty box, as the reference measures.
        scene.box->SetProperty(UIProp::Text, 0.0f, u"", 0);
        for (char16_t c : text)
            scene.box->HandleKey(258, c, 0);
        benchmark::DoNotOptimize(scene.box->GetText());
    }
    // The rate flag divides the typed characters by the measured time and the invert flag turns
    // that over, which leaves time per character: 2000 characters in 0.01 s give 5 microseconds
    // each.
    state.counters["us/char"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTyped,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditBoxTyping)->Unit(benchmark::kMicrosecond);

// Reference: one measure of the visible run (the last 50 characters) per keystroke.
void BM_EditBoxTypingMeasureReference(benchmark::State& state)
{
    EditScene scene;
    C2FontHelper* font = scene.box->GetFont();
    if (font == nullptr)
    {
        state.SkipWithError("the edit box has no font");
        return;
    }
    const std::u16string text = TypedText();
    for (auto _ : state)
    {
        for (size_t n = 1; n <= text.size(); ++n)
        {
            // The start moves only once more than 50 characters are typed: n = 30 measures all 30,
            // n = 51 starts at 1 and n = 200 at 150. The copy made by substr is timed as well.
            const size_t from = n > 50 ? n - 50 : 0;
            const std::u16string run = text.substr(from, n - from);
            float extent[2] = {};
            font->MeasureText(run.c_str(), extent);
            benchmark::DoNotOptimize(extent[0]);
        }
    }
    state.counters["us/char"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTyped,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditBoxTypingMeasureReference)->Unit(benchmark::kMicrosecond);
} // namespace
