#pragma once
#include "foundation/C2Rect.h"

// left/top = max, right/bottom = min; an empty result is not normalised.
void IntersectRects(C2Rect& out, const C2Rect& a, const C2Rect& b);
// left/top = min, right/bottom = max.
void UnionRects(C2Rect& out, const C2Rect& a, const C2Rect& b);
