/*
 * Fits box, capsule and sphere shapes to point sets, saves and loads them and the convex hull, and
 * draws them all as wireframes. The base class holds the transform, the colour and a cached
 * triangle list in the shape's own space. Setters that change a shape's dimensions mark that list
 * stale, and the next draw or mesh query calls the shape's RebuildMesh. Each RebuildMesh first
 * asks BeginMesh for the list and gives up when the mesh is disabled; Draw enables it. The byte
 * layout of a saved shape depends on the archive's version.
 */
#include "physics/C2BoundingObject.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "physics/PhysicsArchive.h"
#include "physics/I2PhysicsFrameData.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsVersions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace
{
constexpr int32_t kPrimitiveLineList = 5;
constexpr int32_t kPrimitiveDebugFlag = 1;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The stack buffer sets the limit: count may be at most 36, the size of the nine-float matrix in
// old box data.
void SkipBytes(C2Archive& archive, uint32_t count)
{
    uint8_t skipped[36];
    archive.Read(skipped, count);
}

// At most 12 bytes, the size of the three-float vector that leads the old layouts.
void WriteZeros(C2Archive& archive, uint32_t count)
{
    const uint8_t zeros[12] = {};
    archive.Write(zeros, count);
}

void AddTriangle(std::vector<D3DXVECTOR3>& corners, const D3DXVECTOR3& a, const D3DXVECTOR3& b,
                 const D3DXVECTOR3& c)
{
    corners.push_back(a);
    corners.push_back(b);
    corners.push_back(c);
}

// The quad a, b, c, d (in turn around it) as two triangles.
void AddQuad(std::vector<D3DXVECTOR3>& corners, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c,
             const D3DXVECTOR3& d)
{
    // The quad is split along its a-c diagonal, so that edge belongs to both triangles and shows
    // in the wireframe.
    AddTriangle(corners, a, b, c);
    AddTriangle(corners, a, c, d);
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}
} // namespace

// The well-known bit trick for an approximate inverse square root, without a refining step, then
// inverted. It is a few percent off at worst: 1.0 gives about 1.035. Zero gives a tiny positive
// number instead of 0, so the result suits comparisons rather than stored dimensions.
float RoughSquareRoot(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = 0x5F3759DFu - (bits >> 1);
    float inverse;
    std::memcpy(&inverse, &bits, sizeof inverse);
    return 1.0f / inverse;
}

// ---- C2BoundingObject ----

uint32_t C2BoundingObject::SetColor(uint16_t r, uint16_t g, uint16_t b)
{
    // A component above 255 would carry into its neighbour in the sum below, so the call is
    // refused and the old colour stays. Accepted values get full alpha: 255, 128, 0 becomes
    // 0xFFFF8000.
    if (r >= 256 || g >= 256 || b >= 256)
        return kColorRefused;
    m_nColor = 0xFF000000u + static_cast<uint32_t>(r) * 65536u + static_cast<uint32_t>(g) * 256u + b;
    m_bDefaultColor = false;
    return 0;
}

void C2BoundingObject::ResetColor()
{
    if (m_bDefaultColor)
        return;
    m_nColor = kDefaultColor;
    m_bDefaultColor = true;
}

void C2BoundingObject::SetShowMesh(bool show)
{
    m_bShowMesh = show;
    MarkMeshStale();
}

void C2BoundingObject::CopyBaseFrom(const C2BoundingObject& other)
{
    m_mTransform = other.m_mTransform;
    m_nTessellation = other.m_nTessellation;
    m_nColor = other.m_nColor;
    m_mesh = other.m_mesh;
    // The copied triangles are stale on purpose: the derived CopyFrom fills in its own dimensions
    // after this call, and the next use rebuilds from them. Whether the mesh is enabled or shown
    // is not copied.
    m_bMeshStale = true;
}

void C2BoundingObject::MarkMeshStale()
{
    m_bMeshStale = true;
}

std::vector<D3DXVECTOR3>* C2BoundingObject::BeginMesh()
{
    // While the mesh is disabled the list and the stale flag stay untouched, so a later request
    // tries again.
    if (!m_bMeshEnabled)
        return nullptr;
    m_mesh.clear();
    m_bMeshBuilt = true;
    // The flags already count the mesh as built here, so the caller must fill the returned list
    // before anyone reads it. The list still belongs to this object.
    m_bMeshStale = false;
    return &m_mesh;
}

