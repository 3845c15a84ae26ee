/*
 * Turns raw point and triangle arrays into heap-allocated convex and cloth meshes, and frees them
 * again. Both cooks validate the caller's strided data first and return null for input they
 * refuse. The convex path drops duplicate points, runs Bullet's hull computer, renumbers the
 * corners into input order and fans each face into outward triangles. The cloth path copies the
 * vertices or welds close ones on a hash grid, then rewrites the indices through a remap table. A
 * returned mesh belongs to the caller until it goes to the matching release function.
 */
#include "platform/PhysXCooking.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace
{
// Beyond this the hull computer's own scaling overflows a float.
constexpr float kMaxHullCoordinate = 1e15f;
// Cells farther out than this are not welded: their keys would not fit.
constexpr double kMaxWeldCell = 1e15;

// Copies bytes instead of casting the pointer, so the source needs no float alignment. The index
// is widened before multiplying to keep large offsets from wrapping at 32 bits.
NxVec3 ReadPoint(const void* base, uint32_t stride, uint32_t index)
{
    float xyz[3];
    std::memcpy(xyz, static_cast<const unsigned char*>(base) + static_cast<size_t>(index) * stride, sizeof xyz);
    return NxVec3(xyz[0], xyz[1], xyz[2]);
}

bool IsFinitePoint(const NxVec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

float Dot(const NxVec3& a, const NxVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

NxVec3 Cross(const NxVec3& a, const NxVec3& b)
{
    return NxVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Indices of the distinct points in the order of their first appearance.
std::vector<uint32_t> FirstAppearances(const std::vector<NxVec3>& points)
{
    std::vector<uint32_t> order(points.size());
    std::iota(order.begin(), order.end(), 0u);
    // Equal points end up side by side, and the index tie-break puts the earliest of each run
    // first. For points A, B, A with A sorting before B, the order is 0, 2, 1, and the run heads
    // are 0 and 1. NaN has no place in such an order, so callers must reject it beforehand.
    auto less = [&points](uint32_t a, uint32_t b) {
        const NxVec3& p = points[a];
        const NxVec3& q = points[b];
        if (p.x != q.x)
            return p.x < q.x;
        if (p.y != q.y)
            return p.y < q.y;
        if (p.z != q.z)
            return p.z < q.z;
        return a < b;
    };
    std::sort(order.begin(), order.end(), less);
    std::vector<uint32_t> first;
    for (size_t i = 0; i < order.size(); ++i)
        if (i == 0 || points[order[i]] != points[order[i - 1]])
            first.push_back(order[i]);
    std::sort(first.begin(), first.end());
    return first;
}
} // namespace

NxConvexMesh* NxCookConvexMesh(const NxConvexMeshDesc& desc)
{
    if ((desc.flags & NX_CF_COMPUTE_CONVEX) == 0 || desc.points == nullptr || desc.pointStrideBytes < 12 ||
        desc.numVertices < 4)
        return nullptr;
    std::vector<NxVec3> input(desc.numVertices);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        input[i] = ReadPoint(desc.points, desc.pointStrideBytes, i);
        if (!IsFinitePoint(input[i]) || std::fabs(input[i].x) > kMaxHullCoordinate ||
            std::fabs(input[i].y) > kMaxHullCoordinate || std::fabs(input[i].z) > kMaxHullCoordinate)
            return nullptr;
    }
    const std::vector<uint32_t> unique = FirstAppearances(input);
    if (unique.size() < 4)
        return nullptr;
    std::vector<float> coords;
    coords.reserve(unique.size() * 3);
    for (uint32_t index : unique)
    {
        coords.push_back(input[index].x);
        coords.push_back(input[index].y);
        coords.push_back(input[index].z);
    }

    btConvexHullComputer hull;
    // Zero shrink amounts leave the hull at full size. The original indices it reports count into
    // coords, and so into unique, not into input.
    hull.compute(coords.data(), 3 * static_cast<int>(sizeof(float)), static_cast<int>(unique.size()), 0.0f, 0.0f);
    const int hullCount = hull.vertices.size();
    if (hull.original_vertex_index.size() != hullCount || hullCount < 4)
        return nullptr;

    // Hull vertices in input order: sort by the index of the distinct point.
    std::vector<int> byInput(static_cast<size_t>(hullCount));
    std::iota(byInput.begin(), byInput.end(), 0);
    std::sort(byInput.begin(), byInput.end(),
              [&hull](int a, int b) { return hull.original_vertex_index[a] < hull.original_vertex_index[b]; });
    // Maps a hull vertex number to its output number. If original_vertex_index is {5, 0, 3, 7},
    // byInput becomes {1, 2, 0, 3} and remap becomes {2, 0, 1, 3}.
    std::vector<uint32_t> remap(static_cast<size_t>(hullCount));
    auto* mesh = new NxConvexMesh();
    mesh->m_vertices.reserve(static_cast<size_t>(hullCount));
    for (int i = 0; i < hullCount; ++i)
    {
        const int original = hull.original_vertex_index[byInput[static_cast<size_t>(i)]];
        if (original < 0 || static_cast<size_t>(original) >= unique.size())
        {
            delete mesh;
            return nullptr;
        }
        remap[static_cast<size_t>(byInput[static_cast<size_t>(i)])] = static_cast<uint32_t>(i);
        // Takes the caller's exact coordinates rather than the hull's own, which went through
        // scaling and rounding.
        mesh->m_vertices.push_back(input[unique[static_cast<size_t>(original)]]);
    }

    NxVec3 centre(0.0f, 0.0f, 0.0f);
    for (const NxVec3& v : mesh->m_vertices)
        centre += v;
    centre /= static_cast<float>(mesh->m_vertices.size());

    // Each face is a planar polygon of the hull: a fan of triangles, turned to face outward.
    double volume = 0.0;
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
        std::vector<uint32_t> loop;
        const btConvexHullComputer::Edge* edge = start;
        do
        {
            loop.push_back(remap[static_cast<size_t>(edge->getSourceVertex())]);
            edge = edge->getNextEdgeOfFace();
        } while (edge != start && loop.size() <= static_cast<size_t>(hullCount));
        // A loop {0, 1, 2, 3} yields triangles (0, 1, 2) and (0, 2, 3); a loop of fewer than three
        // corners yields none.
        for (size_t k = 1; k + 1 < loop.size(); ++k)
        {
            uint32_t a = loop[0];
            uint32_t b = loop[k];
            uint32_t c = loop[k + 1];
            const NxVec3& pa = mesh->m_vertices[a];
            const NxVec3 normal = Cross(mesh->m_vertices[b] - pa, mesh->m_vertices[c] - pa);
            // The mean of the corners lies inside a convex solid, so a negative dot product means
            // the normal points inward and swapping two corners reverses the winding.
            if (Dot(normal, pa - centre) < 0.0f)
                std::swap(b, c);
            const NxVec3 n = Cross(mesh->m_vertices[b] - pa, mesh->m_vertices[c] - pa);
            // Adds six times the volume of the tetrahedron between this triangle and the centre.
            // Only the sign of the sum is used, so the factor is left in.
            volume += static_cast<double>(Dot(n, pa - centre));
            mesh->m_triangles.insert(mesh->m_triangles.end(), {a, b, c});
        }
    }
    // A flat point set sums to zero. The negated test refuses a NaN sum as well.
    if (!(volume > 0.0) || mesh->m_triangles.empty())
    {
        delete mesh;
        return nullptr;
    }
    return mesh;
}

void NxReleaseConvexMesh(NxConvexMesh* mesh)
{
    delete mesh;
}

bool NxClothMesh::saveToDesc(NxClothMeshDesc& desc) const
{
    // Resetting first clears whatever the caller left in the descriptor. The pointers set below
    // borrow the mesh's own arrays, so they hold only while the mesh lives and its vectors are
    // unchanged.
    desc = NxClothMeshDesc();
    desc.numVertices = getVertexCount();
    desc.numTriangles = getTriangleCount();
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = m_vertices.data();
    desc.triangles = m_triangles.data();
    desc.flags = m_flags;
    desc.weldingDistance = m_weldingDistance;
    return true;
}

NxClothMesh* NxCookClothMesh(const NxClothMeshDesc& desc)
{
    if (desc.numVertices == 0 || desc.numTriangles == 0 || desc.points == nullptr || desc.triangles == nullptr ||
        desc.pointStrideBytes < 12 || desc.triangleStrideBytes < 12)
        return nullptr;
    std::vector<NxVec3> points(desc.numVertices);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        points[i] = ReadPoint(desc.points, desc.pointStrideBytes, i);
        if (!IsFinitePoint(points[i]))
            return nullptr;
    }
    std::vector<uint32_t> triangles(static_cast<size_t>(desc.numTriangles) * 3);
    for (uint32_t t = 0; t < desc.numTriangles; ++t)
    {
        std::memcpy(&triangles[static_cast<size_t>(t) * 3],
                    static_cast<const unsigned char*>(desc.triangles) + static_cast<size_t>(t) * desc.triangleStrideBytes,
                    3 * sizeof(uint32_t));
        // The remap lookup at the end is unchecked, so a bad index has to be caught here, before
        // the mesh is allocated.
        for (int k = 0; k < 3; ++k)
            if (triangles[static_cast<size_t>(t) * 3 + k] >= desc.numVertices)
                return nullptr;
    }

    auto* mesh = new NxClothMesh();
    mesh->m_flags = desc.flags;
    mesh->m_weldingDistance = desc.weldingDistance;
    const float weld = desc.weldingDistance;
    // A zero, negative, NaN or infinite distance turns welding off, so the divisions by weld below
    // always have a usable divisor.
    const bool welding = (desc.flags & NX_CLOTH_MESH_WELD_VERTICES) != 0 && weld > 0.0f && std::isfinite(weld);
    std::vector<uint32_t> remap(points.size());
    if (!welding)
    {
        mesh->m_vertices = points;
        std::iota(remap.begin(), remap.end(), 0u);
    }
    else
    {
        // Kept vertices by grid cell of the welding distance: a vertex closer
        // than that lies in its own cell or one of the 26 around it.
        struct CellHash
        {
            size_t operator()(const std::array<int64_t, 3>& c) const
            {
                const auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
                return static_cast<size_t>(u(c[0]) * 73856093u ^ u(c[1]) * 19349663u ^ u(c[2]) * 83492791u);
            }
        };
        std::unordered_map<std::array<int64_t, 3>, std::vector<uint32_t>, CellHash> cells;
        const double weldSq = static_cast<double>(weld) * weld;
        // Each vertex is compared with kept ones only, so the result depends on input order and
        // chains need not collapse. With a distance of 0.5 and x at 0, 0.4 and 0.8, the second
        // joins the first, while the third is 0.8 away from vertex 0 and becomes vertex 1.
        for (uint32_t i = 0; i < points.size(); ++i)
        {
            const NxVec3& p = points[i];
            const double cx = std::floor(p.x / static_cast<double>(weld));
            const double cy = std::floor(p.y / static_cast<double>(weld));
            const double cz = std::floor(p.z / static_cast<double>(weld));
            // Guards the casts to int64_t below. A vertex outside the limit is kept and never
            // entered in cells, so nothing merges into it.
            const bool inGrid = std::fabs(cx) < kMaxWeldCell && std::fabs(cy) < kMaxWeldCell && std::fabs(cz) < kMaxWeldCell;
            uint32_t target = UINT32_MAX;
            std::array<int64_t, 3> key{};
            if (inGrid)
            {
                key = {static_cast<int64_t>(cx), static_cast<int64_t>(cy), static_cast<int64_t>(cz)};
                for (int64_t dx = -1; dx <= 1; ++dx)
                    for (int64_t dy = -1; dy <= 1; ++dy)
                        for (int64_t dz = -1; dz <= 1; ++dz)
                        {
                            auto it = cells.find({key[0] + dx, key[1] + dy, key[2] + dz});
                            if (it == cells.end())
                                continue;
                            for (uint32_t kept : it->second)
                            {
                                const NxVec3 d = mesh->m_vertices[kept] - p;
                                const double distSq = static_cast<double>(d.x) * d.x +
                                                      static_cast<double>(d.y) * d.y +
                                                      static_cast<double>(d.z) * d.z;
                                // Vertices exactly the welding distance apart stay separate. Among
                                // several matches the lowest kept number wins, so the order in
                                // which cells are visited has no effect.
                                if (distSq < weldSq && kept < target)
                                    target = kept;
                            }
                        }
            }
            if (target == UINT32_MAX)
            {
                target = static_cast<uint32_t>(mesh->m_vertices.size());
                mesh->m_vertices.push_back(p);
                if (inGrid)
                    cells[key].push_back(target);
            }
            remap[i] = target;
        }
    }
    // Triangles keep their count and order; one whose corners were welded together stays in the
    // list with repeated indices.
    mesh->m_triangles.reserve(triangles.size());
    for (uint32_t index : triangles)
        mesh->m_triangles.push_back(remap[index]);
    return mesh;
}

void NxReleaseClothMesh(NxClothMesh* mesh)
{
    delete mesh;
}
