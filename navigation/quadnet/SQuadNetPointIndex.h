#pragma once
// The address of one quad of the navigation net: sub-net and point.
#include <cstdint>

class C2Archive;

struct SQuadNetPointIndex
{
    // 255 names no sub-net in a result and any sub-net in a query.
    static constexpr uint8_t kAnySubNet = 255;

    uint8_t m_nSubNet = kAnySubNet;
    int32_t m_nPoint = -1;

    SQuadNetPointIndex() = default;
    SQuadNetPointIndex(uint8_t subNet, int32_t point) : m_nSubNet(subNet), m_nPoint(point) {}

    bool IsEmpty() const { return m_nSubNet == kAnySubNet && m_nPoint == -1; }

    bool operator==(const SQuadNetPointIndex& other) const
    {
        return m_nSubNet == other.m_nSubNet && m_nPoint == other.m_nPoint;
    }
    bool operator!=(const SQuadNetPointIndex& other) const { return !(*this == other); }
    bool operator<(const SQuadNetPointIndex& other) const
    {
        if (m_nSubNet != other.m_nSubNet)
            return m_nSubNet < other.m_nSubNet;
        return m_nPoint < other.m_nPoint;
    }

    // 5 bytes: the sub-net byte, then the point as int32.
    void Serialize(C2Archive& archive);
};
