#pragma once
// A plain polygon area of the level where units are hidden: an open list of
// vertices (the last does not repeat the first) with a bounding box.
#include <cstdint>
#include <vector>

#include "foundation/I2Copyable.h"
#include "platform/D3DXMath.h"

class C2Archive;

class C2HidingArea : public I2Copyable<C2HidingArea>
{
public:
    C2HidingArea() = default;
    C2HidingArea(const C2HidingArea& other) : I2Copyable<C2HidingArea>() { Assign(other); }
    C2HidingArea& operator=(const C2HidingArea& other)
    {
        Assign(other);
        return *this;
    }

    // Copies the vertices (the caller keeps its buffer); fewer than 3 leave the area empty.
    void SetPoints(const D3DXVECTOR2* points, int32_t count);
    void SetPoints(const std::vector<D3DXVECTOR2>& points);
    void Assign(const C2HidingArea& other);
    bool ContainsPoint(const D3DXVECTOR2& point) const;
    D3DXVECTOR3 GetCentre() const;
    void UpdateBoundingBox();
    // Stores, or loads the points as stored; a count that is negative or beyond
    // the data is refused: the area stays empty and the archive's overrun flag
    // rises.
    void Serialize(C2Archive& archive) override;

    int32_t GetCount() const { return static_cast<int32_t>(m_Points.size()); }
    const std::vector<D3DXVECTOR2>& GetPoints() const { return m_Points; }
    const D3DXVECTOR2& GetBoxMin() const { return m_vBoxMin; }
    const D3DXVECTOR2& GetBoxMax() const { return m_vBoxMax; }

private:
    std::vector<D3DXVECTOR2> m_Points;
    D3DXVECTOR2 m_vBoxMin{0.0f, 0.0f};
    D3DXVECTOR2 m_vBoxMax{0.0f, 0.0f};
};
