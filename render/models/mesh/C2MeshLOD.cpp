/*
 * Checks index and subset ranges, moves morph targets and stencil shadow volumes to and from an
 * archive, and blends morph offsets into a LOD's vertex buffer. Counts read from an archive are
 * held against the bytes that remain before memory is taken for them. A shadow volume is first
 * read into CPU memory and gets its device buffers only after its ranges and indices have passed.
 * Blending first restores the rest positions and then adds each weighted target, so results do not
 * build up from call to call.
 */
#include "render/models/mesh/C2MeshLOD.h"

#include "foundation/C2Archive.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/mesh/MeshBuffers.h"
#include "render/models/mesh/MeshRecordError.h"

#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr float kDeformMinimumWeight = 0.01f;

// Sixteen bytes of indices; the compiler's vector type keeps the running results in registers, where an
// array of lanes was spilled to the stack on every step.
typedef uint16_t LODIndexVec16 __attribute__((vector_size(16)));
typedef uint32_t LODIndexVec32 __attribute__((vector_size(16)));

// Every index is compared with the last allowed one and the results are or-ed together with no early exit, so
// that the loop runs at the speed of the reads: a compare and an or per vector. With kCopy the indices are also
// copied to out in the same pass, so the bytes are read once, not again from the copy.
template <class Index, class Vec, bool kCopy>
bool LODScanIndices(uint8_t* out, const uint8_t* data, uint64_t count, uint32_t limit)
{
    // True when the limit lies past what Index can hold, so every index passes. The cast below
    // then cuts the limit short: for 16 bits, 70000 - 1 becomes 4463, and the compares mean
    // nothing. That is why the final return lets anyLimit override them.
    const bool anyLimit = limit > 0 && uint64_t{limit} - 1 >= uint64_t{std::numeric_limits<Index>::max()};
    const auto last = static_cast<Index>(limit > 0 ? limit - 1 : 0);
    constexpr uint64_t kPerVec = sizeof(Vec) / sizeof(Index);
    // One round takes 64 bytes: 32 indices of 16 bits or 16 of 32 bits. Of 70 16-bit indices, two
    // rounds take 64 and the tail loop the other 6.
    constexpr uint64_t kStep = kPerVec * 4;
    // Adding a scalar to a zero vector puts it into every lane.
    const Vec lastVec = Vec{} + last;
    // Four separate results, so that the or of one vector need not wait for that of the vector
    // before it.
    Vec over0{}, over1{}, over2{}, over3{};
    uint64_t i = 0;
    for (; i + kStep <= count; i += kStep)
    {
        Vec v0, v1, v2, v3;
        const uint64_t at = i * sizeof(Index);
        // Copied with memcpy because data is a plain byte pointer that need not be aligned for a
        // vector.
        std::memcpy(&v0, data + at, sizeof(Vec));
        std::memcpy(&v1, data + at + sizeof(Vec), sizeof(Vec));
        std::memcpy(&v2, data + at + 2 * sizeof(Vec), sizeof(Vec));
        std::memcpy(&v3, data + at + 3 * sizeof(Vec), sizeof(Vec));
        // The copy does not depend on the compare, so out is filled completely even when the
        // answer is false.
        if constexpr (kCopy)
        {
            std::memcpy(out + at, &v0, sizeof(Vec));
            std::memcpy(out + at + sizeof(Vec), &v1, sizeof(Vec));
            std::memcpy(out + at + 2 * sizeof(Vec), &v2, sizeof(Vec));
            std::memcpy(out + at + 3 * sizeof(Vec), &v3, sizeof(Vec));
        }
        // A vector compare sets all bits of a lane where it holds and none elsewhere. With last =
        // 99, index 100 leaves 0xFFFF in its 16-bit lane, and the or keeps it to the end. The cast
        // turns the signed result back into Vec.
        over0 |= (Vec)(v0 > lastVec);
        over1 |= (Vec)(v1 > lastVec);
        over2 |= (Vec)(v2 > lastVec);
        over3 |= (Vec)(v3 > lastVec);
    }
    const Vec over = over0 | over1 | over2 | over3;
    // Folds the lanes into one scalar, to which the tail loop adds its own hits.
    Index any = 0;
    for (uint64_t k = 0; k < kPerVec; ++k)
        any |= over[k];
    for (; i < count; ++i)
    {
        Index index;
        std::memcpy(&index, data + i * sizeof(Index), sizeof(Index));
        if constexpr (kCopy)
            std::memcpy(out + i * sizeof(Index), &index, sizeof(Index));
        any |= static_cast<Index>(index > last ? 1 : 0);
    }
    // Tested before the limit, so that no indices at all pass even with a limit of 0.
    if (count == 0)
        return true;
    return limit > 0 && (anyLimit || any == 0);
}

