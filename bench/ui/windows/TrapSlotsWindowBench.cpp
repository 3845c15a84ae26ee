// The trap slots window while a facing is being pointed out: six learned rows,
// 40 emplacement icons of the chosen type, 30 built traps, a hovered trap
// whose area covers 12 cells, the cursor held still. Its Update per frame
// against the same window's UpdateFrame and DrawWindow (goal: within 2x, and
// no allocation in a frame whose facing did not change).
#include "bench/support/CountingAllocator.h"
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "ui/C2UI.h"
#include "ui/game/C2UIMinimap.h"
#include "ui/UIIds.h"
#include "ui/windows/lair/CBattleTrapSlotsWindow.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Slots are numbered from 0 to 69: those below 40 stay free and those from 40 on receive a trap.
constexpr int32_t kTrapSlotsBenchFree = 40;
constexpr int32_t kTrapSlotsBenchBuilt = 30;

// "Plan" is the chosen directional type; its area, and the built traps', covers 12 cells.
const char* const kTrapSlotsBenchCfg =
    "A\n{\nName=Plan\nTrapPositionType=floor\nDirectional=1\nShowDirOnGUI=1\n"
    "SkillAreaSlots=0|1;0|2;0|3;1|1;1|2;1|3;-1|1;-1|2;-1|3;0|4;1|4;-1|4\n}\n"
    "B\n{\nName=Row1\nTrapPositionType=floor\n}\nC\n{\nName=Row2\nTrapPositionType=floor\n}\n"
    "D\n{\nName=Row3\nTrapPositionType=floor\n}\nE\n{\nName=Row4\nTrapPositionType=floor\n}\n"
    "F\n{\nName=Row5\nTrapPositionType=floor\n}\n";

