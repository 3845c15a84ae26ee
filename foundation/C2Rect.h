#pragma once
// An integer rectangle: the window layer's RECT with operations, so that it is
// handed to window calls as it is. Nothing keeps left <= right
// or top <= bottom; every operation works on the four values as they stand.
#include "foundation/C2IntOps.h"
#include "foundation/C2Point.h"
#include "foundation/C2Size.h"
#include "platform/WindowMessages.h"

#include <cstddef>
#include <cstdint>

class C2Rect : public platform::Rect
{
public:
    // Anchor flags of AlignTo; the first set of 0x01, 0x02, 0x04 places the
    // rectangle horizontally, the first of 0x10, 0x20, 0x08 vertically.
    static constexpr uint32_t kAlignLeft = 0x01;
    static constexpr uint32_t kAlignRight = 0x02;
    static constexpr uint32_t kAlignHCenter = 0x04;
    static constexpr uint32_t kAlignVCenter = 0x08;
    static constexpr uint32_t kAlignTop = 0x10;
    static constexpr uint32_t kAlignBottom = 0x20;

    // Owners assign the edges before reading them; they start at 0 (as the
    // window layer's RECT does) so that a forgotten assignment reads a defined value.
    constexpr C2Rect() = default;
    constexpr C2Rect(int32_t l, int32_t t, int32_t r, int32_t b) : platform::Rect{l, t, r, b} {}
    constexpr C2Rect(const C2Point& topLeft, const C2Point& bottomRight)
        : platform::Rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }
    C2Rect(const C2Point& topLeft, const C2Size& size)
        : platform::Rect{topLeft.x, topLeft.y, c2int::Add(topLeft.x, size.cx), c2int::Add(topLeft.y, size.cy)}
    {
    }

    C2Rect& Set(const C2Rect& other)
    {
        *this = other;
        return *this;
    }

    bool operator==(const C2Rect& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }

    platform::Rect& AsRECT() { return *this; }
    const platform::Rect& AsRECT() const { return *this; }

    C2Rect& Offset(int32_t dx, int32_t dy);
    C2Rect& Offset(const C2Point& p) { return Offset(p.x, p.y); }
    C2Rect& OffsetBack(const C2Point& p) { return Offset(c2int::Neg(p.x), c2int::Neg(p.y)); }
    C2Rect Offsetted(const C2Point& p) const { return C2Rect(*this).Offset(p); }
    C2Rect& operator+=(const C2Point& p) { return Offset(p); }
    C2Rect& operator-=(const C2Point& p) { return OffsetBack(p); }
    C2Rect operator+(const C2Point& p) const { return Offsetted(p); }
    C2Rect operator-(const C2Point& p) const { return C2Rect(*this).OffsetBack(p); }

    C2Rect& Inflate(const C2Rect& q);
    C2Rect& Deflate(const C2Rect& q);
    C2Rect Inflated(const C2Rect& q) const { return C2Rect(*this).Inflate(q); }
    C2Rect Deflated(const C2Rect& q) const { return C2Rect(*this).Deflate(q); }
    C2Rect& operator+=(const C2Rect& q) { return Inflate(q); }
    C2Rect& operator-=(const C2Rect& q) { return Deflate(q); }
    C2Rect operator+(const C2Rect& q) const { return Inflated(q); }
    C2Rect operator-(const C2Rect& q) const { return Deflated(q); }

    C2Rect& operator*=(int32_t n);
    C2Rect& operator/=(int32_t n);
    C2Rect& operator*=(float f);
    C2Rect& operator/=(float f);

    C2Rect& SetSize(int32_t width, int32_t height);
    C2Rect& SetSize(const C2Size& size) { return SetSize(size.cx, size.cy); }
    C2Size Size() const { return C2Size(c2int::Sub(right, left), c2int::Sub(bottom, top)); }
    C2Point TopLeft() const { return C2Point(left, top); }
    C2Point BottomRight() const { return C2Point(right, bottom); }
    C2Point Center() const;

    // Moves the rectangle, keeping its size, so that the flagged edges or
    // centres lie on (x, y). Only the low byte of the flags counts.
    C2Rect& AlignTo(int32_t x, int32_t y, uint32_t flags);
    C2Rect& AlignTo(const C2Point& p, uint32_t flags) { return AlignTo(p.x, p.y, flags); }
};

static_assert(sizeof(C2Rect) == 16);
static_assert(offsetof(C2Rect, left) == 0 && offsetof(C2Rect, top) == 4 && offsetof(C2Rect, right) == 8 &&
              offsetof(C2Rect, bottom) == 12);