// Answers from count and limit alone where it can, without touching the data. The copying variant
// has no such shortcut, since it must read every index anyway.
template <class Index, class Vec> bool LODIndicesBelow(const uint8_t* data, uint64_t count, uint32_t limit)
{
    if (count == 0)
        return true;
    if (limit == 0)
        return false;
    // A 16-bit index always lies below a limit past its range.
    if (uint64_t{limit} - 1 >= uint64_t{std::numeric_limits<Index>::max()})
        return true;
    return LODScanIndices<Index, Vec, false>(nullptr, data, count, limit);
}
} // namespace

bool SubsetRangesFit(const S2SubsetRange* ranges, uint32_t count, uint32_t triangleCount, uint32_t vertexCount)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const S2SubsetRange& r = ranges[i];
        // The sums are made in 64 bits. In 32 bits a FaceStart of 4294967295 plus a FaceCount of 2
        // would wrap to 1 and pass as a small range.
        if (uint64_t{r.FaceStart} + r.FaceCount > triangleCount || uint64_t{r.VertexStart} + r.VertexCount > vertexCount)
            return false;
    }
    return true;
}

// Any indexSize other than 2 is handled as 4, so the caller must have settled the size. The buffer
// at out needs count * indexSize bytes.
bool MeshCopyIndicesBelow(uint8_t* out, const uint8_t* data, uint64_t count, uint32_t indexSize, uint32_t limit)
{
    return indexSize == 2 ? LODScanIndices<uint16_t, LODIndexVec16, true>(out, data, count, limit)
                          : LODScanIndices<uint32_t, LODIndexVec32, true>(out, data, count, limit);
}

bool MeshIndicesBelow(const uint8_t* data, uint64_t count, uint32_t indexSize, uint32_t limit)
{
    return indexSize == 2 ? LODIndicesBelow<uint16_t, LODIndexVec16>(data, count, limit) : LODIndicesBelow<uint32_t, LODIndexVec32>(data, count, limit);
}

// ---- deform targets ----------------------------------------------------------------

C2LODDeformTarget::~C2LODDeformTarget()
{
    Clear();
}

void C2LODDeformTarget::Clear()
{
    delete[] m_pPositions;
    delete[] m_pNormals;
    m_pPositions = nullptr;
    m_pNormals = nullptr;
    m_nFirstVertex = 0;
    m_nVertexCount = 0;
}

// The trailing parentheses zero both arrays, so vertices that are never set hold no offset. A
// count of 0 or less leaves the target empty.
void C2LODDeformTarget::Allocate(int32_t count)
{
    Clear();
    if (count <= 0)
        return;
    m_pPositions = new D3DXVECTOR3[static_cast<size_t>(count)]();
    m_pNormals = new D3DXVECTOR3[static_cast<size_t>(count)]();
    m_nVertexCount = count;
}

bool C2LODDeformTarget::FitsIn(uint32_t vertexCount) const
{
    // The signs are tested first because the casts would hide them: a first vertex of -1 with 5
    // vertices would wrap to a sum of 4 and seem to fit.
    return m_nFirstVertex >= 0 && m_nVertexCount >= 0 &&
           static_cast<uint64_t>(m_nFirstVertex) + static_cast<uint64_t>(m_nVertexCount) <= vertexCount;
}