void C2BoundingObject::BuildIfStale()
{
    if (!m_bMeshBuilt || m_bMeshStale)
        RebuildMesh();
}

int32_t C2BoundingObject::GetTriangleCount()
{
    BuildIfStale();
    return static_cast<int32_t>(m_mesh.size() / 3);
}

const std::vector<D3DXVECTOR3>& C2BoundingObject::GetMesh()
{
    BuildIfStale();
    return m_mesh;
}

void C2BoundingObject::Draw(I2PhysicsFrameData* frame)
{
    // This must come before BuildIfStale, because BeginMesh hands out no list while the mesh is
    // disabled and nothing would be built.
    m_bMeshEnabled = true;
    BuildIfStale();
    const size_t triangles = m_mesh.size() / 3;
    if (triangles == 0 || !m_bShowMesh || frame == nullptr)
        return;
    std::vector<D3DXVECTOR3> edges;
    // Three edges with two end points each make six points per triangle. An edge shared by two
    // triangles is put in twice.
    edges.reserve(triangles * 6);
    for (size_t t = 0; t < triangles; ++t)
    {
        const D3DXVECTOR3& a = m_mesh[t * 3];
        const D3DXVECTOR3& b = m_mesh[t * 3 + 1];
        const D3DXVECTOR3& c = m_mesh[t * 3 + 2];
        edges.insert(edges.end(), {a, b, b, c, c, a});
    }
    // The transform is applied in place to the temporary edge points, so m_mesh stays in the
    // shape's own space and a moved shape needs no rebuild.
    D3DXVec3TransformCoordArray(edges.data(), sizeof(D3DXVECTOR3), edges.data(), sizeof(D3DXVECTOR3), &m_mTransform,
                                static_cast<uint32_t>(edges.size()));
    uint8_t* block = CopyPointsToBlock(edges.data(), edges.size());
    // The count is in lines, not points: 12 triangles give 72 points and 36 lines.
    frame->AddPrimitive(new C2PrimitiveRenderData(kPrimitiveLineList, block, static_cast<int32_t>(triangles * 3),
                                                  m_nColor, kPrimitiveDebugFlag, nullptr));
}

void C2BoundingObject::SerializeTransform(C2Archive& archive)
{
    // Older versions carry no transform. Storing and loading share this test, which keeps their
    // layouts equal; on such a load m_mTransform keeps its value.
    if (archive.GetVersion() < kVersionInversePoses)
        return;
    if (archive.IsStoring())
        archive.WriteMatrix(m_mTransform);
    else
        archive.ReadMatrix(m_mTransform);
}

// ---- C2BoundingBox ----

void C2BoundingBox::FitPoints(const A2Array<D3DXVECTOR3>& points)
{
    if (points.IsEmpty())
    {
        m_vHalfExtents = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return;
    }
    // Starting from a real point rather than zero keeps the origin from widening the bounds.
    D3DXVECTOR3 low = points[0];
    D3DXVECTOR3 high = points[0];
    for (const D3DXVECTOR3& p : points)
    {
        low = D3DXVECTOR3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = D3DXVECTOR3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    // Only the size is kept, not where the points lie: x values from 2 to 6 give a half extent of
    // 2, just as values from -2 to 2 do.
    m_vHalfExtents = D3DXVECTOR3(std::fabs(high.x - low.x) / 2.0f, std::fabs(high.y - low.y) / 2.0f,
                                 std::fabs(high.z - low.z) / 2.0f);
}

void C2BoundingBox::RebuildMesh()
{
    std::vector<D3DXVECTOR3>* corners = BeginMesh();
    if (corners == nullptr)
        return;
    const int32_t n = GetTessellation();
    const D3DXVECTOR3& h = m_vHalfExtents;
    const float step[3] = {2.0f * h.x / static_cast<float>(n), 2.0f * h.y / static_cast<float>(n),
                           2.0f * h.z / static_cast<float>(n)};
    // Each face: the fixed axis and its coordinate, then the axes of U and V.
    struct Face
    {
        int fixed;
        float sign;
        int u;
        int v;
    };
    const Face faces[6] = {{2, -1.0f, 0, 1}, {2, 1.0f, 0, 1}, {1, 1.0f, 0, 2},
                           {1, -1.0f, 0, 2}, {0, -1.0f, 1, 2}, {0, 1.0f, 1, 2}};
    // Six faces of n by n cells, each with two triangles, make 36 corners per n squared; n = 2
    // gives 144.
    corners->reserve(static_cast<size_t>(n) * n * 36);
    for (const Face& face : faces)
    {
        for (int32_t j = 0; j < n; ++j)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                float c[3] = {-h.x, -h.y, -h.z};
                // Indexing from x relies on x, y and z lying one after another in the vector. The
                // fixed axis is set to its face's side, while the other two start at the low
                // corner and move by whole steps: with half extent 1 and n = 2, cell 1 starts at
                // 0.
                c[face.fixed] = face.sign * (&h.x)[face.fixed];
                c[face.u] += static_cast<float>(i) * step[face.u];
                c[face.v] += static_cast<float>(j) * step[face.v];
                D3DXVECTOR3 U(0.0f, 0.0f, 0.0f);
                D3DXVECTOR3 V(0.0f, 0.0f, 0.0f);
                (&U.x)[face.u] = step[face.u];
                (&V.x)[face.v] = step[face.v];
                const D3DXVECTOR3 corner(c[0], c[1], c[2]);
                AddTriangle(*corners, corner, corner + V, corner + U + V);
                AddTriangle(*corners, corner, corner + U, corner + U + V);
            }
        }
    }
}

