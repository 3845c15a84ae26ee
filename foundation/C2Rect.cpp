/*
 * Moves, resizes, scales and aligns a rectangle by changing its four edges in place through the
 * c2int helpers. The changing methods return the rectangle itself, so calls can be chained.
 */
#include "foundation/C2Rect.h"

using namespace c2int;

namespace
{
// Half the extent truncated toward zero, added to the low edge.
int32_t Middle(int32_t low, int32_t high)
{
    // For 10 and 15 the half extent is 2 and the middle 12; with the edges swapped it is -2 and
    // the middle 13.
    return Add(low, Div(Sub(high, low), 2));
}
} // namespace

C2Rect& C2Rect::Offset(int32_t dx, int32_t dy)
{
    left = Add(left, dx);
    right = Add(right, dx);
    top = Add(top, dy);
    bottom = Add(bottom, dy);
    return *this;
}

// The argument is four margins, one for each side, not an area; a negative margin pulls its side
// inward.
C2Rect& C2Rect::Inflate(const C2Rect& q)
{
    left = Sub(left, q.left);
    top = Sub(top, q.top);
    right = Add(right, q.right);
    bottom = Add(bottom, q.bottom);
    return *this;
}

C2Rect& C2Rect::Deflate(const C2Rect& q)
{
    left = Add(left, q.left);
    top = Add(top, q.top);
    right = Sub(right, q.right);
    bottom = Sub(bottom, q.bottom);
    return *this;
}

// Scales the edges, not just the size, so the position moves too: edges 10 and 20 times 2 become
// 20 and 40.
C2Rect& C2Rect::operator*=(int32_t n)
{
    left = Mul(left, n);
    top = Mul(top, n);
    right = Mul(right, n);
    bottom = Mul(bottom, n);
    return *this;
}

C2Rect& C2Rect::operator/=(int32_t n)
{
    left = Div(left, n);
    top = Div(top, n);
    right = Div(right, n);
    bottom = Div(bottom, n);
    return *this;
}

C2Rect& C2Rect::operator*=(float f)
{
    left = MulFloat(left, f);
    top = MulFloat(top, f);
    right = MulFloat(right, f);
    bottom = MulFloat(bottom, f);
    return *this;
}

C2Rect& C2Rect::operator/=(float f)
{
    left = DivFloat(left, f);
    top = DivFloat(top, f);
    right = DivFloat(right, f);
    bottom = DivFloat(bottom, f);
    return *this;
}

C2Rect& C2Rect::SetSize(int32_t width, int32_t height)
{
    right = Add(left, width);
    bottom = Add(top, height);
    return *this;
}

C2Point C2Rect::Center() const
{
    return C2Point(Middle(left, right), Middle(top, bottom));
}

// An axis without a flag does not move. With kAlignRight and x = 100, edges 10 and 30 give dx = 70
// and end at 80 and 100.
C2Rect& C2Rect::AlignTo(int32_t x, int32_t y, uint32_t flags)
{
    flags &= 0xFFu;
    int32_t dx = 0;
    if (flags & kAlignLeft)
        dx = Sub(x, left);
    else if (flags & kAlignRight)
        dx = Sub(x, right);
    else if (flags & kAlignHCenter)
        dx = Sub(x, Middle(left, right));

    int32_t dy = 0;
    if (flags & kAlignTop)
        dy = Sub(y, top);
    else if (flags & kAlignBottom)
        dy = Sub(y, bottom);
    else if (flags & kAlignVCenter)
        dy = Sub(y, Middle(top, bottom));

    return Offset(dx, dy);
}
