// The explored map: a grid of cells over the loaded level's navigation area,
// widened by a tenth on every side, that the heroes uncover within the sight
// range as they move. Each byte is 0 (unexplored) or 255 (explored).
#include "profile/character/CCharacterProfile.h"
#include "profile/character/ExploredCell.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Turns hero movement into set bytes of ExploredGrid, where cell x, y sits at y * ExploredWidth +
// x. GetExploredArea gives the world rectangle behind the grid and GetExploredGridSize the cell
// counts that fit it; marking and lookup both map through that rectangle. The grid has to be sized
// first: until then no cell is marked and lookups answer false. The other methods load, copy,
// clear or reveal the same bytes, or set a single one.
constexpr uint8_t kExploredValues[2] = {0, 255};
// A hero that moved no farther than this (squared: 10 units) explores nothing new.
constexpr float kExploreMoveSquared = 100.0f;
// Larger grids are not a level's: the size rule gives one cell per 50 units.
constexpr int32_t kMaxExploredSide = 4096;

// trunc(value) clamped to low..high; NaN gives low. The clamp comes first so
// that no float outside int range is ever converted.
int32_t TruncClamped(float value, int32_t low, int32_t high)
{
    if (!(value > static_cast<float>(low)))
        return low;
    if (!(value < static_cast<float>(high)))
        return high;
    return static_cast<int32_t>(value);
}
} // namespace

// Returns false, with out untouched, when there is no quad net or it gives no bounds. Bounds of 0
// to 1000 on an axis become -100 to 1100.
bool CCharacterProfile::GetExploredArea(SExploredArea& out)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    D3DXVECTOR2 low, high;
    if (net == nullptr || !net->GetTotalBounds(low, high))
        return false;
    const float marginX = 0.1f * (high.x - low.x);
    const float marginY = 0.1f * (high.y - low.y);
    out.x0 = low.x - marginX;
    out.x1 = high.x + marginX;
    out.y0 = low.y - marginY;
    out.y1 = high.y + marginY;
    return true;
}

// Leaves both sizes at 0 when either side is refused. The fraction of a cell is dropped before
// rounding: an extent of 1260 gives 25.2, then 25, then 28 cells, while 1245 gives 24.9, then 24,
// and stays at 24.
bool CCharacterProfile::GetExploredGridSize(const SExploredArea& area, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    // One cell per 50 units of the widened extent, rounded up to a multiple of 4.
    const auto side = [](float low, float high, int32_t& out) {
        const float cells = 0.02f * (high - low);
        // Has to come before the conversion to int32_t, which is undefined for NaN and for values
        // out of range. Two finite ends can still overflow to infinity when subtracted, hence the
        // check on cells too.
        if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(cells) || cells < 0.0f ||
            cells >= static_cast<float>(kMaxExploredSide + 1))
            return false;
        const int32_t whole = static_cast<int32_t>(cells);
        out = 4 * ((whole + 3) / 4);
        // An extent under 50 units drops to 0 cells and fails here.
        return out >= 1 && out <= kMaxExploredSide;
    };
    // Locals, because the first side may pass and be written before the second one fails.
    int32_t w = 0, h = 0;
    if (!side(area.x0, area.x1, w) || !side(area.y0, area.y1, h))
        return false;
    width = w;
    height = h;
    return true;
}

