/*
 * Splits a box into a tree of eight-way nodes and marks each node as hidden, partly visible or
 * visible for a view. The constructor builds the whole tree at once, and each node owns its
 * children. FindFirst picks the node that a volume belongs to; CullTree then rewrites the states
 * in place, so a pointer to a node's state stays good until that node is deleted. Culling runs
 * from parent to child, because a child may take over the state its parent has just been given.
 */
#include "render/environment/S2OctreeNode.h"

#include "render/deferred/ClipFrustum.h"

S2OctreeNode::S2OctreeNode(const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax, int32_t depthLimit)
{
    for (int32_t k = 0; k < 8; ++k)
        m_avCorners[k] = D3DXVECTOR3((k & 1) ? boxMax.x : boxMin.x, (k & 2) ? boxMax.y : boxMin.y,
                                     (k & 4) ? boxMax.z : boxMin.z);
    Subdivide(depthLimit);
}

S2OctreeNode::~S2OctreeNode()
{
    DeleteChildren();
}

// A node that already has children is left alone, so a second call neither leaks nor deepens the
// tree. From a root at depth 0, a limit of 2 gives 1 + 8 + 64 = 73 nodes.
void S2OctreeNode::Subdivide(int32_t depthLimit)
{
    if (m_nDepth >= depthLimit || m_nChildCount != 0)
        return;
    const D3DXVECTOR3 half = (m_avCorners[7] - m_avCorners[0]) * 0.5f;
    const float halves[3] = {half.x, half.y, half.z};
    for (int32_t i = 0; i < kChildCount; ++i)
    {
        auto* child = new S2OctreeNode();
        child->m_pParent = this;
        child->m_nDepth = m_nDepth + 1;
        for (int32_t k = 0; k < 8; ++k)
        {
            D3DXVECTOR3 corner = m_avCorners[k];
            float* axes[3] = {&corner.x, &corner.y, &corner.z};
            for (int32_t a = 0; a < 3; ++a)
            {
                // Bit a of the child index picks the upper or lower half on axis a, and only the
                // corner on the far side moves. With x from 0 to 10, child 1 moves its low corners
                // from 0 to 5 and keeps 10; child 0 keeps 0 and moves its high corners from 10 to
                // 5.
                const bool childHigh = (i >> a) & 1;
                const bool cornerHigh = (k >> a) & 1;
                if (childHigh && !cornerHigh)
                    *axes[a] += halves[a];
                else if (!childHigh && cornerHigh)
                    *axes[a] -= halves[a];
            }
            child->m_avCorners[k] = corner;
        }
        m_apChildren[i] = child;
    }
    m_nChildCount = kChildCount;
    for (S2OctreeNode* child : m_apChildren)
        child->Subdivide(depthLimit);
}

void S2OctreeNode::DeleteChildren()
{
    for (S2OctreeNode*& child : m_apChildren)
    {
        delete child; // its own children go first, in its destructor
        child = nullptr;
    }
    m_nChildCount = 0;
}

S2OctreeNode* S2OctreeNode::FindFirst(const C2ClipObjectBase& volume)
{
    if (!volume.IsInsideBox(m_avCorners[0], m_avCorners[7]))
        return nullptr;
    for (int32_t i = 0; i < m_nChildCount; ++i)
        if (S2OctreeNode* found = m_apChildren[i] ? m_apChildren[i]->FindFirst(volume) : nullptr)
            return found;
    // No child holds the volume wholly, for example because it straddles the middle, so this node
    // is the deepest fit.
    return this;
}

int32_t S2OctreeNode::CountNodes() const
{
    int32_t count = 1;
    for (int32_t i = 0; i < m_nChildCount; ++i)
        if (m_apChildren[i])
            count += m_apChildren[i]->CountNodes();
    return count;
}

void S2OctreeNode::BuildFrustumPlanes(const D3DXMATRIX& m, D3DXPLANE (&planes)[6])
{
    // Column j of the row-vector matrix: (m1j, m2j, m3j, m4j).
    const auto column = [&m](int32_t j) { return D3DXPLANE(m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]); };
    const D3DXPLANE c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
    const auto combine = [](const D3DXPLANE& a, const D3DXPLANE& b, float sign) {
        return D3DXPLANE(a.a + sign * b.a, a.b + sign * b.b, a.c + sign * b.c, a.d + sign * b.d);
    };
    // Each plane is positive on the inner side: a point is right of the left plane when w + x > 0,
    // which is column 4 plus column 1.
    const D3DXPLANE raw[6] = {combine(c4, c3, -1.0f), combine(c4, c1, 1.0f), combine(c4, c1, -1.0f),
                              combine(c4, c2, 1.0f),  combine(c4, c2, -1.0f), combine(c4, c3, 1.0f)};
    for (int32_t i = 0; i < 6; ++i)
        D3DXPlaneNormalize(&planes[i], &raw[i]);
}

int32_t S2OctreeNode::ClassifyBox(const D3DXVECTOR3 (&corners)[8], const D3DXPLANE (&planes)[6])
{
    bool allInside = true;
    for (const D3DXPLANE& p : planes)
    {
        int32_t inFront = 0;
        for (const D3DXVECTOR3& c : corners)
            if (p.a * c.x + p.b * c.y + p.c * c.z + p.d > 0.0f)
                ++inFront;
        // One plane with all corners behind or on it settles the matter. A box outside the view
        // that no single plane cuts off counts as partial, so the test errs towards drawing.
        if (inFront == 0)
            return kStateHidden;
        if (inFront != 8)
            allInside = false;
    }
    return allInside ? kStateVisible : kStatePartial;
}

// Has to run before Cull, which does not go below a hidden node; the nodes there would otherwise
// keep the states of the last view.
void S2OctreeNode::ResetStates()
{
    m_nState = kStateHidden;
    for (int32_t i = 0; i < m_nChildCount; ++i)
        if (m_apChildren[i])
            m_apChildren[i]->ResetStates();
}

void S2OctreeNode::Cull(const D3DXPLANE (&planes)[6])
{
    // Only a partial parent leaves the question open; below a visible one the state is copied
    // without a test.
    if (m_pParent && m_pParent->m_nState != kStatePartial)
        m_nState = m_pParent->m_nState;
    else
    {
        m_nState = ClassifyBox(m_avCorners, planes);
        if (m_nState == kStateHidden)
            return; // the children stay outside from the reset
    }
    if (m_nState == kStateHidden)
        return;
    for (int32_t i = 0; i < m_nChildCount; ++i)
        if (m_apChildren[i])
            m_apChildren[i]->Cull(planes);
}

void S2OctreeNode::CullTree(const D3DXMATRIX& viewProjection)
{
    ResetStates();
    D3DXPLANE planes[6];
    BuildFrustumPlanes(viewProjection, planes);
    // The root is tested whatever its parent, as the tree is culled from it.
    S2OctreeNode* parent = m_pParent;
    m_pParent = nullptr;
    Cull(planes);
    m_pParent = parent;
}
