/*
 * Loads, stores and draws position-only triangle meshes whose geometry lives in GPU buffers. A
 * drawing run calls BeginDraw once for the states and the pass, then BindBuffers and Draw for each
 * mesh. Meshes already moved to world space share an identity transform, and a file-wide flag
 * remembers whether it is the one last uploaded. The wireframe draw sets its own states and takes
 * its transforms from an instance list.
 */
#include "render/models/mesh/SOcclusionMesh.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/models/C2ModelLODBuffer.h"
#include "render/models/mesh/C2MeshLOD.h"
#include "render/models/mesh/MeshBuffers.h"
#include "render/models/mesh/MeshRecordError.h"

#include <algorithm>
#include <vector>

namespace
{
// Three floats per vertex, matching the VITX_P3 layout the draws ask for.
constexpr uint32_t kOcclusionStride = 12;
constexpr int32_t kOcclusionShaderSet = 1;

// The transform the occlusion draws share, and whether the identity is the last one they uploaded.
D3DXMATRIX& OcclusionIdentity()
{
    static D3DXMATRIX identity = [] {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        return m;
    }();
    return identity;
}
// Each upload of another matrix in this file must set this to false, or the next pre-transformed
// mesh would be drawn with that matrix.
bool g_bOcclusionIdentityCurrent = false;
} // namespace

// Can be called repeatedly, since the pointers become null. Load also uses it to return to the
// defaults.
void SOcclusionMesh::Release()
{
    ReleaseMeshBuffer(m_pVertexBuffer);
    ReleaseMeshBuffer(m_pIndexBuffer);
    m_nTriangleCount = 0;
    m_nVertexCount = 0;
    m_bOccluder = false;
    m_bOccludee = false;
    m_bPreTransformed = false;
}

bool SOcclusionMesh::Serialize(C2Archive& archive)
{
    if (!archive.IsStoring())
    {
        if (Load(archive))
            return true;
        Release();
        return false;
    }
    archive.WriteInt32(m_nTriangleCount);
    archive.WriteInt32(m_nVertexCount);
    // 100 vertices take 1200 bytes, and 50 triangles take 300: three 2-byte indices each.
    const uint32_t vertexBytes = m_nVertexCount * kOcclusionStride;
    const uint32_t indexBytes = m_nTriangleCount * 6;
    std::vector<uint8_t> bytes(vertexBytes);
    // The counts are already written, so a buffer that cannot be read is stored as zeros of the
    // same length. Skipping it would shift everything a reader expects afterwards.
    if (vertexBytes > 0 && !ReadMeshBufferBytes(m_pVertexBuffer, bytes.data(), vertexBytes))
        bytes.assign(vertexBytes, 0);
    archive.Write(bytes.data(), vertexBytes);
    bytes.assign(indexBytes, 0);
    if (indexBytes > 0 && !ReadMeshBufferBytes(m_pIndexBuffer, bytes.data(), indexBytes))
        bytes.assign(indexBytes, 0);
    archive.Write(bytes.data(), indexBytes);
    if (archive.GetVersion() >= kVersionFlags)
    {
        archive.WriteBool(m_bOccluder);
        archive.WriteBool(m_bOccludee);
    }
    return true;
}

// Reads and checks the whole record in memory before any GPU buffer is made. Below version 546
// both occlusion flags stay false from Release.
bool SOcclusionMesh::Load(C2Archive& archive)
{
    Release();
    uint32_t triangles = 0;
    uint32_t vertices = 0;
    archive.ReadInt32(triangles);
    archive.ReadInt32(vertices);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "occlusion mesh", "truncated");
    // The vertex test comes first so that the unsigned subtraction cannot wrap, and the products
    // are 64-bit so that large counts do not overflow. With 100 vertices, 50 triangles and 1400
    // bytes left, 1400 - 1200 = 200 is less than 300, so the record fails.
    if (!archive.CanRead(vertices, kOcclusionStride) ||
        archive.GetRemaining() - uint64_t{vertices} * kOcclusionStride < uint64_t{triangles} * 6)
        return FailMeshRecord(archive, "occlusion mesh", "sizes exceed the bytes that remain");
    std::vector<uint8_t> positions(size_t{vertices} * kOcclusionStride);
    std::vector<uint8_t> indices(size_t{triangles} * 6);
    archive.Read(positions.data(), static_cast<uint32_t>(positions.size()));
    archive.Read(indices.data(), static_cast<uint32_t>(indices.size()));
    if (archive.GetVersion() >= kVersionFlags)
    {
        archive.ReadBool(m_bOccluder);
        archive.ReadBool(m_bOccludee);
    }
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "occlusion mesh", "truncated");
    // Three 2-byte indices per triangle are checked; with 100 vertices the highest one accepted is
    // 99.
    if (!MeshIndicesBelow(indices.data(), uint64_t{triangles} * 3, 2, vertices))
        return FailMeshRecord(archive, "occlusion mesh", "an index lies past the vertices");
    m_nTriangleCount = triangles;
    m_nVertexCount = vertices;
    // Creation can give null, for an empty mesh or without a device, and the load still succeeds.
    // The draws then skip the mesh through HasBuffers.
    m_pVertexBuffer = CreateMeshVertexBuffer(positions.data(), static_cast<uint32_t>(positions.size()), kOcclusionStride);
    m_pIndexBuffer = CreateMeshIndexBuffer(indices.data(), static_cast<uint32_t>(indices.size()), false);
    return true;
}