void C2BoundingBox::CopyFrom(const C2BoundingBox& other)
{
    if (&other == this)
        return;
    CopyBaseFrom(other);
    m_vHalfExtents = other.m_vHalfExtents;
}

bool C2BoundingBox::Serialize(C2Archive& archive)
{
    // The archive's version picks the layout for storing as well as loading. The old one has 12
    // bytes before the half extents and a 36-byte matrix after them. Both are written as fixed
    // filler and skipped on load, so the fields that follow stay in place.
    const bool legacy = archive.GetVersion() < kVersionBoxHullNoLeadingVector;
    if (archive.IsStoring())
    {
        if (legacy)
            WriteZeros(archive, 12);
        archive.WriteVector3(m_vHalfExtents);
        if (legacy)
        {
            const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            archive.Write(identity, sizeof identity);
        }
        SerializeTransform(archive);
        return true;
    }
    if (legacy)
        SkipBytes(archive, 12);
    archive.ReadVector3(m_vHalfExtents);
    if (legacy)
        SkipBytes(archive, 36);
    SerializeTransform(archive);
    MarkMeshStale();
    // One test after all the reads is enough to report a short archive, but the members may have
    // changed by then.
    return !archive.HasOverrun();
}

void C2BoundingBox::SetHalfExtents(const D3DXVECTOR3& halfExtents)
{
    m_vHalfExtents = halfExtents;
    MarkMeshStale();
}

// ---- C2BoundingCapsule ----

void C2BoundingCapsule::FitPoints(const A2Array<D3DXVECTOR3>& points)
{
    const int32_t count = points.GetCount();
    // A pair is needed below, so a single point becomes a capsule of radius 0 at that point, and
    // no points give one at the origin.
    if (count < 2)
    {
        m_vFirst = m_vSecond = count == 1 ? points[0] : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        m_fRadius = 0.0f;
        return;
    }
    // Starting below zero makes the first pair count even when its points coincide, so the axis
    // position and the heights come from real points.
    float widest = -1.0f;
    float tallest = -1.0f;
    float x = 0.0f;
    float z = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        for (int32_t j = i + 1; j < count; ++j)
        {
            const D3DXVECTOR3& a = points[i];
            const D3DXVECTOR3& b = points[j];
            const float dx = a.x - b.x;
            const float dz = a.z - b.z;
            // The spread, measured across the y axis, only ranks the pairs, so an approximate root
            // will do; the radius below uses exact distances. On a tie the earlier pair stays.
            const float spread = RoughSquareRoot(dx * dx + dz * dz);
            if (spread > widest)
            {
                widest = spread;
                x = (a.x + b.x) / 2.0f;
                z = (a.z + b.z) / 2.0f;
            }
            const float height = std::fabs(a.y - b.y);
            if (height > tallest)
            {
                tallest = height;
                y0 = a.y;
                y1 = b.y;
            }
        }
    }
    const float low = std::min(y0, y1);
    const float high = std::max(y0, y1);
    // The capsule stands along y: the widest pair gives x and z, the tallest pair gives the ends,
    // and the two pairs may differ.
    const D3DXVECTOR3 centre(x, (low + high) / 2.0f, z);
    float radius = 0.0f;
    // The distance is taken from the middle in all three axes, so the ball around every point lies
    // inside the capsule. Points at y = 0 and y = 4 on one vertical line give radius 2 and a
    // segment from 0 to 4, so the caps reach from -2 to 6.
    for (const D3DXVECTOR3& p : points)
        radius = std::max(radius, Distance(centre, p));
    m_fRadius = radius;
    m_vFirst = D3DXVECTOR3(x, low, z);
    m_vSecond = D3DXVECTOR3(x, high, z);
}

