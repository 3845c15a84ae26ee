#pragma once
// The description of one tutorial popup. Only what the manager's gates read
// is here yet; the popup's name, place and window join with the tutorial window.
#include <cstdint>

class CTutorialItem
{
public:
    CTutorialItem() = default;
    // Applies the row of the type.
    explicit CTutorialItem(int32_t tutorialType);

    int32_t type = 0;
    // Governed by the advanced-tutorial setting instead of the plain one.
    bool advanced = false;
};
