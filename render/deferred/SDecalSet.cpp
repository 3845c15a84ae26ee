/*
 * Stores and loads decal sets and blends them into the G-buffer. A set is read back in the order
 * in which it was written: type, texture paths, five floats, then vertex and index bytes, from
 * which its buffers are rebuilt. Sizes and counts are checked against what the archive still holds
 * before memory is reserved for them. The array owns its sets, and loading deletes the old ones
 * first. RenderTerrainDecals sets the common states once, then draws the sets in array order,
 * passing over those that lack a buffer.
 */
#include "render/deferred/SDecalSet.h"

#include "foundation/C2Archive.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/mesh/MaterialKinds.h"
#include "render/models/mesh/MeshBuffers.h"

#include <vector>

namespace
{
// The fewest bytes of a block: the type, two empty strings, five floats and two sizes.
constexpr uint64_t kDecalSetMinSize = 4 + 5 + 5 + 20 + 8;

void LoadDecalTexture(const C2String& path, CGFXTexture2D*& texture)
{
    // Cleared first, so that an empty path or a missing loader leaves null and not the texture of
    // an earlier load.
    texture = nullptr;
    if (path.GetLength() == 0)
        return;
    if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
        loader->LoadTexture2D(path, &texture, true);
}

void StoreDecalBuffer(C2Archive& archive, CGFXBuffer* buffer)
{
    const uint32_t bytes = buffer ? buffer->GetDesc().ByteWidth : 0;
    std::vector<uint8_t> data(bytes);
    // If the buffer cannot be read back, zeros of the same length are written. The size and the
    // data still agree, and whatever follows in the archive stays readable.
    if (bytes && !ReadMeshBufferBytes(buffer, data.data(), bytes))
        data.assign(bytes, 0);
    archive.WriteInt32(static_cast<int32_t>(bytes));
    if (bytes)
        archive.Write(data.data(), bytes);
}

// Reads a size and its bytes; false when the size is negative or more than remains.
bool ReadDecalBytes(C2Archive& archive, std::vector<uint8_t>& data)
{
    int32_t bytes = 0;
    archive.ReadInt32(bytes);
    // The check comes before the resize: a damaged size of 2,000,000,000 in a short archive fails
    // here instead of reserving that much memory.
    if (archive.HasOverrun() || !archive.CanRead(bytes, 1))
    {
        archive.SetOverrun();
        return false;
    }
    data.resize(static_cast<size_t>(bytes));
    if (bytes > 0)
        archive.Read(data.data(), static_cast<uint32_t>(bytes));
    return !archive.HasOverrun();
}
} // namespace

SDecalSet::~SDecalSet()
{
    ReleaseBuffers();
}

// Both the destructor and a load call this; the pointers are nulled so that a repeated call
// deletes nothing twice.
void SDecalSet::ReleaseBuffers()
{
    delete VertexBuffer;
    VertexBuffer = nullptr;
    delete IndexBuffer;
    IndexBuffer = nullptr;
}

bool SDecalSet::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(MaterialType);
        archive.SerializeString(DiffuseTexturePath);
        archive.SerializeString(NormalTexturePath);
        // The order is part of the stored format and must match the list in the loading branch
        // below.
        for (float value : {NormalAmount, ZAlpha, DiffuseAlpha, NormalAlpha, AmbientAlpha})
            archive.WriteFloat(value);
        StoreDecalBuffer(archive, VertexBuffer);
        StoreDecalBuffer(archive, IndexBuffer);
        return true;
    }
    archive.ReadInt32(MaterialType);
    archive.SerializeString(DiffuseTexturePath);
    archive.SerializeString(NormalTexturePath);
    LoadDecalTexture(DiffuseTexturePath, DiffuseTexture);
    LoadDecalTexture(NormalTexturePath, NormalTexture);
    for (float* value : {&NormalAmount, &ZAlpha, &DiffuseAlpha, &NormalAlpha, &AmbientAlpha})
        archive.ReadFloat(*value);
    // The old buffers go before the new sizes are read, so a failed load cannot leave stale ones
    // behind. If only the index bytes fail, the new vertex buffer stays with the set and is
    // deleted with it.
    ReleaseBuffers();
    std::vector<uint8_t> data;
    if (!ReadDecalBytes(archive, data))
        return false;
    // A stored size of 0 leaves the pointer null, and RenderTerrainDecals skips such a set.
    if (!data.empty())
        VertexBuffer = CreateMeshVertexBuffer(data.data(), static_cast<uint32_t>(data.size()), kVertexSize);
    if (!ReadDecalBytes(archive, data))
        return false;
    if (!data.empty())
        IndexBuffer = CreateMeshIndexBuffer(data.data(), static_cast<uint32_t>(data.size()), false);
    return true;
}