void C2BoundingCapsule::RebuildMesh()
{
    std::vector<D3DXVECTOR3>* corners = BeginMesh();
    if (corners == nullptr)
        return;
    const int32_t n = GetTessellation();
    const float step = kTwoPi / static_cast<float>(n);
    D3DXVECTOR3 axis = m_vSecond - m_vFirst;
    D3DXVec3Normalize(&axis, &axis);
    // Two equal end points give no direction, and normalizing leaves a zero vector. Any unit axis
    // serves then, as the shape is a sphere.
    if (axis == D3DXVECTOR3(0.0f, 0.0f, 0.0f))
        axis = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    // The vectors u and w span the plane across the axis. Both must have unit length, or the rings
    // drawn by around would come out as ellipses.
    D3DXVECTOR3 u = PerpendicularVector(axis);
    D3DXVec3Normalize(&u, &u);
    D3DXVECTOR3 w;
    D3DXVec3Cross(&w, &axis, &u);
    const float r = m_fRadius;
    auto around = [&](float angle) { return (u * std::cos(angle) + w * std::sin(angle)) * r; };

    // The side: n + 1 rings from the first point to the second.
    for (int32_t k = 0; k < n; ++k)
    {
        const D3DXVECTOR3 a = m_vFirst + (m_vSecond - m_vFirst) * (static_cast<float>(k) / static_cast<float>(n));
        const D3DXVECTOR3 b = m_vFirst + (m_vSecond - m_vFirst) * (static_cast<float>(k + 1) / static_cast<float>(n));
        for (int32_t j = 0; j < n; ++j)
        {
            const D3DXVECTOR3 p0 = around(static_cast<float>(j) * step);
            const D3DXVECTOR3 p1 = around(static_cast<float>(j + 1) * step);
            AddQuad(*corners, a + p0, b + p0, b + p1, a + p1);
        }
    }
    // The ends: rows of a sphere over the whole polar range, the half toward
    // the second point drawn about it and the other half about the first.
    const int32_t rows = n / 2 + 2;
    // Row 0 is the tip beyond the second point and the last row the tip beyond the first. For n =
    // 8 there are 6 rows of 30 degrees. Where the cosine changes sign the centre jumps to the
    // other end, so the quads between those rows run along the capsule's side.
    auto onCap = [&](int32_t row, int32_t column) {
        const float theta = std::numbers::pi_v<float> * static_cast<float>(row) / static_cast<float>(rows);
        const float phi = static_cast<float>(column) * step;
        const D3DXVECTOR3 offset = around(phi) * std::sin(theta) + axis * (r * std::cos(theta));
        return (std::cos(theta) >= 0.0f ? m_vSecond : m_vFirst) + offset;
    };
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column <= n; ++column)
            AddQuad(*corners, onCap(row, column), onCap(row + 1, column), onCap(row + 1, column + 1),
                    onCap(row, column + 1));
}

void C2BoundingCapsule::CopyFrom(const C2BoundingCapsule& other)
{
    if (&other == this)
        return;
    CopyBaseFrom(other);
    m_vFirst = other.m_vFirst;
    m_vSecond = other.m_vSecond;
    m_fRadius = other.m_fRadius;
}

bool C2BoundingCapsule::Serialize(C2Archive& archive)
{
    SerializeValues(archive, m_vFirst, m_vSecond, m_fRadius);
    SerializeTransform(archive);
    if (archive.IsStoring())
        return true;
    // This is done even after a short read, since some of the values may already have been
    // replaced.
    MarkMeshStale();
    return !archive.HasOverrun();
}

void C2BoundingCapsule::SetSegment(const D3DXVECTOR3& first, const D3DXVECTOR3& second, float radius)
{
    m_vFirst = first;
    m_vSecond = second;
    m_fRadius = radius;
    MarkMeshStale();
}