// Overwrites the positions in the vertex buffer, so a second call would apply its matrix on top of
// the first.
void SOcclusionMesh::TransformToWorld(const D3DXMATRIX& matrix)
{
    if (!HasBuffers())
        return;
    void* locked = nullptr;
    if (m_pVertexBuffer->Lock(&locked, 0) < 0 || !locked)
        return;
    auto* positions = static_cast<D3DXVECTOR3*>(locked);
    // The count comes from the buffer's own size, which keeps the in-place transform within the
    // locked memory.
    const uint32_t count = m_pVertexBuffer->GetDesc().ByteWidth / kOcclusionStride;
    D3DXVec3TransformCoordArray(positions, kOcclusionStride, positions, kOcclusionStride, &matrix, count);
    m_pVertexBuffer->Unlock();
    // Set only after the positions have changed; from here on Draw ignores the world matrix it is
    // given.
    m_bPreTransformed = true;
}

bool SOcclusionMesh::BeginDraw()
{
    D3DXMatrixIdentity(&OcclusionIdentity());
    CDevice* device = GetDevice();
    if (!device)
        return false;
    device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    platform::D3D9Device* d3d = device->GetD3D();
    // Without culling, triangles count from both sides, whatever their winding.
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    d3d->SetRenderState(platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID);
    // The render states above went straight to the D3D device, so the device front is told about
    // the change.
    device->OnStateChanged();
    static const uint32_t curve = HashName(u"CURVE");
    return device->ApplyShaderPass(kOcclusionShaderSet, curve, VITX_P3, true) == platform::D3D_OK;
}

void SOcclusionMesh::BindBuffers()
{
    CDevice* device = GetDevice();
    if (!device || !HasBuffers())
        return;
    const uint32_t stride = kOcclusionStride;
    const uint32_t offset = 0;
    device->SetStreamSources(0, 1, &m_pVertexBuffer, &stride, &offset);
    device->SetIndexBuffer(m_pIndexBuffer, platform::D3DFMT_INDEX16);
}

// Draws whatever buffers are bound, so BindBuffers must have run for this same mesh; only the
// counts are taken from here.
void SOcclusionMesh::Draw(const D3DXMATRIX& world)
{
    CDevice* device = GetDevice();
    if (!device || !HasBuffers())
        return;
    static CShaderParamHandle transform("g_matTransform");
    bool uploaded = false;
    if (m_bPreTransformed)
    {
        // Three pre-transformed meshes in a row upload the identity once. A mesh with its own
        // world matrix clears the flag, so the next pre-transformed one uploads it again.
        if (!g_bOcclusionIdentityCurrent)
        {
            CDevice::SetMatrix(transform, OcclusionIdentity());
            g_bOcclusionIdentityCurrent = true;
            uploaded = true;
        }
    }
    else
    {
        CDevice::SetMatrix(transform, world);
        g_bOcclusionIdentityCurrent = false;
        uploaded = true;
    }
    // The last argument says whether this call uploaded a transform.
    device->CommitAndDrawIndexed(m_nTriangleCount * 3, 0, 0, 0, m_nVertexCount, uploaded);
}

void SOcclusionMesh::DrawWireframe(C2ModelLODBuffer* buffer, int32_t, int32_t first, bool force)
{
    CDevice* device = GetDevice();
    if (!device || !buffer || !HasBuffers())
        return;
    const S2RenderCoreShared& shared = RenderShared();
    // The shadow stage uses the list of the current cascade; other stages use the one at index
    // kCascadeCount.
    const int32_t cascade =
        shared.nRenderStage == RENDER_STAGE_SHADOW ? shared.nShadowCascade : C2ModelLODBuffer::kCascadeCount;
    // The records are read on the CPU: a list kept only in a vertex buffer is not drawn.
    const S2InstanceRecord* records = buffer->GetListSystemRecords(cascade);
    const int32_t count = buffer->GetListCount(cascade);
    // Unless forced, a buffer without animation shots draws nothing.
    if (!records || count <= 0 || (!force && buffer->m_aAnimShots.IsEmpty()))
        return;
    BindBuffers();
    device->ResetInstancing();
    device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    platform::D3D9Device* d3d = device->GetD3D();
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    d3d->SetRenderState(platform::D3DRS_FILLMODE, platform::D3DFILL_WIREFRAME);
    static CShaderParamHandle transform("g_matTransform");
    static const uint32_t curve = HashName(u"CURVE");
    // A negative first starts at record 0, and one at or past the count draws nothing: with 5
    // records, -2 draws all five and 3 draws the last two.
    for (int32_t r = std::max(first, 0); r < count; ++r)
    {
        D3DXMATRIX world = records[r];
        // The fourth column is replaced by 0, 0, 0, 1, so the matrix is affine whatever the record
        // holds there.
        world._14 = 0.0f;
        world._24 = 0.0f;
        world._34 = 0.0f;
        world._44 = 1.0f;
        CDevice::SetMatrix(transform, world);
        // The shared transform now holds an instance's matrix, so a later pre-transformed Draw has
        // to upload the identity again.
        g_bOcclusionIdentityCurrent = false;
        device->ApplyShaderPass(kOcclusionShaderSet, curve, VITX_P3, true);
        device->CommitAndDrawIndexed(m_nTriangleCount * 3, 0, 0, 0, m_nVertexCount, false);
    }
}
