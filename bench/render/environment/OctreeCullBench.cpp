// The terrain octree's culling: CullTree over the 4,681 nodes of depth limit 4
// against a flat six-plane test of the 4,096 leaf boxes, both with the same
// frustum and the same box classification, in the same run. The tree skips
// the tests below a node that is wholly inside or outside.
#include "bench/support/BenchFixture.h"
#include "render/environment/S2OctreeNode.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
struct SOctreeBench
{
    SOctreeBench() : root(D3DXVECTOR3(-40000, -40000, -5000), D3DXVECTOR3(40000, 40000, 5000), 4)
    {
        // A camera above the middle of the level looking down and ahead, as the game's camera does.
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, -3000, 4000), target(0, 0, 0), up(0, 0, 1);
        D3DXMatrixLookAtLH(&view, &eye, &target, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 16.0f / 9.0f, 10.0f, 20000.0f);
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
        Collect(&root);
    }
    void Collect(S2OctreeNode* node)
    {
        if (node->m_nChildCount == 0)
            leaves.push_back(node);
        for (int32_t i = 0; i < node->m_nChildCount; ++i)
            Collect(node->m_apChildren[i]);
    }

    S2OctreeNode root;
    D3DXMATRIX viewProjection;
    std::vector<S2OctreeNode*> leaves;
};

SOctreeBench& OctreeBench()
{
    return BenchFixture<SOctreeBench>();
}

void BM_OctreeCullTree(benchmark::State& state)
{
    SOctreeBench& b = OctreeBench();
    for (auto _ : state)
    {
        b.root.CullTree(b.viewProjection);
        benchmark::DoNotOptimize(b.root.m_nState);
    }
    state.SetItemsProcessed(state.iterations() * 4681);
}
BENCHMARK(BM_OctreeCullTree)->Teardown(benchfixture::ReleaseAfterRun);

// The reference: every leaf box tested against the six planes, no hierarchy.
void BM_OctreeFlatLeafTest(benchmark::State& state)
{
    SOctreeBench& b = OctreeBench();
    for (auto _ : state)
    {
        D3DXPLANE planes[6];
        S2OctreeNode::BuildFrustumPlanes(b.viewProjection, planes);
        for (S2OctreeNode* leaf : b.leaves)
            leaf->m_nState = S2OctreeNode::ClassifyBox(leaf->m_avCorners, planes);
        benchmark::DoNotOptimize(b.leaves.front()->m_nState);
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_OctreeFlatLeafTest)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