bool C2LODDeformTarget::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_nFirstVertex);
        archive.WriteInt32(m_nVertexCount);
        if (m_nVertexCount > 0)
        {
            archive.Write(m_pPositions, static_cast<uint32_t>(m_nVertexCount) * 12u);
            archive.Write(m_pNormals, static_cast<uint32_t>(m_nVertexCount) * 12u);
        }
        return true;
    }
    Clear();
    int32_t first = 0;
    int32_t count = 0;
    archive.ReadInt32(first);
    archive.ReadInt32(count);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "deform target", "truncated");
    // Each vertex takes 24 bytes, 12 for its position and 12 for its normal, so 100 vertices need
    // 2400. As this covers both arrays, the reads below need no test of their own.
    if (!archive.CanRead(count, 24))
        return FailMeshRecord(archive, "deform target", "vertex count exceeds the bytes that remain");
    Allocate(count);
    // Must follow Allocate, whose Clear sets it back to 0. A negative value is kept as read;
    // FitsIn is what refuses it.
    m_nFirstVertex = first;
    if (count > 0)
    {
        archive.Read(m_pPositions, static_cast<uint32_t>(count) * 12u);
        archive.Read(m_pNormals, static_cast<uint32_t>(count) * 12u);
    }
    return true;
}

// ---- stencil shadow volumes --------------------------------------------------------

void SStencilShadowVolume::Release()
{
    ReleaseMeshBuffer(m_pVertexBuffer);
    ReleaseMeshBuffer(m_pIndexBuffer);
    delete[] m_pSubsets;
    m_pSubsets = nullptr;
    m_nVertexType = 23;
    m_nVertexCount = 0;
    m_nTriangleCount = 0;
    m_nSubsetCount = 0;
}

bool SStencilShadowVolume::Serialize(C2Archive& archive)
{
    if (!archive.IsStoring())
    {
        // Load returns from many places with members half filled, so the release is done once
        // here.
        if (Load(archive))
            return true;
        Release();
        return false;
    }
    archive.WriteInt32(m_nVertexType);
    archive.WriteInt32(m_nVertexCount);
    archive.WriteInt32(m_nTriangleCount);
    if (archive.GetVersion() >= kVersionSubsets)
    {
        archive.WriteInt32(m_nSubsetCount);
        if (m_nSubsetCount > 0)
            archive.Write(m_pSubsets, m_nSubsetCount * 20u);
    }
    // Both buffers are stored alike, as a byte size and then the bytes; a missing buffer is stored
    // as size 0.
    for (CGFXBuffer* buffer : {static_cast<CGFXBuffer*>(m_pVertexBuffer), static_cast<CGFXBuffer*>(m_pIndexBuffer)})
    {
        const uint32_t size = buffer ? buffer->GetDesc().ByteWidth : 0;
        std::vector<uint8_t> bytes(size);
        // If the buffer cannot be read back, zeros of the same size go out, so the size field
        // stays true and what follows in the archive keeps its place.
        if (size > 0 && !ReadMeshBufferBytes(buffer, bytes.data(), size))
            bytes.assign(size, 0);
        archive.WriteInt32(size);
        archive.Write(bytes.data(), size);
    }
    return true;
}

