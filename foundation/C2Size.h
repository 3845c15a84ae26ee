#pragma once
// An integer width and height.
#include "foundation/C2IntOps.h"

#include <cstddef>
#include <cstdint>

class C2Size
{
public:
    int32_t cx = 0;
    int32_t cy = 0;

    constexpr C2Size() = default;
    constexpr C2Size(int32_t cx_, int32_t cy_) : cx(cx_), cy(cy_) {}

    C2Size& Set(const C2Size& other)
    {
        *this = other;
        return *this;
    }

    C2Size& operator*=(int32_t n)
    {
        cx = c2int::Mul(cx, n);
        cy = c2int::Mul(cy, n);
        return *this;
    }

    C2Size& operator/=(int32_t n)
    {
        cx = c2int::Div(cx, n);
        cy = c2int::Div(cy, n);
        return *this;
    }

    C2Size& operator*=(float f)
    {
        cx = c2int::MulFloat(cx, f);
        cy = c2int::MulFloat(cy, f);
        return *this;
    }

    C2Size& operator/=(float f)
    {
        cx = c2int::DivFloat(cx, f);
        cy = c2int::DivFloat(cy, f);
        return *this;
    }

    bool operator==(const C2Size& s) const = default;
};

static_assert(sizeof(C2Size) == 8 && offsetof(C2Size, cx) == 0 && offsetof(C2Size, cy) == 4);
