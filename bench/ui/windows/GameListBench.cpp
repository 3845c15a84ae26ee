// The multiplayer game list with 500 listed games while the search reports
// 100 changes a second (each one re-reads the list and rewrites the grid), in
// time per 16 ms frame on a stepped clock; against filling the same grid once
// from a prepared array of the same 500 games.
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "gamecontrol/CClientGameControl.h"
#include "net/INetworkBase.h"
#include "net/INetworkMatchMaker.h"
#include "net/SServerGameInfo.h"
#include "platform/Clock.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIGrid.h"
#include "ui/windows/menu/CMenuGameListWindow.h"
#include "ui/windows/menu/MenuWindowParts.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Measures a frame of the game list window while a scripted search keeps announcing changes, and a
// plain fill of the same grid for comparison. GameListBenchGames makes a repeatable list,
// CGameListBenchNetwork holds it, and the CGameListBenchSearch it creates serves copies of its
// entries to the window. GameListScene wires these into the core, with a stepped clock so that
// simulated time moves by fixed frames and not with the machine. The core is given pointers to
// scene members, so the scene's destructor has to undo that wiring before they go.
constexpr int32_t kGameListBenchGames = 500;
constexpr int64_t kGameListBenchFrameMs = 16;
constexpr int64_t kGameListBenchUpdateEveryMs = 10; // 100 a second

std::vector<SServerGameInfo> GameListBenchGames()
{
    std::vector<SServerGameInfo> games;
    // A fixed seed gives both benchmarks the same games on every run. The generator relies on
    // unsigned wraparound and yields 0-32767; its first value is 7584, so the first game is "Game
    // of player 07584". Draws are taken in field order, so an added or removed draw changes all
    // the values after it.
    uint32_t state = 12345u;
    auto next = [&state]() {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFFu;
    };
    for (int32_t i = 0; i < kGameListBenchGames; ++i)
    {
        SServerGameInfo info;
        info.m_GameName = C2String::FromFormat(u"Game of player %05d", static_cast<int32_t>(next()));
        info.m_GameMode = static_cast<int32_t>(next() % 2);
        info.m_Difficulty = static_cast<int32_t>(next() % 4);
        info.m_PlayerCount = 1 + static_cast<int32_t>(next() % 3);
        info.m_MaxPlayers = 3;
        info.m_Level = static_cast<int32_t>(next() % 60);
        info.m_Map = C2String::FromFormat(u"Scenario\\map_%d", static_cast<int32_t>(next() % 40));
        info.m_Region = u"HU";
        info.m_Password = next() % 5 == 0;
        games.push_back(info);
    }
    return games;
}

class CGameListBenchSearch : public INetworkMatchMaker
{
public:
    CGameListBenchSearch(INetworkMatchMakerResponse* response, const std::vector<SServerGameInfo>& games)
        : INetworkMatchMaker(response), m_games(games)
    {
    }
    void Update() override {}
    void RequestServerList(int32_t) override {}
    int32_t GetServerCount() override { return static_cast<int32_t>(m_games.size()); }
    bool GetServer(int32_t index, SServerGameInfo& info) override
    {
        // An index outside the list returns false and leaves info untouched.
        if (index < 0 || index >= GetServerCount())
            return false;
        info = m_games[static_cast<size_t>(index)];
        return true;
    }
    bool JoinServer(int32_t) override { return false; }
    void Stop() override {}
    // Calls the response directly, so the window's handling of the change runs inside this call
    // and is timed with it. The response must not be null.
    void Changed() { m_pResponse->OnServerUpdated(); }

private:
    std::vector<SServerGameInfo> m_games;
};

class CGameListBenchNetwork : public INetworkBase
{
public:
    CGameListBenchNetwork() : INetworkBase(nullptr) {}
    bool Initialize() override { return true; }
    bool Connect(const C2String&, uint32_t) override { return false; }
    void Disconnect(int32_t) override {}
    void Update() override {}
    INetworkMatchMaker* CreateMatchMaker(INetworkMatchMakerResponse* response) override
    {
        // The search takes its own copy of the list, so later changes to games do not reach it.
        m_pMatchMaker = new CGameListBenchSearch(response, games);
        return m_pMatchMaker;
    }
    std::vector<SServerGameInfo> games = GameListBenchGames();
};

struct GameListScene
{
    platform::SteppedClock clock{1000000};
    CGameListBenchNetwork network;
    std::unique_ptr<C2UI> ui;
    CMenuGameListWindow* window = nullptr;