bool SerializeDecalSets(C2Archive& archive, A2Array<SDecalSet*>& sets)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(sets.GetCount());
        for (SDecalSet* set : sets)
            set->Serialize(archive);
        return true;
    }
    sets.DeleteAll();
    int32_t count = 0;
    archive.ReadInt32(count);
    // The smallest block is 4 + 5 + 5 + 20 + 8 = 42 bytes, so a count of 100 needs at least 4,200
    // bytes left. A count that cannot fit fails before any set is made.
    if (archive.HasOverrun() || !archive.CanRead(count, kDecalSetMinSize))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        auto* set = new SDecalSet();
        if (!set->Serialize(archive))
        {
            // This set is not in the array yet, so nothing else would delete it. The sets read
            // before it stay in the array although the call returns false.
            delete set;
            return false;
        }
        sets.Add(set);
    }
    return true;
}

// ---- the decal pass ----

namespace
{
// The decal material ("Decal Diffuse") and where the pass finds its technique.
constexpr int32_t kDecalMaterialKind = 9;
constexpr int32_t kDecalShaderGroup = 8;
constexpr int32_t kDecalPass = 8;
// Red, green and blue: the decal leaves the G-buffer's alpha channels alone.
constexpr uint32_t kDecalColorWrite = 7;
constexpr uint32_t kDecalColorWriteAll = 15;

CShaderParamHandle g_decalWorld("g_matWorld");
CShaderParamHandle g_decalLocal("g_matLocal");
CShaderParamHandle g_decalSlot0("g_tSlot0");
CShaderParamHandle g_decalSlot1("g_tSlot1");
CShaderParamHandle g_decalLightMap("g_tLightMap");
CShaderParamHandle g_decalLightMapTransform("g_vLightMapTransform");
CShaderParamHandle g_decalLightMapMul("g_vLightMapMul");
CShaderParamHandle g_decalLightMapAdd("g_vLightMapAdd");
CShaderParamHandle g_decalAmounts("g_fMaterialAmounts");
CShaderParamHandle g_decalPowers("g_fMaterialPowers");

// Direct3D 9 keeps a separate write mask for each of its four render targets; one left out here
// would keep its old mask.
void SetDecalColorWrite(platform::D3D9Device* d3d, uint32_t mask)
{
    for (platform::D3DRENDERSTATETYPE state : {platform::D3DRS_COLORWRITEENABLE, platform::D3DRS_COLORWRITEENABLE1,
                                              platform::D3DRS_COLORWRITEENABLE2, platform::D3DRS_COLORWRITEENABLE3})
        d3d->SetRenderState(state, mask);
}
} // namespace