void C2BoundingCapsule::SetFirstPoint(const D3DXVECTOR3& point)
{
    m_vFirst = point;
    MarkMeshStale();
}

void C2BoundingCapsule::SetSecondPoint(const D3DXVECTOR3& point)
{
    m_vSecond = point;
    MarkMeshStale();
}

void C2BoundingCapsule::SetRadius(float radius)
{
    m_fRadius = radius;
    MarkMeshStale();
}

// ---- C2BoundingConvexHull ----

void C2BoundingConvexHull::FitPoints(const A2Array<D3DXVECTOR3>& /*points*/)
{
}

void C2BoundingConvexHull::RebuildMesh()
{
    std::vector<D3DXVECTOR3>* corners = BeginMesh();
    if (corners == nullptr)
        return;
    // Indices left over after the last full triple are ignored: 8 indices make 2 triangles.
    const size_t triangles = m_indices.size() / 3;
    corners->reserve(triangles * 3);
    for (size_t t = 0; t < triangles; ++t)
    {
        const uint16_t a = m_indices[t * 3];
        const uint16_t b = m_indices[t * 3 + 1];
        const uint16_t c = m_indices[t * 3 + 2];
        // SetHull takes any arrays: a triangle naming a missing vertex is not drawn.
        if (a >= m_vertices.size() || b >= m_vertices.size() || c >= m_vertices.size())
            continue;
        AddTriangle(*corners, m_vertices[a], m_vertices[b], m_vertices[c]);
    }
}

void C2BoundingConvexHull::CopyFrom(const C2BoundingConvexHull& other)
{
    if (&other == this)
        return;
    CopyBaseFrom(other);
    m_vertices = other.m_vertices;
    m_indices = other.m_indices;
}

bool C2BoundingConvexHull::Serialize(C2Archive& archive)
{
    // As for the box, old versions have a 12-byte leading vector, but no matrix follows. Then come
    // the vertex count, the vertices, the index count, the indices and the transform.
    const bool legacy = archive.GetVersion() < kVersionBoxHullNoLeadingVector;
    if (archive.IsStoring())
    {
        if (legacy)
            WriteZeros(archive, 12);
        archive.WriteInt32(GetVertexCount());
        if (!m_vertices.empty())
            archive.Write(m_vertices.data(), static_cast<uint32_t>(m_vertices.size() * sizeof(D3DXVECTOR3)));
        archive.WriteInt32(GetIndexCount());
        if (!m_indices.empty())
            archive.Write(m_indices.data(), static_cast<uint32_t>(m_indices.size() * sizeof(uint16_t)));
        SerializeTransform(archive);
        return true;
    }
    if (legacy)
        SkipBytes(archive, 12);
    // Clearing first means that a count of zero or a failed check does not leave the previous
    // hull's data behind.
    m_vertices.clear();
    m_indices.clear();
    int32_t vertexCount = 0;
    archive.ReadInt32(vertexCount);
    if (vertexCount > 0)
    {
        // The check must precede the resize, so that a damaged count cannot ask for memory far
        // beyond what the archive holds. A negative count skips this block and acts as zero.
        if (!archive.CanRead(vertexCount, sizeof(D3DXVECTOR3)))
        {
            archive.SetOverrun();
            return false;
        }
        m_vertices.resize(static_cast<size_t>(vertexCount));
        archive.Read(m_vertices.data(), static_cast<uint32_t>(m_vertices.size() * sizeof(D3DXVECTOR3)));
    }
    int32_t indexCount = 0;
    archive.ReadInt32(indexCount);
    if (indexCount > 0)
    {
        if (!archive.CanRead(indexCount, sizeof(uint16_t)))
        {
            archive.SetOverrun();
            return false;
        }
        m_indices.resize(static_cast<size_t>(indexCount));
        archive.Read(m_indices.data(), static_cast<uint32_t>(m_indices.size() * sizeof(uint16_t)));
    }
    SerializeTransform(archive);
    MarkMeshStale();
    if (archive.HasOverrun())
        return false;
    // An index without a vertex fails the load, but the arrays stay as read; RebuildMesh leaves
    // such triangles out.
    for (uint16_t index : m_indices)
        if (index >= m_vertices.size())
            return false;
    return true;
}

// Both arrays are copied, so the caller's may go afterwards. Being 16-bit, the indices can reach
// only the first 65536 vertices.
void C2BoundingConvexHull::SetHull(const std::vector<D3DXVECTOR3>& vertices, const std::vector<uint16_t>& indices)
{
    m_vertices = vertices;
    m_indices = indices;
    MarkMeshStale();
}

