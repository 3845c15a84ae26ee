/*
 * Does component-wise arithmetic on integer pairs through c2int, so overflow wraps instead of
 * being undefined. Compound +, - and integer * reuse the binary operators; division and float
 * scaling exist only in place.
 */
#pragma once
// An integer position or offset. It is the window layer's POINT with
// operations, so that it is handed to window calls as it is.
#include "foundation/C2IntOps.h"
#include "platform/D3DXMath.h"
#include "platform/WindowMessages.h"

#include <cstddef>
#include <cstdint>

class C2Point : public platform::Point
{
public:
    constexpr C2Point() = default;
    constexpr C2Point(int32_t x_, int32_t y_) : platform::Point{x_, y_} {}
    // Each component truncated toward zero.
    explicit C2Point(const D3DXVECTOR2& v) : platform::Point{c2int::TruncFloat(v.x), c2int::TruncFloat(v.y)} {}

    C2Point& Set(const C2Point& other)
    {
        *this = other;
        return *this;
    }

    C2Point operator+(const C2Point& q) const { return C2Point(c2int::Add(x, q.x), c2int::Add(y, q.y)); }
    C2Point operator-(const C2Point& q) const { return C2Point(c2int::Sub(x, q.x), c2int::Sub(y, q.y)); }
    // Negating INT32_MIN wraps back to INT32_MIN.
    C2Point operator-() const { return C2Point(c2int::Neg(x), c2int::Neg(y)); }
    C2Point operator*(int32_t n) const { return C2Point(c2int::Mul(x, n), c2int::Mul(y, n)); }
    friend C2Point operator*(int32_t n, const C2Point& p) { return p * n; }

    C2Point& operator+=(const C2Point& q) { return *this = *this + q; }
    C2Point& operator-=(const C2Point& q) { return *this = *this - q; }
    C2Point& operator*=(int32_t n) { return *this = *this * n; }

    // Truncates toward zero, so -7 / 2 gives -3; a zero n sets both components to 0.
    C2Point& operator/=(int32_t n)
    {
        x = c2int::Div(x, n);
        y = c2int::Div(y, n);
        return *this;
    }

    // Each product is truncated, not rounded: 5 * 0.5f gives 2. Out of int range becomes
    // INT32_MIN.
    C2Point& operator*=(float f)
    {
        x = c2int::MulFloat(x, f);
        y = c2int::MulFloat(y, f);
        return *this;
    }

    // Unlike the integer form, dividing by 0.0f leaves INT32_MIN in both components, from infinity
    // or NaN.
    C2Point& operator/=(float f)
    {
        x = c2int::DivFloat(x, f);
        y = c2int::DivFloat(y, f);
        return *this;
    }

    bool operator==(const C2Point& q) const { return x == q.x && y == q.y; }

    platform::Point& AsPOINT() { return *this; }
    const platform::Point& AsPOINT() const { return *this; }

    D3DXVECTOR2 ToVector2() const { return D3DXVECTOR2(static_cast<float>(x), static_cast<float>(y)); }
};

// AsPOINT exposes the base object itself, so adding a field or virtual function here would break
// this layout.
static_assert(sizeof(C2Point) == 8 && offsetof(C2Point, x) == 0 && offsetof(C2Point, y) == 4);