bool SStencilShadowVolume::Load(C2Archive& archive)
{
    Release();
    archive.ReadInt32(m_nVertexType);
    archive.ReadInt32(m_nVertexCount);
    archive.ReadInt32(m_nTriangleCount);
    if (archive.GetVersion() >= kVersionSubsets)
    {
        int32_t subsets = 0;
        archive.ReadInt32(subsets);
        if (archive.HasOverrun())
            return FailMeshRecord(archive, "shadow volume", "truncated");
        if (!archive.CanRead(subsets, 20))
            return FailMeshRecord(archive, "shadow volume", "subset count exceeds the bytes that remain");
        m_nSubsetCount = static_cast<uint32_t>(subsets);
        if (subsets > 0)
        {
            m_pSubsets = new S2SubsetRange[m_nSubsetCount];
            archive.Read(m_pSubsets, m_nSubsetCount * 20u);
        }
    }
    if (m_nVertexType < 0 || m_nVertexType > 23)
        return FailMeshRecord(archive, "shadow volume", "vertex type outside 0-23");
    // Versions without subsets come here with a null pointer and a count of 0, which passes. The
    // vertex and triangle counts must already be read at this point.
    if (!SubsetRangesFit(m_pSubsets, m_nSubsetCount, m_nTriangleCount, m_nVertexCount))
        return FailMeshRecord(archive, "shadow volume", "a subset lies outside the volume");
    int32_t vertexBytes = 0;
    archive.ReadInt32(vertexBytes);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "shadow volume", "truncated");
    if (!archive.CanRead(vertexBytes, 1))
        return FailMeshRecord(archive, "shadow volume", "vertex bytes exceed the bytes that remain");
    // The stride is size / vertex count: a size without whole vertices would divide by zero or split a vertex.
    if (vertexBytes > 0 && (m_nVertexCount == 0 || static_cast<uint32_t>(vertexBytes) % m_nVertexCount != 0))
        return FailMeshRecord(archive, "shadow volume", "vertex bytes are no whole number of vertices");
    std::vector<uint8_t> vertices(static_cast<size_t>(vertexBytes));
    archive.Read(vertices.data(), static_cast<uint32_t>(vertexBytes));
    int32_t indexBytes = 0;
    archive.ReadInt32(indexBytes);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "shadow volume", "truncated");
    if (!archive.CanRead(indexBytes, 1))
        return FailMeshRecord(archive, "shadow volume", "index bytes exceed the bytes that remain");
    // Widened before the multiplication: 1431655766 triangles times 3 would wrap to 2 in 32 bits.
    const uint64_t indexCount = uint64_t{m_nTriangleCount} * 3;
    uint32_t indexSize = 0;
    if (indexBytes > 0)
    {
        // The zero test comes first because the remainder would otherwise divide by zero.
        if (indexCount == 0 || static_cast<uint64_t>(indexBytes) % indexCount != 0)
            return FailMeshRecord(archive, "shadow volume", "index bytes are no whole number of triangles");
        // The record holds no index size, so it is derived: 100 triangles have 300 indices, so 600
        // bytes give 2 and 1200 give 4, while 300 bytes give 1 and are refused.
        indexSize = static_cast<uint32_t>(static_cast<uint64_t>(indexBytes) / indexCount);
        if (indexSize != 2 && indexSize != 4)
            return FailMeshRecord(archive, "shadow volume", "index size is neither 2 nor 4 bytes");
    }
    std::vector<uint8_t> indices(static_cast<size_t>(indexBytes));
    archive.Read(indices.data(), static_cast<uint32_t>(indexBytes));
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "shadow volume", "truncated");
    // Runs after the overrun test, so it judges only bytes that were really read. Without index
    // bytes indexSize is still 0, and the check is skipped.
    if (indexBytes > 0 && !MeshIndicesBelow(indices.data(), indexCount, indexSize, m_nVertexCount))
        return FailMeshRecord(archive, "shadow volume", "an index lies past the vertices");
    // Device buffers are created last, so a record refused above has cost only CPU memory.
    if (vertexBytes > 0)
        m_pVertexBuffer = CreateMeshVertexBuffer(vertices.data(), static_cast<uint32_t>(vertexBytes),
                                                 static_cast<uint32_t>(vertexBytes) / m_nVertexCount);
    if (indexBytes > 0)
        m_pIndexBuffer = CreateMeshIndexBuffer(indices.data(), static_cast<uint32_t>(indexBytes), indexSize == 4);
    return true;
}

// ---- levels of detail -----------------------------------------------------------

C2MeshLOD::C2MeshLOD(const C2MeshLOD& other)
{
    *this = other;
}

