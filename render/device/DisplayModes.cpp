/*
 * Maps a width and height to a cell of a fixed table and remembers which cells the display can
 * show. The lookups share one path: the ratio picks the row, then an exact size match picks the
 * column. CheckDisplayModes rebuilds the support flags from a mode list and may then replace the
 * caller's mode, so the support queries answer false until it has run. Edits to the table belong
 * before that call, because the flags are tied to cells and not to sizes.
 */
#include "render/device/DisplayModes.h"

#include "platform/DisplayModes.h"

#include <cfloat>
#include <cmath>

namespace
{
// Where a ratio has fewer than ten sizes, the last one is repeated to fill the row. Searches run
// from column 0 and stop at the first match, so 2048 x 1536 is found at row 0, column 5, and
// columns 6 to 9 are never returned for it. Neither dimension may shrink along a row, since
// FindFittingResolution relies on that.
C2Size s_table[kResolutionRowCount][kResolutionColumnCount] = {
    {{800, 600},
     {1024, 768},
     {1280, 960},
     {1400, 1050},
     {1600, 1200},
     {2048, 1536},
     {2048, 1536},
     {2048, 1536},
     {2048, 1536},
     {2048, 1536}},
    {{2400, 600},
     {3072, 768},
     {3840, 960},
     {4200, 1050},
     {4800, 1200},
     {6144, 1536},
     {6144, 1536},
     {6144, 1536},
     {6144, 1536},
     {6144, 1536}},
    {{900, 560},
     {1280, 800},
     {1440, 900},
     {1680, 1050},
     {1920, 1200},
     {2560, 1600},
     {2560, 1600},
     {2560, 1600},
     {2560, 1600},
     {2560, 1600}},
    {{2700, 560},
     {3840, 800},
     {4320, 900},
     {5040, 1050},
     {5760, 1200},
     {7680, 1600},
     {7680, 1600},
     {7680, 1600},
     {7680, 1600},
     {7680, 1600}},
    {{900, 506},
     {1280, 720},
     {1366, 768},
     {1600, 900},
     {1920, 1080},
     {2048, 1152},
     {2560, 1440},
     {2880, 1620},
     {3200, 1800},
     {3840, 2160}},
    {{2700, 506},
     {3840, 720},
     {4098, 768},
     {4800, 900},
     {5760, 1080},
     {7680, 1440},
     {7680, 1440},
     {7680, 1440},
     {7680, 1440},
     {7680, 1440}},
    {{800, 640},
     {1024, 820},
     {1280, 1024},
     {1600, 1280},
     {1800, 1440},
     {2560, 2048},
     {2560, 2048},
     {2560, 2048},
     {2560, 2048},
     {2560, 2048}},
    {{2400, 640},
     {3072, 820},
     {3840, 1024},
     {4800, 1280},
     {5400, 1440},
     {7680, 2048},
     {7680, 2048},
     {7680, 2048},
     {7680, 2048},
     {7680, 2048}},
    {{800, 480},
     {1024, 614},
     {1280, 768},
     {1400, 840},
     {1600, 960},
     {2048, 1228},
     {2048, 1228},
     {2048, 1228},
     {2048, 1228},
     {2048, 1228}},
    {{2400, 480},
     {3072, 614},
     {3840, 768},
     {4200, 840},
     {4800, 960},
     {6144, 1228},
     {6144, 1228},
     {6144, 1228},
     {6144, 1228},
     {6144, 1228}},
    {{400, 234},
     {640, 375},
     {800, 468},
     {900, 527},
     {1024, 600},
     {1280, 750},
     {1280, 750},
     {1280, 750},
     {1280, 750},
     {1280, 750}},
    {{1024, 432},
     {1280, 540},
     {1440, 608},
     {1920, 810},
     {2560, 1080},
     {3840, 1620},
     {3840, 1620},
     {3840, 1620},
     {3840, 1620},
     {3840, 1620}},
    {{6052, 1200},
     {6052, 1200},
     {6052, 1200},
     {6052, 1200},
     {6052, 1200},
     {6052, 1200},
     {6052, 1200},
     {6052, 1200},
     {6052, 1200},
     {6052, 1200}},
    {{1824, 1026},
     {1824, 1026},
     {1824, 1026},
     {1824, 1026},
     {1824, 1026},
     {1824, 1026},
     {1824, 1026},
     {1824, 1026},
     {1824, 1026},
     {1824, 1026}},
};

// Single-precision ratios as the table stores them (not 4/3 or 16/9 rounded).
constexpr float kRatios[kResolutionRowCount] = {1.333333f,  4.0f,       1.6f,       4.8f,       1.777777f,
                                                5.333333f,  1.25f,      3.75f,      1.6666666f, 5.0f,
                                                1.7066667f, 2.3703704f, 5.0433335f, 1.7953216f};

// One flag per table cell, at row * 10 + column: row 4, column 2 is flag 42. Only the first cell
// of a repeated size can become true.
bool s_supported[kResolutionRowCount * kResolutionColumnCount] = {};

bool InTable(int32_t row, int32_t column)
{
    return row >= 0 && row < kResolutionRowCount && column >= 0 && column < kResolutionColumnCount;
}

bool SameSize(const C2Size& a, const C2Size& b)
{
    return a.cx == b.cx && a.cy == b.cy;
}
} // namespace