void RenderTerrainDecals(const A2Array<SDecalSet*>& sets)
{
    // Both early returns come before the first state change, so a call in another stage leaves the
    // device as it was.
    if (RenderShared().nRenderStage != RENDER_STAGE_DEFERRED)
        return;
    CDevice* device = GetDevice();
    if (!device)
        return;
    platform::D3D9Device* d3d = device->GetD3D();
    using namespace platform;
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    // Decals are tested against the scene's depth but write none, so where two sets overlap the
    // later one in the array blends over the earlier.
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d3d->SetRenderState(D3DRS_STENCILENABLE, 0);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Ordinary alpha blending: a source alpha of 0.25 gives a quarter of the decal and three
    // quarters of what the target held.
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetAlphaTest(false);
    device->SetAlphaRef(0);
    d3d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 0);
    SetDecalColorWrite(d3d, kDecalColorWrite);
    d3d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d3d->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, 0);
    d3d->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    d3d->SetRenderState(D3DRS_DEPTHBIAS, 0);
    d3d->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
    device->OnStateChanged();
    // A set has no placement of its own, so its vertices must already be in world space.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CDevice::SetMatrix(g_decalWorld, identity);
    CDevice::SetMatrix(g_decalLocal, identity);
    // Whatever a set's stored type, the pass draws with the decal material's technique.
    const auto technique = static_cast<uint32_t>(GetMaterialKind(kDecalMaterialKind).GetTechnique(RENDER_STAGE_DEFERRED));
    C2TextureLoader* loader = C2TextureLoader::PeekInstance();
    for (SDecalSet* set : sets)
    {
        if (!set || !set->VertexBuffer || !set->IndexBuffer)
            continue;
        CDevice::SetTexture(g_decalSlot0, set->DiffuseTexture);
        CDevice::SetTexture(g_decalSlot1, set->NormalTexture);
        // A set carries no light map, so each one drawn gets the white texture, or null without a
        // loader, and the same constants.
        CDevice::SetTexture(g_decalLightMap, loader ? loader->GetWhiteTexture() : nullptr);
        CDevice::SetVector4(g_decalLightMapTransform, D3DXVECTOR4(0.0f, 0.0f, 0.5f, 0.5f));
        CDevice::SetVector4(g_decalLightMapMul, D3DXVECTOR4(0.0f, 0.0f, 0.0f, 1.0f));
        CDevice::SetVector4(g_decalLightMapAdd, D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f));
        // Slots the decal does not fill are sent as 0, so no value from an earlier material stays
        // in them. The alphas are spread over slots 10 and 11 of both arrays.
        float amounts[12] = {};
        amounts[1] = set->NormalAmount;
        amounts[10] = set->ZAlpha;
        amounts[11] = set->DiffuseAlpha;
        float powers[12] = {};
        powers[10] = set->NormalAlpha;
        powers[11] = set->AmbientAlpha;
        CDevice::SetFloatArray(g_decalAmounts, amounts, 12);
        CDevice::SetFloatArray(g_decalPowers, powers, 12);
        CGFXVertexBuffer* stream = set->VertexBuffer;
        const uint32_t stride = SDecalSet::kVertexSize;
        const uint32_t offset = 0;
        device->SetStreamSources(0, 1, &stream, &stride, &offset);
        device->SetIndexBuffer(set->IndexBuffer, D3DFMT_INDEX16);
        device->ResetInstancing();
        device->SetPrimitiveType(D3DPT_TRIANGLELIST);
        // The group's techniques are not loaded: the pass fails and nothing is drawn, as the renderer always did.
        if (device->ApplyShaderPass(kDecalShaderGroup, technique, kDecalPass, true) < 0)
            continue;
        // The set stores no counts, so they come from the buffer sizes: 12 bytes of 16-bit indices
        // are 6 indices, or two triangles.
        const uint32_t indices = set->IndexBuffer->GetDesc().ByteWidth / SDecalSet::kIndexSize;
        const uint32_t vertices = set->VertexBuffer->GetDesc().ByteWidth / SDecalSet::kVertexSize;
        device->CommitAndDrawIndexed(indices, 0, 0, 0, vertices, true);
    }
    // Only the colour masks are put back. Blending stays on and depth writes stay off, so a later
    // pass that needs them otherwise must set them itself.
    SetDecalColorWrite(d3d, kDecalColorWriteAll);
}