C2MeshLOD& C2MeshLOD::operator=(const C2MeshLOD& other)
{
    // Release below would free the very ranges that are to be copied if both sides were the same
    // object.
    if (this == &other)
        return *this;
    Release();
    m_nVertexCount = other.m_nVertexCount;
    m_nTriangleCount = other.m_nTriangleCount;
    m_nSubsetCount = other.m_nSubsetCount;
    if (other.m_pSubsets && other.m_nSubsetCount > 0)
    {
        m_pSubsets = new S2SubsetRange[m_nSubsetCount];
        std::memcpy(m_pSubsets, other.m_pSubsets, m_nSubsetCount * sizeof(S2SubsetRange));
    }
    return *this;
}

// The LOD owns all it points to. The pointers are nulled as well because the object lives on when
// operator= calls this.
void C2MeshLOD::Release()
{
    delete[] m_pVertexData;
    delete[] m_pIndexData;
    m_pVertexData = nullptr;
    m_pIndexData = nullptr;
    m_nVertexDataStride = 0;
    ReleaseMeshBuffer(m_pVertexBuffer);
    ReleaseMeshBuffer(m_pIndexBuffer);
    m_nVertexCount = 0;
    m_nTriangleCount = 0;
    m_nSubsetCount = 0;
    delete[] m_pSubsets;
    m_pSubsets = nullptr;
    delete m_pBaseTarget;
    m_pBaseTarget = nullptr;
    m_aDeformTargets.DeleteAll();
    delete m_pStencilShadowVolume;
    m_pStencilShadowVolume = nullptr;
}

void C2MeshLOD::ApplyDeformTargets(const A2Map<int, float>& weights, int32_t stride)
{
    // Without the base target there is nothing to restore, and offsets would pile up on those of
    // the last call. A stride below 12 has no room for the three floats of a position.
    if (!m_pBaseTarget || !m_pVertexBuffer || stride < 12)
        return;
    const auto step = static_cast<uint64_t>(stride);
    // Ranges were checked against the vertex count at load; the buffer must hold every vertex in this stride.
    if (m_pVertexBuffer->GetDesc().ByteWidth < m_nVertexCount * step || !m_pBaseTarget->FitsIn(m_nVertexCount))
        return;
    void* locked = nullptr;
    // A negative result means the lock failed; leaving here skips Unlock, as nothing is locked.
    if (m_pVertexBuffer->Lock(&locked, 0) < 0 || !locked)
        return;
    auto* bytes = static_cast<uint8_t*>(locked);
    const int32_t base = m_pBaseTarget->m_nFirstVertex;
    // Only the first 12 bytes of each vertex, its position, are written; the rest of the stride
    // stays as it is.
    for (int32_t i = 0; i < m_pBaseTarget->m_nVertexCount; ++i)
        std::memcpy(bytes + static_cast<uint64_t>(base + i) * step, &m_pBaseTarget->m_pPositions[i], 12);
    // Each target adds to the position the one before it left. A rest x of 1 with offset 2 at
    // weight 0.5 and offset 4 at weight 0.25 ends at 1 + 1 + 1 = 3.
    for (const auto& [index, weight] : weights)
    {
        // The negated comparison also skips a NaN weight, which would otherwise spread into every
        // position of the target.
        if (index < 0 || index >= m_aDeformTargets.GetCount() || !(weight >= kDeformMinimumWeight))
            continue;
        const C2LODDeformTarget* target = m_aDeformTargets[index];
        // A target that does not fit is passed over by itself, and the others still apply.
        if (!target->FitsIn(m_nVertexCount))
            continue;
        for (int32_t i = 0; i < target->m_nVertexCount; ++i)
        {
            uint8_t* vertex = bytes + static_cast<uint64_t>(target->m_nFirstVertex + i) * step;
            D3DXVECTOR3 position;
            // Goes through a local copy because the stride need not leave the vertex aligned for
            // floats.
            std::memcpy(&position, vertex, 12);
            position.x += weight * target->m_pPositions[i].x;
            position.y += weight * target->m_pPositions[i].y;
            position.z += weight * target->m_pPositions[i].z;
            std::memcpy(vertex, &position, 12);
        }
    }
    m_pVertexBuffer->Unlock();
}
