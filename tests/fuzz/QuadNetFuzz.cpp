// Level files come from disk and from modders: a navigation net read from any
// bytes at any version must load or be refused, and every query on what loaded
// must stay in bounds and end.
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/C2Archive.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/CStrictureNet.h"
#include "navigation/quadnet/QuadNetLevelLoad.h"
#include "tests/fuzz/FuzzArchive.h"

namespace
{
// Results are dropped, so a run can fail only by crashing, tripping a sanitizer or not ending.
// Indices looked up from a and b feed the later point and quad queries without a check that a
// point was found.
void RunQueries(const C2QuadNet& net, const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    bool clamped = false;
    net.GetHeightAt(255, a.x, a.y, &clamped);
    net.GetHeightAt(0, b.x, b.y, &clamped);
    net.GetLayerHeightAt(255, a.x, a.y);
    net.GetLayerDepthAt(0, a.x, a.y);
    net.GetHeightAtPoint(255, a);
    S2SHCoefficients coefficients{};
    float light = 0.0f;
    net.SampleLighting(a, coefficients, light);

    const SQuadNetPointIndex index = net.GetPointIndexAt(a);
    const SQuadNetPointIndex other = net.GetPointIndexAt(b);
    // Ten direction values, 0 to 9, are tried on whatever GetQuad returned for the index.
    for (int32_t direction = 0; direction <= 9; ++direction)
        net.GetNeighbourQuad(net.GetQuad(index), direction);
    net.QuadDistance(index, other);
    net.ArePointsLinked(index, other);
    D3DXVECTOR3 centre;
    net.GetPointPosition(index, centre);
    net.GetQuadCenter(net.GetQuad(index), centre);
    net.GetPointHeight(net.GetQuad(other));
    net.GetGridPoint(0, 1, 1, centre);

    A2Array<S2QuadNetPoint*> list;
    uint8_t mark = 0;
    // The first call passes a list and a mark to fill, the second leaves the optional arguments at
    // their defaults, so both forms run on the same line.
    net.IsLineBlocked(a, b, 0xFF, &list, nullptr, nullptr, &mark);
    net.IsLineBlocked(a, b, 1);
    net.IsCircleFree(a, 2.0f, 1);
    SQuadNetPointIndex near;
    net.FindPointNear(near, b);
    D3DXVECTOR2 moved = b;
    net.ClampToNet(moved, 1);
    net.IsNearBlockedEdge(a, 1);

    D3DXVECTOR3 hit;
    // This ray starts above a and drops 50 while it covers b - a; the next one has no x or y part
    // and points straight down over b.
    net.IntersectSegment(D3DXVECTOR3(a.x, a.y, 100.0f), D3DXVECTOR3(b.x - a.x, b.y - a.y, -50.0f), hit, 0.0f);
    net.IntersectSegment(D3DXVECTOR3(b.x, b.y, 100.0f), D3DXVECTOR3(0.0f, 0.0f, -1.0f), hit, 0.0f);
    net.FindRayQuad(D3DXVECTOR3(a.x, a.y, 100.0f), D3DXVECTOR3(b.x - a.x, b.y - a.y, -50.0f));
    D3DXMATRIX rotation;
    net.GetSlopeRotation(rotation, D3DXVECTOR3(a.x, a.y, 0.0f), D3DXVECTOR3(1.0f, 1.0f, 0.0f), D3DXVECTOR2(2.0f, 1.0f));

    for (int32_t i = 0; i < net.GetStrictureNetCount(); ++i)
    {
        // The pointer is used without a null test, so every index below the count must give a net.
        const CStrictureNet* stricture = net.GetStrictureNet(i);
        stricture->IsLineBlocked(a, b, 1);
        stricture->IsBorderPoint(stricture->FindIndex(a));
        SQuadNetPointIndex result;
        bool isStricture = false;
        net.GetStrictureNeighbour(SQuadNetPointIndex(static_cast<uint8_t>(i), 0), 5, result, isStricture);
    }
    net.FindStricturePointAt(a);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes pick the version (400 to 729, past the newest one), sixteen the query points.
    uint16_t selector = 0;
    float points[4];
    if (!TakeSelectorAndPoints(data, size, selector, points))
        return 0;
    const uint32_t version = 400 + selector % 330;

    C2Archive archive;
    OpenForLoad(archive, data, size, version);
    C2QuadNet net;
    net.Serialize(archive);
    // A refused file is a valid outcome; the queries run only on a net that loaded without an
    // error.
    if (net.GetLoadError() != nullptr)
        return 0;

    const D3DXVECTOR2 a(points[0], points[1]);
    const D3DXVECTOR2 b(points[2], points[3]);
    RunQueries(net, a, b);
    // Points on the first sub-net, where the walks have something to walk over.
    if (const C2SubQuadNet* subNet = net.GetSubNet(0))
    {
        const D3DXVECTOR2 lo = subNet->m_vMin;
        const D3DXVECTOR2 hi = subNet->m_vMax;
        RunQueries(net, lo, hi);
        // The other diagonal: with corners (0, 0) and (10, 20), the call above goes from (0, 0) to
        // (10, 20) and this one from (10, 0) to (0, 20).
        RunQueries(net, D3DXVECTOR2(hi.x, lo.y), D3DXVECTOR2(lo.x, hi.y));
    }
    net.BuildCoverageCells();
    // The result is deleted at the end of the scope while net lives on the stack, so it must be a
    // separate heap object, never the argument itself.
    std::unique_ptr<C2QuadNet> copy(PrepareLoadedQuadNet(&net));
    return 0;
}