// A position outside the table gives a default C2Size instead of reading past the array.
C2Size GetResolutionTableEntry(int32_t row, int32_t column)
{
    return InTable(row, column) ? s_table[row][column] : C2Size();
}

// Positions outside the table are ignored. The support flag of the cell is left as it was, so it
// describes the old size until CheckDisplayModes runs again.
void SetResolutionTableEntry(int32_t row, int32_t column, const C2Size& size)
{
    if (InTable(row, column))
        s_table[row][column] = size;
}

// The range check comes first, so the column of 10 that a failed FindResolution leaves behind can
// be passed in and gives false.
bool IsTableEntrySupported(int32_t row, int32_t column)
{
    return InTable(row, column) && s_supported[row * kResolutionColumnCount + column];
}

int32_t FindNearestAspectRatio(const C2Size& mode)
{
    if (mode.cy == 0)
        return kResolutionRowCount; // an infinite ratio is near no row
    const float ratio = static_cast<float>(mode.cx) / static_cast<float>(mode.cy);
    int32_t best = kResolutionRowCount;
    float bestDistance = FLT_MAX;
    for (int32_t row = 0; row < kResolutionRowCount; ++row)
    {
        const float distance = std::fabs(ratio - kRatios[row]);
        // The strict comparison keeps the earlier row when two are equally near.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = row;
        }
    }
    return best;
}

// Only the nearest row is searched, so an entry must lie in the row whose ratio is closest to its
// own or it can't be found by size.
bool FindResolution(const C2Size& mode, int32_t& row, int32_t& column)
{
    row = FindNearestAspectRatio(mode);
    column = kResolutionColumnCount;
    if (row >= kResolutionRowCount)
        return false;
    for (int32_t c = 0; c < kResolutionColumnCount; ++c)
    {
        if (SameSize(s_table[row][c], mode))
        {
            column = c;
            return true;
        }
    }
    return false;
}

bool FindFittingResolution(const C2Size& screen, int32_t& row, int32_t& column)
{
    if (FindResolution(screen, row, column))
        return true;
    // Only a missing row fails here, and column is then still 10.
    if (row >= kResolutionRowCount)
        return false;
    // A row's entries never shrink: the last one that fits is the largest.
    column = 0;
    // Both dimensions must fit. For 1360 x 768 in row 4, 1280 x 720 fits but 1366 x 768 is too
    // wide, so the column is 1. For 640 x 480 nothing in row 0 fits and column 0 (800 x 600)
    // stands, so true does not promise an entry that fits.
    for (int32_t c = 0; c < kResolutionColumnCount; ++c)
        if (s_table[row][c].cx <= screen.cx && s_table[row][c].cy <= screen.cy)
            column = c;
    return true;
}

bool IsDisplayModeSupported(const C2Size& mode)
{
    int32_t row = 0;
    int32_t column = 0;
    return FindResolution(mode, row, column) && IsTableEntrySupported(row, column);
}

// False means only that the mode was left alone: it was already supported, it has no row, or the
// walk found nothing.
bool CheckDisplayModes(C2Size& mode, const std::vector<C2Size>& listedModes)
{
    // Flags of an earlier list must go first, or modes that are no longer listed would still count
    // as supported.
    for (bool& flag : s_supported)
        flag = false;
    for (const C2Size& listed : listedModes)
    {
        int32_t row = 0;
        int32_t column = 0;
        // Listed modes that match no table entry are dropped.
        if (FindResolution(listed, row, column))
            s_supported[row * kResolutionColumnCount + column] = true;
    }

    int32_t row = 0;
    int32_t column = 0;
    const bool inTable = FindResolution(mode, row, column);
    if (inTable && IsTableEntrySupported(row, column))
        return false;
    if (row >= kResolutionRowCount)
        return false; // no ratio to walk from (a height of 0)

    // Walk the table downwards from column 5 of the mode's own row (column 0
    // when the mode is not an entry); past flat index 0 the mode stays as given.
    int32_t candidate = inTable ? row * kResolutionColumnCount + 5 : row * kResolutionColumnCount;
    // The start is column 5 whatever the mode's own column: an unsupported 3840 x 2160 (row 4,
    // column 9) starts at flat index 45, which is 2048 x 1152. Below index 40 the walk enters row
    // 3 from its column 9, so the result may have another aspect ratio.
    for (; candidate >= 0; --candidate)
    {
        const C2Size entry = s_table[candidate / kResolutionColumnCount][candidate % kResolutionColumnCount];
        // Asking by size lets a repeated entry answer through its first cell: index 39 (7680 x
        // 1600) is looked up as row 3, column 5.
        if (IsDisplayModeSupported(entry))
        {
            mode = entry;
            return true;
        }
    }
    return false;
}

bool CheckDisplayModes(C2Size& mode)
{
    std::vector<C2Size> listed;
    for (const platform::DisplayMode& displayMode : platform::GetDisplayModes())
        listed.emplace_back(displayMode.width, displayMode.height);
    return CheckDisplayModes(mode, listed);
}
