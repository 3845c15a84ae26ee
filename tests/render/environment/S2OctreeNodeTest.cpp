#include "render/environment/S2OctreeNode.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A view-projection of an orthographic box: x and y from -h to h, z from 0 to depth.
D3DXMATRIX OctreeOrthoView(float h, float depth)
{
    D3DXMATRIX m;
    D3DXMatrixOrthoLH(&m, 2.0f * h, 2.0f * h, 0.0f, depth);
    return m;
}

void OctreeVisit(S2OctreeNode* node, const std::function<void(S2OctreeNode*)>& visit)
{
    visit(node);
    for (int32_t i = 0; i < node->m_nChildCount; ++i)
        OctreeVisit(node->m_apChildren[i], visit);
}
} // namespace

TEST(S2OctreeNode, DepthLimitFourGivesTheTerrainsTree)
{
    S2OctreeNode root(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(16, 16, 16), 4);
    int32_t nodes = 0, leaves = 0;
    OctreeVisit(&root, [&](S2OctreeNode* n) {
        ++nodes;
        leaves += n->m_nChildCount == 0 ? 1 : 0;
    });
    EXPECT_EQ(nodes, 4681);
    EXPECT_EQ(leaves, 4096);
    S2OctreeNode leafOnly(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), 0);
    EXPECT_EQ(leafOnly.m_nChildCount, 0);
    // Child 5 lies on the maximum side along x and z.
    EXPECT_EQ(root.m_apChildren[5]->GetMin(), D3DXVECTOR3(8, 0, 8));
    EXPECT_EQ(root.m_apChildren[5]->GetSize(), D3DXVECTOR3(8, 8, 8));
}

TEST(S2OctreeNode, CornersOnAPlaneAreOutside)
{
    D3DXPLANE planes[6];
    S2OctreeNode::BuildFrustumPlanes(OctreeOrthoView(10.0f, 100.0f), planes);
    // The far plane (0) is z = 100: a flat box lying on it has no corner strictly in front.
    S2OctreeNode flat(D3DXVECTOR3(-1, -1, 100), D3DXVECTOR3(1, 1, 100), 0);
    EXPECT_EQ(S2OctreeNode::ClassifyBox(flat.m_avCorners, planes), S2OctreeNode::kStateHidden);
    S2OctreeNode inside(D3DXVECTOR3(-1, -1, 1), D3DXVECTOR3(1, 1, 2), 0);
    EXPECT_EQ(S2OctreeNode::ClassifyBox(inside.m_avCorners, planes), S2OctreeNode::kStateVisible);
    S2OctreeNode across(D3DXVECTOR3(5, -1, 1), D3DXVECTOR3(15, 1, 2), 0);
    EXPECT_EQ(S2OctreeNode::ClassifyBox(across.m_avCorners, planes), S2OctreeNode::kStatePartial);
}

TEST(S2OctreeNode, ChildrenInheritAWholeParentsState)
{
    // The view holds x in -10..10: the half of a -20..20 root below x = 0 crosses, the rest is partial too,
    // but the inner leaves are wholly inside and the far ones outside.
    S2OctreeNode root(D3DXVECTOR3(-40, -40, 1), D3DXVECTOR3(40, 40, 9), 2);
    root.CullTree(OctreeOrthoView(10.0f, 100.0f));
    int32_t visited = 0;
    OctreeVisit(&root, [&](S2OctreeNode* n) {
        ++visited;
        if (n->GetParent() && n->GetParent()->GetState() != S2OctreeNode::kStatePartial)
        {
            EXPECT_EQ(n->GetState(), n->GetParent()->GetState()); // inherited, never tested
        }
    });
    EXPECT_EQ(visited, 73);
    EXPECT_EQ(root.GetState(), S2OctreeNode::kStatePartial);

    // A wholly visible root passes 2 to every node; a wholly hidden one leaves every node at 0.
    S2OctreeNode small(D3DXVECTOR3(-1, -1, 1), D3DXVECTOR3(1, 1, 2), 2);
    small.CullTree(OctreeOrthoView(10.0f, 100.0f));
    OctreeVisit(&small, [](S2OctreeNode* n) { EXPECT_EQ(n->GetState(), S2OctreeNode::kStateVisible); });
    S2OctreeNode far(D3DXVECTOR3(50, 50, 1), D3DXVECTOR3(60, 60, 2), 2);
    far.CullTree(OctreeOrthoView(10.0f, 100.0f));
    OctreeVisit(&far, [](S2OctreeNode* n) { EXPECT_EQ(n->GetState(), S2OctreeNode::kStateHidden); });
}
