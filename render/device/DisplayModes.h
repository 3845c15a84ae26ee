#pragma once
// The fixed table of display resolutions the program offers: 14 aspect-ratio
// rows of 10 entries. A mode is addressed by its row (the nearest ratio) and
// its column, the resolution level the settings store.
#include "foundation/C2Size.h"

#include <cstdint>
#include <vector>

constexpr int32_t kResolutionRowCount = 14;
constexpr int32_t kResolutionColumnCount = 10;

C2Size GetResolutionTableEntry(int32_t row, int32_t column);
// The entry point's one change before first use (1360 x 768 desktops).
void SetResolutionTableEntry(int32_t row, int32_t column, const C2Size& size);
bool IsTableEntrySupported(int32_t row, int32_t column);

// The row nearest to width / height (the first on ties); 14 when none qualifies.
int32_t FindNearestAspectRatio(const C2Size& mode);
// The row is always set; the column is that of the first equal entry, or 10.
bool FindResolution(const C2Size& mode, int32_t& row, int32_t& column);
// The screen's entry as FindResolution finds it; for a size the table lacks,
// the largest entry of the nearest row that fits on the screen, else the
// row's first. False only when no row is near (a height of 0).
bool FindFittingResolution(const C2Size& screen, int32_t& row, int32_t& column);
bool IsDisplayModeSupported(const C2Size& mode);

// Marks the table entries among the listed modes, then makes the mode a
// supported one; true when it changed the mode.
bool CheckDisplayModes(C2Size& mode, const std::vector<C2Size>& listedModes);
// The same with the modes the display lists.
bool CheckDisplayModes(C2Size& mode);
