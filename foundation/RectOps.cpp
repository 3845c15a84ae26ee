/*
 * Combines two rectangles edge by edge. Rectangles that lie apart intersect to one with left >
 * right or top > bottom. The result is built before it is assigned, so out may be a or b.
 */
#include "foundation/RectOps.h"

#include <algorithm>

void IntersectRects(C2Rect& out, const C2Rect& a, const C2Rect& b)
{
    out = C2Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

void UnionRects(C2Rect& out, const C2Rect& a, const C2Rect& b)
{
    out = C2Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}
