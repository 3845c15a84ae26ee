// The merge of two regions into one outline and the cut of a region along a
// segment. Both walk outlines from crossing to crossing; degenerate input
// (collinear overlapping edges, crossings inside the tolerances) can keep a
// walk from returning to its start, so every walk has a bound and a walk that
// reaches it counts as failed.
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/Geometry.h"
#include "navigation/regions/C2RegionPro3000.h"

namespace
{
struct SVertexRef
{
    int32_t polygon;
    int32_t index;
    bool operator==(const SVertexRef& other) const { return polygon == other.polygon && index == other.index; }
};

float DistanceSq(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const D3DXVECTOR2 d = b - a;
    return d.x * d.x + d.y * d.y;
}
} // namespace

void C2RegionPro3000::Merge(const C2RegionPro3000& a, const C2RegionPro3000& b)
{
    Clear();
    if (a.GetPointCount() <= 2 || b.GetPointCount() <= 2)
        return;

    const C2RegionPro3000 poly[2] = {C2RegionPro3000(a), C2RegionPro3000(b)};
    const int32_t counts[2] = {poly[0].GetPointCount(), poly[1].GetPointCount()};

    bool vertexInside = false;
    std::vector<SVertexRef> candidates;
    for (int32_t p = 0; p < 2; ++p)
    {
        for (int32_t j = 0; j <= counts[p] - 2; ++j)
        {
            if (poly[1 - p].ContainsPoint(poly[p].GetPoint(j)))
                vertexInside = true;
            else
                candidates.push_back({p, j});
        }
    }

    // Every step of a walk either moves to the next vertex or to a crossing,
    // and two rings of n and m edges cross at most n x m times.
    const int64_t walkBound = static_cast<int64_t>(counts[0]) * counts[1] + counts[0] + counts[1] + 4;
    bool crossed = false;
    std::vector<C2RegionPro3000> pieces;
    while (!candidates.empty())
    {
        const SVertexRef start = candidates.front();
        candidates.erase(candidates.begin());

        int32_t c = start.polygon;
        int32_t e = start.index;
        D3DXVECTOR2 x = poly[c].GetPoint(e);
        D3DXVECTOR2 y = poly[c].GetPoint((e + 1) % counts[c]);
        const D3DXVECTOR2 startPoint = x;
        std::vector<D3DXVECTOR2> path{x};
        bool closed = false;
        for (int64_t step = 0; step < walkBound; ++step)
        {
            if (step > 0 && c == start.polygon && e == start.index && x == startPoint)
            {
                closed = true;
                break;
            }
            const int32_t o = 1 - c;
            int32_t hitEdge = -1;
            D3DXVECTOR2 hitPoint;
            float hitDistance = 0.0f;
            for (int32_t i = 1; i < counts[o]; ++i)
            {
                D3DXVECTOR2 point;
                if (!SegmentIntersection2D(&x, &y, &poly[o].GetPoint(i - 1), &poly[o].GetPoint(i), &point))
                    continue;
                const float distance = DistanceSq(x, point);
                if (hitEdge < 0 || distance < hitDistance)
                {
                    hitEdge = i;
                    hitPoint = point;
                    hitDistance = distance;
                }
            }
            if (hitEdge >= 0)
            {
                crossed = true;
                c = o;
                e = hitEdge - 1;
                x = hitPoint;
                y = poly[o].GetPoint(hitEdge % (counts[o] - 1));
            }
            else
            {
                e = (e + 1) % (counts[c] - 1);
                x = y;
                const auto found = std::find(candidates.begin(), candidates.end(), SVertexRef{c, e});
                if (found != candidates.end())
                    candidates.erase(found);
                y = poly[c].GetPoint((e + 1) % (counts[c] - 1));
            }
            path.push_back(x);
        }
        if (!closed)
            return; // the walk did not come back: the merge fails and this region stays empty
        C2RegionPro3000 piece;
        piece.SetPolygon(path.data(), static_cast<int32_t>(path.size()), true);
        pieces.push_back(std::move(piece));
    }

    if (!vertexInside && !crossed)
        return; // the regions do not touch

    if (pieces.empty())
    {
        // Every vertex of each lies inside the other (identical regions, for one).
        Assign(a);
        return;
    }
    // Drop every piece that starts inside another (a hole of the union).
    // Rejected outlines stay, untested (they have no first point): when the
    // first walk's outline was rejected, a later piece is only a part of the
    // union, and the result is the empty first piece rather than that part.
    for (int32_t i = static_cast<int32_t>(pieces.size()) - 1; i >= 0; --i)
    {
        if (pieces[static_cast<size_t>(i)].IsEmpty())
            continue;
        for (int32_t k = 0; k < static_cast<int32_t>(pieces.size()); ++k)
        {
            if (k != i && pieces[static_cast<size_t>(k)].ContainsPoint(pieces[static_cast<size_t>(i)].GetPoint(0)))
            {
                pieces.erase(pieces.begin() + i);
                break;
            }
        }
    }
    // More than one outline left means the regions only touch (along an edge
    // or at a vertex): one outline cannot describe their union, and taking
    // either would lose the other, so the merge fails.
    const auto outlines =
        std::count_if(pieces.begin(), pieces.end(), [](const C2RegionPro3000& r) { return !r.IsEmpty(); });
    if (outlines == 1)
        Assign(pieces.front());
}

