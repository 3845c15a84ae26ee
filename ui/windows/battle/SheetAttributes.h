#pragma once
// The attribute rules and texts that the hero's and the companion's sheets
// share: attributes 0 body, 1 dexterity, 2 willpower, 3 luck.
#include "foundation/C2String.h"

#include <cstdint>

class CHero;

inline constexpr int32_t kSheetAttributeCount = 4;
inline constexpr int32_t kSheetNeutralAttribute = 10;

// The base (what points were spent on) or current value; 0 without a unit or outside 0-3.
int32_t SheetAttributeValue(CHero* unit, int32_t attribute, bool base);
// Changes the base value of attribute 0-3 by amount; false for any other attribute.
bool SheetAddToAttribute(CHero* unit, int32_t attribute, int32_t amount);
// The current value in red below the base, green above, the plain colour when equal.
C2String SheetAttributeText(CHero* unit, int32_t attribute);
// The label with current, base and difference, a line break and the popup
// text with its bonuses; the companion's popup texts and willpower and luck
// bonuses differ from the hero's.
C2String SheetAttributeTooltip(CHero* unit, int32_t attribute, bool companion);