// The constructor plays through the clicks a player would make, in order: choose the row, hover a
// built trap, click an emplacement, then place the cursor. Each benchmark builds its own scene
// before its loop, so none of this is timed.
struct STrapSlotsScene
{
    STrapSlotsScene()
    {
        // mkdtemp replaces the trailing X characters in place, so it needs a writable,
        // null-terminated copy of the pattern. The unique name keeps runs at the same time from
        // sharing a folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "trapslots_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        folder = std::filesystem::path(::mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : pattern);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load reads it.
        std::ofstream(folder / "traps.cfg") << kTrapSlotsBenchCfg;
        C2String path = HostGamePath((folder / "traps.cfg").string());

        CMainCore* core = battle.Core();
        core->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        core->SetActiveUIOverride(ui.get());
        auto* types = new CTrapPropertiesMap(path);
        types->Load();
        core->SetTrapPropertiesMap(types);
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        auto* state = new C2GameStateData();
        profile->SetGameState(state);
        for (const char16_t* name : {u"plan", u"row1", u"row2", u"row3", u"row4", u"row5"})
            state->knownTraps.Add(HashName(name));

        // 70 slots of the chosen type in a 10 x 7 block; the last 30 get built traps.
        C2MapData map;
        map.trapnetSegmentWidth = 40.0f;
        // The same hash keys the known trap, the map's slot list and the built traps. All three
        // must agree for the slots to belong to the chosen row.
        const uint32_t plan = HashName(u"plan");
        for (int32_t i = 0; i < kTrapSlotsBenchFree + kTrapSlotsBenchBuilt; ++i)
        {
            C2TrapSlotData slot;
            // Every second cell is used, starting at 2: slot 0 lies at (2, 2), slot 39 at (20, 8),
            // slot 40 at (2, 10) and slot 69 at (20, 14).
            slot.position = SMapCell{2 + (i % 10) * 2, 2 + (i / 10) * 2};
            // All four direction bits are set, so no slot limits the facing.
            slot.directions = 1 | 2 | 4 | 8;
            map.trapslots[plan].Add(slot);
        }
        battle.Battle()->SetMapDescription(&map);
        CLairTrapGrid* grid = profile->LairTrapGrid;
        grid->LoadFrom(*state);
        const A2Array<C2TrapSlotData>& slots = *battle.Battle()->GetMapDescription()->trapslots.Find(plan);
        // Starting at index 40 takes the last three rows of the block, y = 10, 12 and 14, and
        // leaves the first four free.
        for (int32_t i = kTrapSlotsBenchFree; i < slots.GetCount(); ++i)
            grid->BuildTrap(plan, {slots[i].position.x, slots[i].position.y}, 4, false);

        window = new CBattleTrapSlotsWindow(ui.get(), 42);
        window->Show(false);
        // The row click has to come first, because the icon number below is worked out from the
        // emplacements of the chosen type. The 42 in each control key is the id the window was
        // created with.
        window->OnTrapRowClicked(MakeControlKey(42, CBattleTrapSlotsWindow::kRowFrame), UIMSG_LEFT_CLICK, 0.0f,
                                 nullptr, 0);
        // Map icons are numbered with the emplacements first and the built traps after them, so
        // with 40 emplacements the first trap is kFirstMapIcon + 40.
        const uint32_t firstTrap = CBattleTrapSlotsWindow::kFirstMapIcon +
                                   static_cast<uint32_t>(window->GetEmplacements().GetCount());
        window->OnTrapHoverEnter(MakeControlKey(42, firstTrap), UIMSG_MOUSE_ENTER, 0.0f, nullptr, 0);
        // This click comes before the cursor is placed, since the position below is taken from the
        // window's anchor.
        window->OnEmplacementClicked(MakeControlKey(42, CBattleTrapSlotsWindow::kFirstMapIcon), UIMSG_LEFT_CLICK,
                                     0.0f, nullptr, 0);
        // The cursor well to the right of the anchor: facing 2 every frame.
        C2MouseParams* newest = core->GetMouse()->m_history[core->GetMouse()->m_history.GetCount() - 1];
        // The anchor is relative to the window, so the window's screen position is added. The
        // offset is 200 across and 0 down, which leaves the direction purely horizontal.
        newest->x = window->GetScreenX() + static_cast<float>(window->GetAnchor().x) + 200.0f;
        newest->y = window->GetScreenY() + static_cast<float>(window->GetAnchor().y);
        mouse = *newest;
        // Both states are equal, so the reference's UpdateFrame sees a mouse that has not moved.
        previous = mouse;
        // This first Update takes in the new cursor position, so the timed frames start with the
        // facing already settled.
        window->Update(16.0f, nullptr, nullptr);
    }
    // The core's override is cleared before the UI is destroyed, so the core is not left pointing
    // at a dead object. The folder is removed with an error code, so a failed removal does not
    // throw out of the destructor.
    ~STrapSlotsScene()
    {
        battle.Core()->SetActiveUIOverride(nullptr);
        ui.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    STrapSlotsScene(const STrapSlotsScene&) = delete;
    STrapSlotsScene& operator=(const STrapSlotsScene&) = delete;

    std::filesystem::path folder;
    // Members are built before the constructor body runs, so the core is ready when the body first
    // asks for it.
    CBattleFixture battle{30, 30, 40.0f};
    std::unique_ptr<C2UI> ui;
    CCharacterProfile* profile = nullptr; // the main core's
    CBattleTrapSlotsWindow* window = nullptr; // the manager's
    C2MouseParams mouse;
    C2MouseParams previous;
};

// Must be called after the loop, when the iteration count is final. Besides the allocations it
// reports what the scene held, so a setup that went wrong shows in the output: 40 emplacements, 30
// built traps and facing 2 are expected.
void TrapSlotsCounters(benchmark::State& state, const STrapSlotsScene& scene, uint64_t allocations)
{
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["emplacements"] = scene.window->GetEmplacements().GetCount();
    state.counters["built"] = scene.window->GetBuiltTraps().GetCount();
    state.counters["marks"] = scene.window->GetMinimap()->GetDynamicPois().GetCount();
    state.counters["facing"] = scene.window->GetChosenDirection();
}

void BM_TrapSlotsUpdateWhilePointing(benchmark::State& state)
{
    STrapSlotsScene scene;
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        // The count is read inside the loop, so the scene's own allocations are not charged to the
        // frames.
        const uint64_t before = bench::CountedAllocations();
        scene.window->Update(16.0f, nullptr, nullptr);
        allocations += bench::CountedAllocations() - before;
    }
    TrapSlotsCounters(state, scene, allocations);
}
BENCHMARK(BM_TrapSlotsUpdateWhilePointing)->Unit(benchmark::kMicrosecond);

// Reference: the same window's frame update and drawing, per step.
void BM_TrapSlotsFrameReference(benchmark::State& state)
{
    STrapSlotsScene scene;
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        // A new frame object for each step keeps draw data from piling up over the iterations. It
        // is created after the count is read, so its allocations belong to the reference's figure.
        CGameToGraphicsInterchangeData frame;
        scene.ui->SetFrameData(&frame);
        scene.window->UpdateFrame(16.0f, &scene.mouse, &scene.previous);
        scene.window->DrawWindow();
        // The frame is local to this iteration, so the UI must let go of it before it goes out of
        // scope.
        scene.ui->SetFrameData(nullptr);
        benchmark::DoNotOptimize(frame.GetGUIRenderData().GetCount());
        allocations += bench::CountedAllocations() - before;
    }
    TrapSlotsCounters(state, scene, allocations);
}
BENCHMARK(BM_TrapSlotsFrameReference)->Unit(benchmark::kMicrosecond);
} // namespace
