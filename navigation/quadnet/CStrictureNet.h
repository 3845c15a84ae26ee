#pragma once
// A stricture net: a small regular grid of flagged points laid over a narrow
// passage of the ground. The quad net owns a list of them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/A2Array.h"
#include "navigation/quadnet/QuadNetMath.h"

class C2Archive;
struct SQuadNetLoadError;

// One point of a stricture net; stored raw, so the layout is the file layout.
struct S2StrictureNetPoint
{
    uint8_t m_nNet; // the net's position in the quad net's stricture list
    uint8_t m_aPadding0[3];
    int32_t m_nPoint; // own index
    uint8_t m_nFlags; // bit 1 marks the point in the debug drawing
    uint8_t m_aPadding1[3];
};
static_assert(sizeof(S2StrictureNetPoint) == 12, "stricture points are stored raw: 12 bytes");
static_assert(offsetof(S2StrictureNetPoint, m_nNet) == 0);
static_assert(offsetof(S2StrictureNetPoint, m_nPoint) == 4);
static_assert(offsetof(S2StrictureNetPoint, m_nFlags) == 8);

class CStrictureNet
{
public:
    CStrictureNet() = default;
    CStrictureNet(const CStrictureNet&) = delete;
    CStrictureNet& operator=(const CStrictureNet&) = delete;

    void Release();
    // Stores the net (true), or loads it as Load does: a refused load answers
    // false with its reason in the error, as the sub-nets report theirs.
    bool Serialize(C2Archive& archive, SQuadNetLoadError& error, int32_t index = 0);
    bool Load(C2Archive& archive, SQuadNetLoadError& error, int32_t index);
    void Build(float cellWidth, float cellHeight, const D3DXVECTOR2& a, const D3DXVECTOR2& b, uint8_t netIndex);
    void SetNetIndex(uint8_t index);

    bool Contains(const D3DXVECTOR2& point) const
    {
        return m_vMin.x <= point.x && point.x <= m_vMax.x && m_vMin.y <= point.y && point.y <= m_vMax.y;
    }
    bool FindCoords(const D3DXVECTOR2& point, int32_t& column, int32_t& row) const;
    int32_t FindIndex(const D3DXVECTOR2& point) const;
    S2StrictureNetPoint* FindPoint(const D3DXVECTOR2& point) const;
    S2StrictureNetPoint* GetPoint(int32_t index) const
    {
        return (m_pPoints != nullptr && index >= 0 && index < m_nCount) ? &m_pPoints[index] : nullptr;
    }

    bool GetPointPosition(int32_t index, D3DXVECTOR2& out) const;
    bool GetRecordPosition(const S2StrictureNetPoint* record, D3DXVECTOR2& out) const;
    bool GetIndexCoords(int32_t index, int32_t& column, int32_t& row) const;
    int32_t StepIndex(int32_t column, int32_t row, int32_t direction) const;
    int32_t GetNeighbourIndex(int32_t index, int32_t direction) const;
    S2StrictureNetPoint* GetNeighbour(int32_t index, int32_t direction) const;
    S2StrictureNetPoint* GetNeighbour(const S2StrictureNetPoint* record, int32_t direction) const;
    bool IsBorderPoint(int32_t index) const;
    bool IsBorderPoint(const S2StrictureNetPoint* record) const;
    float PointDistance(int32_t a, int32_t b) const;
    static bool PointBlocks(const S2StrictureNetPoint* record, uint32_t mask)
    {
        return record != nullptr && (record->m_nFlags & (mask & 0xFFu)) != 0;
    }
    bool IsLineBlocked(const D3DXVECTOR2& from, const D3DXVECTOR2& to, uint32_t mask,
                       A2Array<S2StrictureNetPoint*>* list = nullptr, const void* keepA = nullptr,
                       const void* keepB = nullptr) const;

    int32_t GetCount() const { return m_nCount; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    float GetCellWidth() const { return m_fCellWidth; }
    float GetCellHeight() const { return m_fCellHeight; }
    float GetCellDiagonal() const { return m_fCellDiagonal; }
    const D3DXVECTOR2& GetMin() const { return m_vMin; }
    const D3DXVECTOR2& GetMax() const { return m_vMax; }

private:
    // The index of a record from its place in the array, -1 for another array.
    int32_t IndexOf(const S2StrictureNetPoint* record) const;
    bool ClipToRectangle(D3DXVECTOR2& from, D3DXVECTOR2& to) const;

    std::unique_ptr<S2StrictureNetPoint[]> m_pPoints;
    int32_t m_nCount = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    float m_fInvWidth = 1.0f;
    D3DXVECTOR2 m_vMin{0.0f, 0.0f};
    D3DXVECTOR2 m_vMax{0.0f, 0.0f};
    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
    float m_fCellDiagonal = 0.0f;
};
