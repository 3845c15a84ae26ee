// The profile's level start under random descriptions: explored-cell lists of
// any indices (negative, past the grid, repeated), lair paths equal to the map
// in any case or not, and navigation nets of random size or none. After the
// start: the grid has exactly width x height cells, holds only 0 and 255, the
// listed in-grid cells (or, on the lair map, every cell) are explored, and a
// capture stores only cells inside the grid, each once.
#include "app/main/CMainCore.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/support/BattleFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kLevelStartFuzzMaxCells = 512;

#define LevelStartFuzzRequire(condition) LevelStartFuzzRequireAt((condition), __LINE__)

void LevelStartFuzzRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "profile_level_start: the rule at line %d is broken\n", line);
    std::abort();
}

class CLevelStartFuzzInput
{
public:
    CLevelStartFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    int32_t Int32()
    {
        uint32_t value = 0;
        for (int32_t i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        int32_t out = 0;
        std::memcpy(&out, &value, 4);
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CLevelStartFuzzInput in(data, size);
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    auto* profile = new CCharacterProfile();
    battle.Core()->SetProfile(profile);
    battle.Core()->SetScriptingModule(new CScriptingModule());
    auto* state = new C2GameStateData();
    profile->SetGameState(state);
    profile->CurrentMapPath = u"Startmoor";
    profile->SavingAllowed = true;

    const uint8_t net = in.Byte();
    if (net % 4 == 0)
        battle.RemoveNet();
    else if (net % 4 == 1)
        battle.UseOpenNet(1 + in.Byte() % 40, 1 + in.Byte() % 40, static_cast<float>(1 + in.Byte()));
    static const char16_t* const lairs[] = {u"", u"Startmoor", u"STARTMOOR", u"Elsewhere"};
    state->lair.lairMapName = lairs[in.Byte() % 4];

    C2MapData map;
    map.name = u"Startmoor";
    const int32_t count = in.Byte() % 64;
    for (int32_t i = 0; i < count && !in.Empty() && i < kLevelStartFuzzMaxCells; ++i)
    {
        const uint8_t how = in.Byte();
        const int32_t cell = how & 1 ? in.Int32() : static_cast<int32_t>(in.Byte()) * 4 - 16;
        map.exploredcells.Add(cell);
    }
    battle.Battle()->SetMapDescription(&map);

    profile->InitExploredMap();
    const int32_t cells = profile->ExploredWidth * profile->ExploredHeight;
    LevelStartFuzzRequire(profile->ExploredGridReady);
    LevelStartFuzzRequire(profile->ExploredCellCount == cells);
    LevelStartFuzzRequire(static_cast<int32_t>(profile->ExploredGrid.size()) == cells);
    const bool lair = state->lair.lairMapName.EqualsNoCase(u"Startmoor");
    LevelStartFuzzRequire(profile->MapRevealed == lair);
    // The grid expected, compared whole: a grid has up to tens of thousands of
    // cells, and a look-up per cell cost more than the level start itself.
    std::vector<uint8_t> expected(static_cast<size_t>(cells), lair ? 255 : 0);
    for (int32_t cell : map.exploredcells)
        if (cell >= 0 && cell < cells)
            expected[static_cast<size_t>(cell)] = 255;
    LevelStartFuzzRequire(cells == 0 || std::memcmp(profile->ExploredGrid.data(), expected.data(), expected.size()) == 0);

    const C2MapData* captured = profile->CaptureMapState();
    LevelStartFuzzRequire(captured != nullptr);
    std::vector<uint8_t> stored(static_cast<size_t>(cells), 0);
    for (int32_t cell : captured->exploredcells)
    {
        LevelStartFuzzRequire(cell >= 0 && cell < cells);
        LevelStartFuzzRequire(stored[static_cast<size_t>(cell)] == 0);
        stored[static_cast<size_t>(cell)] = 1;
    }
    return 0;
}
