#pragma once
// The look of a wisp that turns to fight, shared by the will-o'-the-wisp and
// the nameless wisp: its first effect goes, the fight effect stays on it and
// the transform effect plays once.
#include "foundation/C2String.h"

class CSoldier;

inline constexpr const char16_t* kWispFightEffect = u"willow\\willow_harci.QZE";
inline constexpr const char16_t* kWispTransformEffect = u"willow\\willow_tansformi.QZE";

// Link kind 3, body part 2 for both effects, as the wisp models place them.
void ApplyFightLook(CSoldier& wisp, const C2String& fightEffect, const C2String& transformEffect);