    GameListScene()
    {
        // Installed before the control and the window are made, so time they read through the
        // clock source is already the stepped one.
        platform::SetClockSource(&clock);
        CMainCore* core = CMainCore::GetInstance();
        core->SetScreenSize(1920, 1080);
        auto* control = new CClientGameControl();
        control->SetNetwork(&network);
        core->SetGameControl(control);
        ui = std::make_unique<C2UI>();
        core->SetActiveUIOverride(ui.get());
        window = new CMenuGameListWindow(ui.get(), 11);
        window->Show(false);
        // Every game is listed: the full ones and those the character does not meet too.
        if (auto* showFull = dynamic_cast<C2UICheckBox*>(menuparts::Find(window, CMenuGameListWindow::kShowFull)))
            showFull->SetCheckValue(1);
    }
    C2UIGrid* Grid() const { return dynamic_cast<C2UIGrid*>(menuparts::Find(window, CMenuGameListWindow::kGrid)); }
    ~GameListScene()
    {
        // The window goes first, while the control, network and clock are still in place. The
        // control is then taken from the core before the network member it points to is destroyed,
        // and the clock source is reset before the clock itself ends.
        ui.reset();
        CMainCore::GetInstance()->SetActiveUIOverride(nullptr);
        CMainCore::GetInstance()->SetGameControl(nullptr);
        platform::SetClockSource(nullptr);
    }
};

void BM_GameListFrameWith100UpdatesPerSecond(benchmark::State& state)
{
    GameListScene scene;
    // The cast holds because the scene's network creates no other kind of search.
    auto* search = static_cast<CGameListBenchSearch*>(scene.window->GetMatchMaker());
    if (search == nullptr)
    {
        state.SkipWithError("no search");
        return;
    }
    // Fills the grid once before timing. The count is checked right after, which works because the
    // change is handled within the call.
    search->Changed();
    if (scene.Grid()->GetCount() != kGameListBenchGames)
    {
        state.SkipWithError("not every game is in the grid");
        return;
    }
    int64_t dueMs = 0;
    int64_t frames = 0;
    int64_t updates = 0;
    for (auto _ : state)
    {
        scene.clock.AdvanceMilliseconds(kGameListBenchFrameMs);
        dueMs += kGameListBenchFrameMs;
        // Time left over carries to the next frame. From zero, five frames make 1, 2, 1, 2 and 2
        // changes with 6, 2, 8, 4 and 0 ms left: 8 changes in 5 frames, or 1.6 a frame.
        while (dueMs >= kGameListBenchUpdateEveryMs)
        {
            dueMs -= kGameListBenchUpdateEveryMs;
            search->Changed();
            ++updates;
        }
        scene.window->Update(static_cast<float>(kGameListBenchFrameMs), nullptr, nullptr);
        ++frames;
    }
    state.counters["updates_per_frame"] =
        benchmark::Counter(frames > 0 ? static_cast<double>(updates) / static_cast<double>(frames) : 0.0);
}
BENCHMARK(BM_GameListFrameWith100UpdatesPerSecond)->Unit(benchmark::kMicrosecond);

// The reference: the same 500 games written into the same grid once, from
// texts prepared beforehand.
void BM_GameListGridFillReference(benchmark::State& state)
{
    GameListScene scene;
    C2UIGrid* grid = scene.Grid();
    struct SRow
    {
        C2String name, mode, difficulty, players, map, region;
        int32_t level;
        bool password;
    };
    // All texts are built here, ahead of the loop, so the timed part does no formatting or lookup
    // of names. Mode, difficulty and map use one text for all rows; the other cells come from the
    // game.
    std::vector<SRow> rows;
    for (const SServerGameInfo& info : scene.network.games)
        rows.push_back({info.m_GameName, C2String(u"gamemode.gamemode.coop"), C2String(u"menu.difficulty.normal.name"),
                        C2String::FromFormat(u"%d / %d", info.m_PlayerCount, info.m_MaxPlayers + 1),
                        C2String(u"Battle.GUI.map.map_1.name"), info.m_Region, info.m_Level, info.m_Password});
    for (auto _ : state)
    {
        // Without clearing, each pass would add another 500 rows to those of the pass before.
        grid->Clear();
        for (int32_t i = 0; i < kGameListBenchGames; ++i)
        {
            const SRow& row = rows[static_cast<size_t>(i)];
            const int32_t r = grid->AddRow();
            // Column 0 holds the game's index in the list, as a number.
            grid->SetCellInt(r, 0, i);
            grid->SetCellText(r, 2, row.name);
            grid->SetCellText(r, 3, row.mode);
            grid->SetCellText(r, 4, row.difficulty);
            grid->SetCellText(r, 5, row.players);
            grid->SetCellInt(r, 6, row.level);
            grid->SetCellText(r, 7, row.map);
            grid->SetCellText(r, 8, row.region);
            grid->SetCellBool(r, 1, row.password);
        }
        benchmark::DoNotOptimize(grid->GetCount());
    }
}
BENCHMARK(BM_GameListGridFillReference)->Unit(benchmark::kMicrosecond);
} // namespace
