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
    return this;
}
