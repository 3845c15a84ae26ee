#pragma once
// A stricture: a small graph of waypoint nodes through a narrow passage. Each
// node links other nodes of the same stricture and points of the quad net,
// every link with a cost. The level property container owns them.
#include <cstdint>

#include "foundation/A2Array.h"
#include "navigation/quadnet/QuadNetMath.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"

class C2Archive;
class C2Stricture;

class C2StrictureNode
{
public:
    explicit C2StrictureNode(C2Stricture* owner = nullptr);
    C2StrictureNode(const C2StrictureNode& other);
    C2StrictureNode(const C2StrictureNode& other, C2Stricture* owner);
    C2StrictureNode& operator=(const C2StrictureNode& other)
    {
        Assign(other);
        return *this;
    }

    // Stores, or loads after freeing the lists; a load that the remaining
    // bytes cannot hold is refused and leaves the node without links.
    bool Serialize(C2Archive& archive);
    void Assign(const C2StrictureNode& other);
    void Clear();

    bool HasNodeLink(int32_t index) const { return m_NodeLinks.Contains(index); }
    bool HasPointLink(const SQuadNetPointIndex& point) const { return m_PointLinks.Contains(point); }
    void AddNodeLinks(const A2Array<int32_t>& indices, const A2Array<float>& costs);
    void AddNodeLink(int32_t index, float cost);
    void AddPointLinks(A2Array<SQuadNetPointIndex> points, const A2Array<float>& costs);
    void AddPointLink(const SQuadNetPointIndex& point, float cost);

    int32_t GetNodeLinkCount() const { return m_NodeLinks.GetCount(); }
    int32_t GetPointLinkCount() const { return m_PointLinks.GetCount(); }

    C2Stricture* m_pOwner = nullptr;
    A2Array<int32_t> m_NodeLinks;
    A2Array<float> m_NodeLinkCosts;
    A2Array<SQuadNetPointIndex> m_PointLinks;
    A2Array<float> m_PointLinkCosts;
    D3DXVECTOR2 m_vPosition{3.4028235e38f, 3.4028235e38f};
};

class C2Stricture
{
public:
    C2Stricture() = default;
    explicit C2Stricture(const A2Array<D3DXVECTOR2>& positions);
    C2Stricture(const C2Stricture& other);
    C2Stricture& operator=(const C2Stricture& other)
    {
        Assign(other);
        return *this;
    }
    ~C2Stricture();

    bool Serialize(C2Archive& archive);
    void Clear();
    void Assign(const C2Stricture& other);
    void UpdateBounds();

    int32_t GetNodeCount() const { return m_Nodes.GetCount(); }
    C2StrictureNode* GetNode(int32_t index) const
    {
        return (index >= 0 && index < m_Nodes.GetCount()) ? m_Nodes[index] : nullptr;
    }

    A2Array<C2StrictureNode*> m_Nodes;
    D3DXVECTOR2 m_vBoundsMin{0.0f, 0.0f};
    D3DXVECTOR2 m_vBoundsMax{0.0f, 0.0f};
};
