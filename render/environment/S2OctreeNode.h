#pragma once
// A node of the fixed subdivision of the terrain's box. Instances keep a
// pointer to the state of the deepest node that holds them; the culling of a
// frame writes the states (0 outside the view, 1 partly inside, 2 wholly inside).
#include "platform/D3DXMath.h"

#include <cstdint>

class C2ClipObjectBase;

struct S2OctreeNode
{
    static constexpr int32_t kChildCount = 8;
    static constexpr int32_t kStateHidden = 0;
    static constexpr int32_t kStatePartial = 1;
    static constexpr int32_t kStateVisible = 2;

    // The root over the box (depth 0, no parent), subdivided to the depth limit.
    S2OctreeNode(const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax, int32_t depthLimit);
    ~S2OctreeNode();
    S2OctreeNode(const S2OctreeNode&) = delete;
    S2OctreeNode& operator=(const S2OctreeNode&) = delete;

    // Nothing at the depth limit; otherwise the eight children, each subdivided.
    void Subdivide(int32_t depthLimit);
    void DeleteChildren();
    // The deepest node, first in child order, whose box wholly holds the volume;
    // null when this node's own box does not.
    S2OctreeNode* FindFirst(const C2ClipObjectBase& volume);
    // Classifies the whole tree from this node against the view-projection matrix's frustum: a node whose
    // parent is wholly inside or outside takes its parent's state without a test.
    void CullTree(const D3DXMATRIX& viewProjection);
    // The octree's own frustum table (0: far, 1 and 2: left and right, 3 and 4: bottom and top, 5: near),
    // each plane normalised.
    static void BuildFrustumPlanes(const D3DXMATRIX& viewProjection, D3DXPLANE (&planes)[6]);
    // 0 when some plane has no corner strictly in front, 2 when every corner is in front of every plane, else 1.
    static int32_t ClassifyBox(const D3DXVECTOR3 (&corners)[8], const D3DXPLANE (&planes)[6]);

    // Corner k takes x from the maximum when bit 0 of k is set, y by bit 1, z by bit 2.
    const D3DXVECTOR3& GetMin() const { return m_avCorners[0]; }
    const D3DXVECTOR3& GetMax() const { return m_avCorners[7]; }
    S2OctreeNode* GetParent() const { return m_pParent; }
    void SetParent(S2OctreeNode* parent) { m_pParent = parent; }
    int32_t GetDepth() const { return m_nDepth; }
    int32_t GetState() const { return m_nState; }
    D3DXVECTOR3 GetSize() const { return m_avCorners[7] - m_avCorners[0]; }
    // The number of nodes of this subtree, this one included.
    int32_t CountNodes() const;

    int32_t m_nChildCount = 0;
    S2OctreeNode* m_pParent = nullptr;
    S2OctreeNode* m_apChildren[kChildCount] = {};
    D3DXVECTOR3 m_avCorners[8];
    int32_t m_nDepth = 0;
    int32_t m_nState = kStateHidden;

private:
    S2OctreeNode() = default;
    void ResetStates();
    void Cull(const D3DXPLANE (&planes)[6]);
};