// Decides first whether any hero has moved far enough, then marks around every hero with a finite
// position, not just the one that moved. Cells are only set here, never cleared.
void CCharacterProfile::UpdateExploredMap()
{
    if (MapRevealed || !CMainCore::HasInstance())
        return;
    CClientGameControl* control = CMainCore::GetInstance(true)->GetGameControl();
    if (control == nullptr)
        return;
    A2Map<uint32_t, D3DXVECTOR2> positions;
    bool moved = false;
    for (CHero* hero : control->GetUserHeroes(false))
    {
        const D3DXVECTOR3& at = hero->GetPosition();
        // A position that is not a number explores nothing and moves nobody.
        if (!std::isfinite(at.x) || !std::isfinite(at.y))
            continue;
        const D3DXVECTOR2 position(at.x, at.y);
        positions.Set(hero->id, position);
        if (moved)
            continue;
        const D3DXVECTOR2* last = LastExploredPositions.Contains(hero->id) ? &LastExploredPositions.Get(hero->id)
                                                                            : nullptr;
        if (last == nullptr)
            moved = true;
        else
        {
            const float dx = position.x - last->x, dy = position.y - last->y;
            moved = dx * dx + dy * dy > kExploreMoveSquared;
        }
    }
    if (!moved)
        return;
    // Replaced only once some hero has moved enough, so short steps add up: two steps of 6 units
    // in one line make 12, and the second triggers the update.
    LastExploredPositions = positions;

    SExploredArea area;
    if (!GetExploredArea(area) || ExploredWidth <= 0 || ExploredHeight <= 0 ||
        static_cast<int64_t>(ExploredGrid.size()) < static_cast<int64_t>(ExploredWidth) * ExploredHeight)
        return;
    const float range = C2ConstArray::GetFloat(ConstId::MINIMAP_SIGHT_RANGE);
    const float rangeSquared = range * range;
    const float spanX = area.x1 - area.x0, spanY = area.y1 - area.y0;
    const float cellX = spanX / static_cast<float>(ExploredWidth);
    const float cellY = spanY / static_cast<float>(ExploredHeight);
    for (const auto& entry : positions)
    {
        const D3DXVECTOR2& p = entry.second;
        // The limits -1 and ExploredWidth lie one past each edge, so a hero far outside the area
        // gets an empty range and marks no border cells. With an area from -100 to 1100, 24 cells
        // and a range of 200, a hero at x = 0 gives -2, raised to 0, for xFirst and 6.5, cut to 6,
        // for xLast.
        const int32_t xFirst =
            std::max(0, TruncClamped((p.x - range - area.x0) / spanX * static_cast<float>(ExploredWidth), -1, ExploredWidth));
        const int32_t xLast = std::min(
            ExploredWidth - 1,
            TruncClamped((p.x + range - area.x0) / spanX * static_cast<float>(ExploredWidth) + 0.5f, -1, ExploredWidth));
        const int32_t yFirst = std::max(
            0, TruncClamped((p.y - range - area.y0) / spanY * static_cast<float>(ExploredHeight), -1, ExploredHeight));
        const int32_t yLast = std::min(ExploredHeight - 1,
                                       TruncClamped((p.y + range - area.y0) / spanY * static_cast<float>(ExploredHeight) +
                                                        0.5f,
                                                    -1, ExploredHeight));
        for (int32_t y = yFirst; y <= yLast; ++y)
            for (int32_t x = xFirst; x <= xLast; ++x)
            {
                uint8_t& cell = ExploredGrid[static_cast<size_t>(y) * static_cast<size_t>(ExploredWidth) +
                                             static_cast<size_t>(x)];
                if (cell != 0)
                    continue;
                // A cell counts by its lower corner.
                const float dx = area.x0 + static_cast<float>(x) * cellX - p.x;
                const float dy = area.y0 + static_cast<float>(y) * cellY - p.y;
                if (dx * dx + dy * dy < rangeSquared)
                    cell = kExploredValues[1];
            }
    }
}

bool CCharacterProfile::IsExplored(const D3DXVECTOR2& point)
{
    if (ExploredWidth <= 0 || ExploredHeight <= 0 ||
        static_cast<int64_t>(ExploredGrid.size()) < static_cast<int64_t>(ExploredWidth) * ExploredHeight)
        return false;
    SExploredArea area;
    return GetExploredArea(area) && IsExplored(point, area);
}

bool CCharacterProfile::IsExplored(const D3DXVECTOR2& point, const SExploredArea& area) const
{
    if (ExploredWidth <= 0 || ExploredHeight <= 0 ||
        static_cast<int64_t>(ExploredGrid.size()) < static_cast<int64_t>(ExploredWidth) * ExploredHeight)
        return false;
    return explored::IsCellExplored(ExploredGrid.data(), ExploredWidth, ExploredHeight, area.x0, area.y0, area.x1,
                                    area.y1, point);
}

// Loads a map only if its sides equal those of the current grid; otherwise the grid keeps what it
// has. The caller must supply at least width * height bytes.
void CCharacterProfile::SetExploredMap(const uint8_t* cells, int32_t width, int32_t height)
{
    if (cells == nullptr || width != ExploredWidth || height != ExploredHeight || width <= 0 || height <= 0 ||
        ExploredGrid.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    std::memcpy(ExploredGrid.data(), cells, static_cast<size_t>(width) * static_cast<size_t>(height));
}

// Resets the bytes only; the grid's size, LastExploredPositions and MapRevealed stay as they are.
void CCharacterProfile::ClearExploredMap() { std::fill(ExploredGrid.begin(), ExploredGrid.end(), kExploredValues[0]); }

void CCharacterProfile::SetExploredCell(int32_t index, int32_t entry)
{
    // Only the table's two values are ever written, and only inside the grid.
    if (index < 0 || static_cast<size_t>(index) >= ExploredGrid.size() || entry < 0 || entry > 1)
        return;
    ExploredGrid[static_cast<size_t>(index)] = kExploredValues[entry];
}

// The caller owns buffer and must release it with delete[]. It holds at least one byte even for an
// empty grid, and its zero fill leaves cells beyond a short grid unexplored.
void CCharacterProfile::CopyExploredMap(uint8_t*& buffer, int32_t& width, int32_t& height)
{
    width = ExploredWidth;
    height = ExploredHeight;
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    buffer = new uint8_t[count > 0 ? count : 1]();
    if (count > 0 && !ExploredGrid.empty())
        std::memcpy(buffer, ExploredGrid.data(), std::min(count, ExploredGrid.size()));
}

// MapRevealed makes UpdateExploredMap return at once, as there is nothing left to uncover.
void CCharacterProfile::RevealExploredMap()
{
    MapRevealed = true;
    std::fill(ExploredGrid.begin(), ExploredGrid.end(), kExploredValues[1]);
}