void C2RegionPro3000::Split(A2Array<C2RegionPro3000*>& out, const C2RegionPro3000& region, const D3DXVECTOR2& a,
                            const D3DXVECTOR2& b)
{
    const int32_t count = region.GetPointCount();
    if (count < 3)
        return;
    const int32_t vertices = count - 1;

    struct SCrossing
    {
        double u;
        int32_t edge; // edge e runs from points[e] to points[e + 1]
        D3DXVECTOR2 point;
    };
    std::vector<SCrossing> crossings;
    for (int32_t k = 1; k < count; ++k)
    {
        D3DXVECTOR2 point;
        double tEdge = 0.0, u = 0.0;
        if (IntersectSegments2D(&region.GetPoint(k - 1), &region.GetPoint(k), &a, &b, &point, &tEdge, &u))
            crossings.push_back({u, k - 1, point});
    }
    const int32_t n = static_cast<int32_t>(crossings.size());
    if (n < 2)
        return;
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const SCrossing& l, const SCrossing& r) { return l.u < r.u; });

    std::map<int32_t, int32_t> crossingOnEdge; // a later crossing on the same edge wins
    for (int32_t i = 0; i < n; ++i)
        crossingOnEdge[crossings[static_cast<size_t>(i)].edge] = i;
    auto edgeCrossing = [&](int32_t vertex) -> int32_t {
        const auto found = crossingOnEdge.find(vertex);
        return found == crossingOnEdge.end() ? -1 : found->second;
    };

    std::vector<char> inside(static_cast<size_t>(n - 1), 0);
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        const D3DXVECTOR2 middle =
            (crossings[static_cast<size_t>(i)].point + crossings[static_cast<size_t>(i) + 1].point) * 0.5f;
        inside[static_cast<size_t>(i)] = region.ContainsPoint(middle) ? 1 : 0;
    }
    auto spanInside = [&](int32_t span) { return span >= 0 && span < n - 1 && inside[static_cast<size_t>(span)] != 0; };
    std::vector<char> firstMark(static_cast<size_t>(n - 1), 0), secondMark(static_cast<size_t>(n - 1), 0);
    const D3DXVECTOR2* points = region.GetPoints();
    auto cross = [&](int32_t i) { return crossings[static_cast<size_t>(i)].point; };
    auto edgeOf = [&](int32_t i) { return crossings[static_cast<size_t>(i)].edge; };

    // A walk visits each vertex and each crossing at most once when it closes.
    const int32_t walkBound = vertices + 2 * n + 4;
    auto emit = [&](const std::vector<D3DXVECTOR2>& path) {
        if (path.size() < 3)
            return;
        auto piece = std::make_unique<C2RegionPro3000>();
        if (!piece->SetPolygon(path.data(), static_cast<int32_t>(path.size()), true))
            return; // a rejected outline is no piece
        if (region.IsInverted())
            piece->Reverse();
        out.Add(piece.release());
    };

    for (int32_t i = 0; i + 1 < n; ++i)
    {
        if (!spanInside(i))
            continue;
        if (!firstMark[static_cast<size_t>(i)])
        {
            firstMark[static_cast<size_t>(i)] = 1;
            std::vector<D3DXVECTOR2> path{cross(i), cross(i + 1)};
            int32_t v = (edgeOf(i + 1) + 1) % vertices;
            path.push_back(points[v]);
            bool closed = false;
            for (int32_t step = 0; step < walkBound; ++step)
            {
                const int32_t k = edgeCrossing(v);
                int32_t next = v + 1;
                if (k >= 0)
                {
                    if (k == i)
                    {
                        closed = true;
                        break;
                    }
                    if (spanInside(k))
                    {
                        path.push_back(cross(k));
                        path.push_back(cross(k + 1));
                        firstMark[static_cast<size_t>(k)] = 1;
                        next = edgeOf(k + 1) + 1;
                    }
                }
                v = next % vertices;
                path.push_back(points[v]);
            }
            if (closed)
                emit(path);
        }
        if (!secondMark[static_cast<size_t>(i)])
        {
            secondMark[static_cast<size_t>(i)] = 1;
            std::vector<D3DXVECTOR2> path{cross(i + 1), cross(i)};
            int32_t v = edgeOf(i) + 1;
            for (int32_t step = 0; step < walkBound; ++step)
            {
                v %= vertices;
                path.push_back(points[v]);
                const int32_t k = edgeCrossing(v);
                if (k >= 0)
                {
                    if (k == i + 1)
                    {
                        emit(path);
                        break;
                    }
                    if (spanInside(k - 1))
                    {
                        path.push_back(cross(k));
                        path.push_back(cross(k - 1));
                        secondMark[static_cast<size_t>(k) - 1] = 1;
                        v = edgeOf(k - 1) + 1;
                        continue;
                    }
                }
                v = v + 1;
            }
        }
    }
}
