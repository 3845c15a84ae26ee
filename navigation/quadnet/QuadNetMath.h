#pragma once
// Small numeric helpers shared by the navigation net's queries.
#include <cmath>
#include <cstdint>

#include "platform/D3DXMath.h"

namespace QuadNetMath
{
// Truncation toward zero of a float that may be huge or not a number: values
// outside the int32 range (and NaN) become a value far outside every grid, so
// that no conversion is undefined and the caller's range test fails.
inline int32_t TruncToInt(float value)
{
    if (value > -2147483520.0f && value < 2147483520.0f)
        return static_cast<int32_t>(value);
    return value > 0.0f ? INT32_MAX : INT32_MIN;
}

inline int32_t TruncToInt(double value)
{
    if (value > -2147483648.0 && value < 2147483648.0)
        return static_cast<int32_t>(value);
    return value > 0.0 ? INT32_MAX : INT32_MIN;
}

// column + row x width without signed overflow (the result only matters inside the grid).
inline int32_t GridIndex(int32_t column, int32_t row, int32_t width)
{
    const uint32_t index = static_cast<uint32_t>(column) + static_cast<uint32_t>(row) * static_cast<uint32_t>(width);
    return static_cast<int32_t>(index);
}

// Octile distance of two step counts.
inline float OctileDistance(float a, float b)
{
    const float high = a > b ? a : b;
    const float low = a > b ? b : a;
    return high - low + low * 1.4142135f;
}

// Column and row steps of the direction codes 1 to 8 (index 0: no step).
inline constexpr int32_t kDirectionColumn[9] = {0, -1, 0, 1, -1, 1, -1, 0, 1};
inline constexpr int32_t kDirectionRow[9] = {0, -1, -1, -1, 0, 0, 1, 1, 1};

// Index of the cell one step from (column, row) in a width x height grid; the
// cell itself for a code outside 1 to 8, -1 when either lies outside the grid.
inline int32_t StepIndex(int32_t column, int32_t row, int32_t direction, int32_t width, int32_t height)
{
    if (column < 0 || column >= width || row < 0 || row >= height)
        return -1;
    if (direction < 1 || direction > 8)
        return column + row * width;
    const int32_t newColumn = column + kDirectionColumn[direction];
    const int32_t newRow = row + kDirectionRow[direction];
    if (newColumn < 0 || newColumn >= width || newRow < 0 || newRow >= height)
        return -1;
    return newColumn + newRow * width;
}

// Code of the neighbour that lies in the direction of a 2D vector; 0 for the zero vector.
inline int32_t GetDirectionCode(float x, float y)
{
    const int32_t column = x < 0.0f ? 0 : (x == 0.0f ? 1 : 2);
    if (y < 0.0f)
        return 1 + column;
    if (y > 0.0f)
        return 6 + column;
    static constexpr int32_t kMiddle[3] = {4, 0, 5};
    return kMiddle[column];
}
} // namespace QuadNetMath