void C2BoundingConvexHull::Scale(const D3DXVECTOR3& factor, bool keepPosition)
{
    // Written as a negated test so that NaN is refused along with zero and negative factors; the
    // hull then stays as it was.
    if (!(factor.x > 0.0f && factor.y > 0.0f && factor.z > 0.0f))
        return;
    // The scaling is about the origin unless keepPosition asks for the vertices' average. With
    // vertices at x = 2 and 4 and factor 2, the origin gives 4 and 8, while the average of 3 gives
    // 1 and 5.
    D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
    if (keepPosition && !m_vertices.empty())
    {
        for (const D3DXVECTOR3& v : m_vertices)
            centre += v;
        centre /= static_cast<float>(m_vertices.size());
    }
    for (D3DXVECTOR3& v : m_vertices)
    {
        const D3DXVECTOR3 d = v - centre;
        v = centre + D3DXVECTOR3(d.x * factor.x, d.y * factor.y, d.z * factor.z);
    }
    MarkMeshStale();
}

// ---- C2BoundingSphere ----

void C2BoundingSphere::FitPoints(const A2Array<D3DXVECTOR3>& points)
{
    const int32_t count = points.GetCount();
    if (count < 2)
    {
        m_fRadius = 0.0f;
        return;
    }
    // Below zero, so that a pair of coincident points still sets the centre.
    float farthest = -1.0f;
    D3DXVECTOR3 centre;
    for (int32_t i = 0; i < count; ++i)
    {
        for (int32_t j = i + 1; j < count; ++j)
        {
            const float d = Distance(points[i], points[j]);
            if (d > farthest)
            {
                farthest = d;
                centre = (points[i] + points[j]) * 0.5f;
            }
        }
    }
    float radius = 0.0f;
    // Half the farthest distance may not cover all points. For (0,0,0), (4,0,0) and (2,3,0) the
    // centre is (2,0,0), and the third point raises the radius from 2 to 3. The centre itself is
    // not stored.
    for (const D3DXVECTOR3& p : points)
        radius = std::max(radius, Distance(centre, p));
    m_fRadius = radius;
}

void C2BoundingSphere::RebuildMesh()
{
    std::vector<D3DXVECTOR3>* corners = BeginMesh();
    if (corners == nullptr)
        return;
    const int32_t n = GetTessellation();
    const float step = kTwoPi / static_cast<float>(n);
    const float r = m_fRadius;
    auto at = [&](int32_t row, int32_t column) {
        const float theta = static_cast<float>(row) * step;
        const float phi = static_cast<float>(column) * step;
        return D3DXVECTOR3(std::sin(theta) * std::sin(phi), std::sin(theta) * std::cos(phi), std::cos(theta)) * r;
    };
    // The extra row is needed when n is odd: for n = 5 two rows of 72 degrees stop at 144, and the
    // third passes the pole at 180.
    const int32_t rows = n / 2 + 1;
    corners->reserve(static_cast<size_t>(rows) * (n + 1) * 6);
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column <= n; ++column)
            AddQuad(*corners, at(row, column), at(row + 1, column), at(row + 1, column + 1), at(row, column + 1));
}

void C2BoundingSphere::CopyFrom(const C2BoundingSphere& other)
{
    if (&other == this)
        return;
    CopyBaseFrom(other);
    m_fRadius = other.m_fRadius;
}

bool C2BoundingSphere::Serialize(C2Archive& archive)
{
    // The sphere has its own version limit for dropping the leading vector, separate from the one
    // the box and hull share.
    const bool legacy = archive.GetVersion() < kVersionSphereNoLeadingVector;
    if (archive.IsStoring())
    {
        if (legacy)
            WriteZeros(archive, 12);
        archive.WriteFloat(m_fRadius);
        SerializeTransform(archive);
        return true;
    }
    if (legacy)
        SkipBytes(archive, 12);
    archive.ReadFloat(m_fRadius);
    SerializeTransform(archive);
    MarkMeshStale();
    return !archive.HasOverrun();
}

void C2BoundingSphere::SetRadius(float radius)
{
    m_fRadius = radius;
    // Marking is cheap and the rebuild waits for the next use, so several changes in a row cost
    // one rebuild.
    MarkMeshStale();
}
