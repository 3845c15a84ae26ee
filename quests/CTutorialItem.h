#pragma once
// The description of one tutorial popup: its key word (the popup builds its
// text keys from it), where it stands in the 1600 x 1080 layout, the battle
// window it points at and whether the advanced-tutorial setting governs it.
#include "foundation/C2Point.h"
#include "foundation/C2String.h"

#include <cstdint>

class CTutorialItem
{
public:
    CTutorialItem() = default;
    // Applies the row of the type; a type without a row keeps the start values.
    explicit CTutorialItem(int32_t tutorialType);

    int32_t type = 0;
    C2String name;
    C2Point point{1659, 805};
    // The battle window the tutorial refers to; 0 for none.
    int32_t windowId = 0;
    // UI anchor flags of the point (1 keep x, 2 right, 4 centre x, 8 centre y, 0x10 keep y, 0x20 bottom).
    int32_t anchorFlags = 12;
    // Governed by the advanced-tutorial setting instead of the plain one.
    bool advanced = false;
};
