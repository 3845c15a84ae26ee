/*
 * Draws the instances of a model as textured cards, either one diagonal quad or a cross of two
 * double-sided planes. Side records, grouped by animation type, hold the texture rectangles and
 * one instance buffer per highlight index. SetAligned picks the card shape and rebuilds geometry
 * and textures for it, so the records have to be there first for their names to be resolved.
 * Instance records gather in CPU arrays that Grow enlarges; UploadInstances copies them to the GPU
 * buffers, and this has to happen before Render, which issues instanced draws per record and
 * highlight.
 */
#include "render/models/draw/C2BillboardRenderer.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "platform/DebugOutput.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/S2PackedTexture.h"
#include "render/device/resources/VertexTypes.h"
#include "render/models/C2Model.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/animation/S2AnimationEntry.h"
#include "render/models/mesh/C2MeshGroup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace
{
// Looked up once by name; the device resets the slots when it loads its shaders again.
struct SBillboardParams
{
    CShaderParamHandle alphaRef{CDevice::kAlphaRefParam};
    CShaderParamHandle slot0{"g_tSlot0"};
    CShaderParamHandle slot1{"g_tSlot1"};
    CShaderParamHandle diffuseRect{"g_vBBTexCoordDiffuse"};
    CShaderParamHandle normalRect{"g_vBBTexCoordNormal"};
};

SBillboardParams& BillboardParams()
{
    // Built on the first call, so the handles aren't created during static initialisation.
    static SBillboardParams params;
    return params;
}

uint32_t BillboardTechnique(C2BillboardRenderer::EPass pass, bool aligned)
{
    // Rows follow the numeric values of EPass and columns the alignment, so a reordered enum needs
    // a reordered table. The names are hashed once, on the first call.
    static const uint32_t keys[4][2] = {
        {HashNameA("BB_NonAligned"), HashNameA("BB_Aligned")},
        {HashNameA("BB_NonAligned_Shadow"), HashNameA("BB_Aligned_Shadow")},
        {HashNameA("BB_NonAligned_Reflection"), HashNameA("BB_Aligned_Reflection")},
        {HashNameA("BB_NonAligned_Flat"), HashNameA("BB_Aligned_Flat")},
    };
    // A pass outside the range falls back to row 0 instead of indexing past the table.
    const int32_t row = pass >= C2BillboardRenderer::PASS_DEFAULT && pass <= C2BillboardRenderer::PASS_FLAT ? pass : 0;
    return keys[row][aligned ? 1 : 0];
}

void BillboardState(CDevice& device, platform::D3DRENDERSTATETYPE state, uint32_t value)
{
    device.GetD3D()->SetRenderState(state, value);
}

// Appends one card vertex: three floats of position at byte 0 and the texture coordinates as two
// 16-bit floats at byte 16. The layout has to agree with the declaration the techniques use.
void PutBillboardVertex(std::vector<uint8_t>& out, float x, float y, float z, float u, float v)
{
    // Bytes 12 to 15 are reserved; they are written 0 rather than left as the allocator left them.
    uint8_t vertex[C2BillboardRenderer::kVertexBytes] = {};
    const float position[3] = {x, y, z};
    std::memcpy(vertex, position, 12);
    const float uv[2] = {u, v};
    uint16_t half[2];
    D3DXFloat32To16Array(half, uv, 2);
    std::memcpy(vertex + 16, half, 4);
    out.insert(out.end(), vertex, vertex + sizeof(vertex));
}

std::string BillboardArchiveName(const C2Archive& archive)
{
    std::string name;
    // Units beyond ASCII become a question mark, as the name is only used in debug messages.
    for (char16_t unit : archive.GetFileName())
        name.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    return name.empty() ? std::string("(memory)") : name;
}
} // namespace

// ---- instance lists ----

S2BillboardInstanceBuffer& S2BillboardInstanceBuffer::operator=(const S2BillboardInstanceBuffer& other)
{
    // Assigning doesn't copy the other's records: this buffer just gives up its own and ends
    // empty, so no allocation ever gets two owners. Self-assignment must leave the records alone,
    // hence the check.
    if (this != &other)
        Release();
    return *this;
}

// Takes over both allocations and leaves the source empty, so the two never free the same memory.
S2BillboardInstanceBuffer::S2BillboardInstanceBuffer(S2BillboardInstanceBuffer&& other) noexcept
    : m_pRecords(std::exchange(other.m_pRecords, nullptr)), m_nCapacity(std::exchange(other.m_nCapacity, 0)),
      m_nCount(std::exchange(other.m_nCount, 0)), m_pVertexBuffer(std::exchange(other.m_pVertexBuffer, nullptr))
{
}

S2BillboardInstanceBuffer& S2BillboardInstanceBuffer::operator=(S2BillboardInstanceBuffer&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_pRecords = std::exchange(other.m_pRecords, nullptr);
        m_nCapacity = std::exchange(other.m_nCapacity, 0);
        m_nCount = std::exchange(other.m_nCount, 0);
        m_pVertexBuffer = std::exchange(other.m_pVertexBuffer, nullptr);
    }
    return *this;
}

void S2BillboardInstanceBuffer::Grow()
{
    // Grows by a third with a floor of 100: capacity 0 becomes 100, then 133, then 177. The sum is
    // done in 64 bits so that it can't overflow before the size check.
    const int64_t wanted = std::max<int64_t>(100, int64_t{m_nCapacity} + m_nCapacity / 3);
    // The GPU buffer's size is a 32-bit byte count: a list that would pass it cannot be made.
    if (wanted * kRecordBytes > UINT32_MAX)
        throw std::bad_alloc();
    const auto grown = static_cast<int32_t>(wanted);
    // Allocated before anything is changed, so a throw here or above leaves the old list intact.
    // This memory has to be given back with std::free.
    auto* records = static_cast<uint8_t*>(std::aligned_alloc(16, static_cast<size_t>(grown) * kRecordBytes));
    if (!records)
        throw std::bad_alloc();
    // Copies the whole old capacity rather than m_nCount, so records already written beyond the
    // count survive as well.
    if (m_pRecords)
        std::memcpy(records, m_pRecords, static_cast<size_t>(m_nCapacity) * kRecordBytes);
    std::free(m_pRecords);
    m_pRecords = records;
    m_nCapacity = grown;
    // The GPU buffer has a fixed size and is replaced too. The new one has no contents until the
    // next Upload.
    delete m_pVertexBuffer;
    m_pVertexBuffer = nullptr;
    CDevice* device = GetDevice();
    // Without a device the CPU list has still grown; Upload and Render both pass over a list that
    // has no GPU buffer.
    if (!device)
        return;
    SGFXBufferDesc desc;
    desc.ByteWidth = static_cast<uint32_t>(grown) * kRecordBytes;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    // Dynamic, because Upload locks and rewrites it.
    desc.AccessKind = GFXACCESS_DYNAMIC;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, nullptr, platform::D3DFMT_VERTEXDATA, kRecordBytes, &buffer) == platform::D3D_OK)
        m_pVertexBuffer = static_cast<CGFXVertexBuffer*>(buffer);
    else
        delete buffer;
}

// Copies the used part of the CPU array to the GPU buffer. A failed lock is passed over silently
// and the GPU buffer isn't written.
void S2BillboardInstanceBuffer::Upload()
{
    if (m_nCount <= 0 || !m_pVertexBuffer || !m_pRecords)
        return;
    // A count set past the capacity never reads past the array.
    const uint32_t bytes = static_cast<uint32_t>(std::min(m_nCount, m_nCapacity)) * kRecordBytes;
    void* data = nullptr;
    if (m_pVertexBuffer->Lock(&data, bytes) != platform::D3D_OK || !data)
        return;
    std::memcpy(data, m_pRecords, bytes);
    m_pVertexBuffer->Unlock();
}

// Frees both copies and returns to the empty state; calling it again does nothing, as both
// pointers are then null.
void S2BillboardInstanceBuffer::Release()
{
    std::free(m_pRecords);
    m_pRecords = nullptr;
    m_nCapacity = 0;
    m_nCount = 0;
    delete m_pVertexBuffer;
    m_pVertexBuffer = nullptr;
}

// ---- side records ----

bool S2BillboardSideCoords::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        // Each side's images are written as rectangle, then name, the order the load below
        // expects. Instance buffers aren't stored.
        for (int32_t s = 0; s < kSides; ++s)
            for (int32_t i = 0; i < kImages; ++i)
            {
                archive.WriteVector4(m_avRects[s][i]);
                archive.WriteString(m_asNames[s][i]);
            }
        return true;
    }
    // Happens before the read, so queued instances are gone even if the record turns out to be cut
    // short; only rectangles and names survive a failed load.
    ReleaseInstanceBuffers();
    // Read whole into a temporary first: a record cut short leaves this one as it was.
    const uint32_t start = archive.GetPosition();
    // An overrun raised by earlier reads is set aside, so that the checks below speak for this
    // record alone. It is raised again after a good read.
    const bool overrunBefore = archive.HasOverrun();
    archive.ClearOverrun();
    D3DXVECTOR4 rects[kSides][kImages];
    C2String names[kSides][kImages];
    for (int32_t s = 0; s < kSides && !archive.HasOverrun(); ++s)
        for (int32_t i = 0; i < kImages && !archive.HasOverrun(); ++i)
        {
            // The vector's default constructor leaves it uninitialised, so it gets a defined value
            // before the read.
            rects[s][i] = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
            archive.ReadVector4(rects[s][i]);
            archive.SerializeString(names[s][i]);
        }
    if (archive.HasOverrun())
    {
        platform::OutputDebugStringA(("Billboard side record cut short in " + BillboardArchiveName(archive) +
                                      " at offset " + std::to_string(start) + "\n")
                                         .c_str());
        return false;
    }
    if (overrunBefore)
        archive.SetOverrun();
    for (int32_t s = 0; s < kSides; ++s)
        for (int32_t i = 0; i < kImages; ++i)
        {
            m_avRects[s][i] = rects[s][i];
            m_asNames[s][i] = std::move(names[s][i]);
        }
    return true;
}

void S2BillboardSideCoords::ReleaseInstanceBuffers()
{
    for (S2BillboardInstanceBuffer& buffer : m_InstanceBuffers)
        buffer.Release();
}

// ---- the renderer ----

C2BillboardRenderer::C2BillboardRenderer(C2Model* model) : m_pModel(model) {}

C2BillboardRenderer::~C2BillboardRenderer()
{
    Clear();
}

int32_t C2BillboardRenderer::AddSideCoords(E2BillboardAnimType type, const S2BillboardSideCoords& record)
{
    // Copied before the list grows: the record may be one of the list's own.
    S2BillboardSideCoords copy = record;
    return m_SideCoords.GetOrAdd(type).Add(std::move(copy));
}

// Drops both GPU buffers and zeroes the counts. UploadInstances and Render take the null pointers
// as the sign that there is nothing to draw with.
void C2BillboardRenderer::ReleaseGeometry()
{
    delete m_pVertexBuffer;
    m_pVertexBuffer = nullptr;
    delete m_pIndexBuffer;
    m_pIndexBuffer = nullptr;
    m_nVertexCount = 0;
    m_nTriangleCount = 0;
}

void C2BillboardRenderer::SetAligned(uint8_t aligned, const C2String& folder)
{
    // An unchanged shape returns at once, so a different folder alone doesn't reload the textures.
    if (aligned == m_bAligned)
        return;
    // The texture slots may point at the atlas's texture, so they are cleared together with the
    // atlas.
    m_Atlas.reset();
    m_apTextures[0] = m_apTextures[1] = nullptr;
    ReleaseGeometry();
    // Instances queued for the old shape are dropped. With the total at zero, Render returns early
    // until new ones are queued.
    for (auto& [type, list] : m_SideCoords)
        for (S2BillboardSideCoords& record : list)
            for (S2BillboardInstanceBuffer& buffer : record.m_InstanceBuffers)
                buffer.Clear();
    m_nQueuedInstanceCount = 0;
    // Set before the two calls below, since both read it to choose between quad and cross.
    m_bAligned = aligned;
    BuildGeometry();
    LoadTextures(folder);
}

// Fills the vertex and index lists for one card shape from the model's box centre and size. It
// touches neither the device nor any member, and it replaces whatever the lists held.
void C2BillboardRenderer::MakeGeometry(bool aligned, const D3DXVECTOR3& c, const D3DXVECTOR3& s,
                                       std::vector<uint8_t>& vertices, std::vector<uint32_t>& indices)
{
    vertices.clear();
    indices.clear();
    if (aligned)
    {
        // The quad stands on the diagonal from (-w, -w) to (w, w) and spans the box's height. A
        // box of size (2, 4, 3) centred at z 1.5 gives w = 2, z0 = 0 and z1 = 3. The centre's x
        // and y aren't used.
        const float w = std::max(s.x, s.y) / 2.0f;
        const float z0 = c.z - s.z / 2.0f, z1 = c.z + s.z / 2.0f;
        PutBillboardVertex(vertices, -w, -w, z1, 1, 0);
        PutBillboardVertex(vertices, -w, -w, z0, 1, 1);
        PutBillboardVertex(vertices, w, w, z0, 0, 1);
        PutBillboardVertex(vertices, w, w, z1, 0, 0);
        indices = {0, 1, 2, 2, 3, 0};
        return;
    }
    // For a box of size (1, 1, 2) r is 1.65, h about 2.93 and lift 0.825, so the cards reach from
    // z = -0.825 to 2.475. The box centre plays no part in the cross.
    const float r = 1.65f * std::max({s.x, s.y, s.z}) / 2.0f; // the card's half height
    const float h = r * 16.0f * 0.11111111f;                  // the half width, 16:9 of the height
    const float lift = 0.4125f * s.z;
    // Makes four quads, 16 vertices and 24 indices, in the order front plane 0, front plane 1,
    // back plane 0, back plane 1. Their indices start at 0, 6, 12 and 18, and Render draws the
    // faces by such start indices, so this order has to stay.
    for (int32_t back = 0; back < 2; ++back)
        for (int32_t plane = 0; plane < 2; ++plane)
        {
            // The back faces mirror u and reverse the winding.
            const float u0 = back ? 0.0f : 1.0f, u1 = back ? 1.0f : 0.0f;
            // Plane 0 runs along x and plane 1 along y, and they cross on the z axis.
            auto put = [&](float across, float z, float u, float v) {
                if (plane == 0)
                    PutBillboardVertex(vertices, across, 0.0f, z + lift, u, v);
                else
                    PutBillboardVertex(vertices, 0.0f, across, z + lift, u, v);
            };
            put(-h, r, u0, 0);
            put(-h, -r, u0, 1);
            put(h, -r, u1, 1);
            put(h, r, u1, 0);
            // First vertex of this quad: the back of plane 1 gives 1 * 8 + 1 * 4 = 12.
            const auto b = static_cast<uint32_t>(back * 8 + plane * 4);
            // Render culls by winding except in the shadow pass, so each plane needs a second quad
            // wound the other way to be seen from behind.
            if (back)
                indices.insert(indices.end(), {b + 2, b + 1, b, b, b + 3, b + 2});
            else
                indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
        }
}

// Replaces the GPU geometry with that of the current shape. It ends with both buffers or with
// neither, and the counts are set only once both exist.
void C2BillboardRenderer::BuildGeometry()
{
    ReleaseGeometry();
    CDevice* device = GetDevice();
    if (!device || !m_pModel)
        return;
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
    MakeGeometry(m_bAligned != 0, m_pModel->m_vBoxCenter, m_pModel->m_vBoxSize, vertices, indices);
    SGFXBufferDesc desc;
    desc.ByteWidth = static_cast<uint32_t>(vertices.size());
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, vertices.data(), platform::D3DFMT_VERTEXDATA, kVertexBytes, &buffer) !=
        platform::D3D_OK)
    {
        delete buffer;
        return;
    }
    m_pVertexBuffer = static_cast<CGFXVertexBuffer*>(buffer);
    desc.ByteWidth = static_cast<uint32_t>(indices.size() * 4);
    desc.BindFlags = GFXBIND_INDEX_BUFFER;
    // Cleared because it still points at the vertex buffer, which the failure branch below would
    // otherwise delete a second time.
    buffer = nullptr;
    if (device->CreateBuffer(&desc, indices.data(), platform::D3DFMT_INDEX32, 4, &buffer) != platform::D3D_OK)
    {
        delete buffer;
        // Gives up the vertex buffer as well, so that a lone one doesn't remain.
        ReleaseGeometry();
        return;
    }
    m_pIndexBuffer = static_cast<CGFXIndexBuffer*>(buffer);
    // The quad gives 4 vertices and 2 triangles, the cross 16 and 8.
    m_nVertexCount = static_cast<int32_t>(vertices.size() / kVertexBytes);
    m_nTriangleCount = static_cast<int32_t>(indices.size() / 3);
}

// The quad loads separate textures, named by side 0 of the first idle record, while the cross uses
// one atlas for all records and turns each image name into a rectangle within it.
void C2BillboardRenderer::LoadTextures(const C2String& folder)
{
    if (m_bAligned)
    {
        // Without a type-0 list there is no first record to name the textures (a failed map look-up
        // that threw out of the caller): nothing is loaded.
        const A2Array<S2BillboardSideCoords>* list = m_SideCoords.Find(BBANIM_IDLE);
        if (!list || list->IsEmpty())
        {
            platform::OutputDebugStringA("Billboards: no records of the idle type; no textures loaded\n");
            return;
        }
        C2TextureLoader* loader = C2TextureLoader::GetInstance();
        for (int32_t i = 0; i < S2BillboardSideCoords::kImages; ++i)
        {
            // The names come from model files: one that would lead out of the folder is not loaded.
            const C2String& name = (*list)[0].m_asNames[0][i];
            CGFXTextureBase* texture = nullptr;
            if (IsSafeGamePath(name))
                loader->LoadTexture(folder + name, &texture, true);
            else
                platform::OutputDebugStringA("Billboards: a texture name that leaves its folder is not loaded\n");
            // A rejected name stores null here, which replaces any earlier texture in the slot.
            m_apTextures[i] = texture;
        }
        return;
    }
    m_Atlas = std::make_unique<S2PackedTexture>(folder + kAtlasName, false, false, false);
    S2PackedTextureEntry entry;
    for (auto& [type, list] : m_SideCoords)
        for (S2BillboardSideCoords& record : list)
            for (int32_t s = 0; s < S2BillboardSideCoords::kSides; ++s)
                for (int32_t i = 0; i < S2BillboardSideCoords::kImages; ++i)
                    if (m_Atlas->FindEntry(record.m_asNames[s][i], &entry))
                        record.m_avRects[s][i] = entry.GetRect();
    CGFXTextureBase* atlas = nullptr;
    m_Atlas->GetTexture(&atlas);
    if (atlas)
    {
        m_apTextures[0] = atlas;
        // The atlas serves through slot 0 alone; Render doesn't bind slot 1 when it is null.
        m_apTextures[1] = nullptr;
    }
}

// Empties the renderer of records, textures, geometry and the type table. The model pointer and
// the alignment are kept.
void C2BillboardRenderer::Clear()
{
    m_apTextures[0] = m_apTextures[1] = nullptr;
    m_SideCoords.Clear();
    m_Atlas.reset();
    ReleaseGeometry();
    m_pAnimTypes.reset();
    m_nAnimTypeCount = 0;
    m_nQueuedInstanceCount = 0;
}

// Reduces the many animation types to the few groups that side records are kept under. For example
// 17 gives the attack group, while 3 and -1 give BBANIM_OTHER.
E2BillboardAnimType C2BillboardRenderer::AnimTypeOf(int32_t type)
{
    switch (type)
    {
    case 0:  // "Idle"
    case 1:  // "Attackidle_Spec"
    case 2:  // "Idle_Pistol"
    case 4:  // "Idle_Rifle"
    case 36: // "Cast Pistol"
    case 37: // "Cast Rifle"
        return BBANIM_IDLE;
    case 13: // "Attack_Left"
    case 17: // "Attack_Right"
    case 22: // "Attack_Normal"
    case 23: // "Attack_Flying"
    case 24: // "Attack_Right Big"
    case 25: // "Attack_Huge"
    case 26: // "Attack_Left Big"
    case 39: // "Charge_End"
        return BBANIM_ATTACK;
    case 6: // "Shoot_Pistol_Left"
    case 7: // "Shoot_Pistol_Right"
    case 9: // "Shoot_Rifle"
        return BBANIM_SHOOT;
    case 8:  // "Death"
    case 51: // "Fall"
        return BBANIM_DEATH;
    default:
        return BBANIM_OTHER;
    }
}

// Caches the group of every animation in the model's set, indexed like the set itself. With no set
// or an empty one it returns early and leaves the present table as it is.
void C2BillboardRenderer::BuildAnimTypeTable()
{
    const C2MeshGroup* group = m_pModel ? m_pModel->GetMeshGroup() : nullptr;
    const C2AnimationSet* set = group ? group->GetAnimationSet() : nullptr;
    if (!set || set->GetAnimationCount() <= 0)
        return;
    const int32_t count = set->GetAnimationCount();
    m_pAnimTypes = std::make_unique<int32_t[]>(static_cast<size_t>(count));
    m_nAnimTypeCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        const S2AnimationEntry* entry = set->GetAnimationEntry(i);
        // A missing entry counts as type -1 and so lands in BBANIM_OTHER.
        m_pAnimTypes[static_cast<size_t>(i)] = AnimTypeOf(entry ? entry->nAnimationType : -1);
    }
}

// Sends every non-empty instance list to the GPU. Without card geometry Render would draw nothing,
// so the copying is skipped.
void C2BillboardRenderer::UploadInstances()
{
    if (!m_pVertexBuffer)
        return;
    for (auto& [type, list] : m_SideCoords)
        for (S2BillboardSideCoords& record : list)
            for (S2BillboardInstanceBuffer& buffer : record.m_InstanceBuffers)
                if (buffer.m_nCount > 0)
                    buffer.Upload();
}

// Draws every uploaded instance list for one pass. Each combination of record and highlight needs
// its own draw, because rectangles and stencil mode are set per draw and not per instance.
void C2BillboardRenderer::Render(EPass pass, uint8_t alphaReference)
{
    CDevice* device = GetDevice();
    if (!device || m_nQueuedInstanceCount == 0 || !m_pVertexBuffer || !m_pIndexBuffer)
        return;
    SBillboardParams& params = BillboardParams();
    const bool aligned = m_bAligned != 0;
    const uint32_t technique = BillboardTechnique(pass, aligned);
    // The pass's byte becomes the device's stored reference too; the end of the pass sets the parameter
    // from it again, after the cross has set it to 0.
    device->SetAlphaRef(alphaReference);
    // The techniques name their own declaration; there is none among the device's vertex types.
    const int32_t declaration = VITX_COUNT;
    // Stream 0 carries the card's vertices and stream 1 the instance records, each with its own
    // stride.
    const uint32_t cardStride = kVertexBytes, recordStride = S2BillboardInstanceBuffer::kRecordBytes, zero = 0;
    for (auto& [type, list] : m_SideCoords)
        for (S2BillboardSideCoords& record : list)
            for (int32_t highlight = 0; highlight < S2BillboardSideCoords::kHighlights; ++highlight)
            {
                S2BillboardInstanceBuffer& instances = record.m_InstanceBuffers[highlight];
                // A list can hold records without a GPU buffer, when there was no device or the
                // buffer couldn't be created.
                if (instances.m_nCount <= 0 || !instances.m_pVertexBuffer)
                    continue;
                BillboardState(*device, platform::D3DRS_ZENABLE, 1);
                BillboardState(*device, platform::D3DRS_ZWRITEENABLE, 1);
                BillboardState(*device, platform::D3DRS_ALPHABLENDENABLE, 0);
                // The shadow pass draws both windings; the others cull, which is why the cross
                // carries separate back quads.
                BillboardState(*device, platform::D3DRS_CULLMODE,
                               pass == PASS_SHADOW ? platform::D3DCULL_NONE : platform::D3DCULL_CCW);
                if (pass == PASS_FLAT)
                    BillboardState(*device, platform::D3DRS_FILLMODE, platform::D3DFILL_WIREFRAME);
                // Scales the byte to the range 0 to 1: 128 becomes about 0.502. This is set again
                // for each list because the cross branch below overwrites it with 0.
                CDevice::SetFloat(params.alphaRef, static_cast<float>(alphaReference) / 255.0f);
                // The index of the instance buffer is itself the highlight index, so all instances
                // in one list share a stencil mark.
                SetStencilMarkMode(highlight);
                CGFXVertexBuffer* card = m_pVertexBuffer;
                CGFXVertexBuffer* stream = instances.m_pVertexBuffer;
                device->SetStreamSources(0, 1, &card, &cardStride, &zero);
                device->SetStreamSources(1, 1, &stream, &recordStride, &zero);
                device->SetIndexBuffer(m_pIndexBuffer, platform::D3DFMT_INDEX32);
                device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
                // Clamped to the capacity just as in Upload, so the draw never asks for more
                // records than the buffer has room for.
                device->SetInstancing(1, static_cast<uint32_t>(std::min(instances.m_nCount, instances.m_nCapacity)));
                CDevice::SetTexture(params.slot0, m_apTextures[0]);
                if (m_apTextures[1])
                    CDevice::SetTexture(params.slot1, m_apTextures[1]);
                if (aligned)
                {
                    // The quad shows side 0 only, image 0 as diffuse and image 1 as normal, and is
                    // drawn whole: 2 triangles make 6 indices.
                    CDevice::SetVector4(params.diffuseRect, record.m_avRects[0][0]);
                    CDevice::SetVector4(params.normalRect, record.m_avRects[0][1]);
                    if (device->ApplyShaderPass(kTechniqueGroup, technique, declaration, false) == platform::D3D_OK)
                        device->DrawIndexedPrimitive(static_cast<uint32_t>(m_nTriangleCount) * 3, 0, 0, 0,
                                                     static_cast<uint32_t>(m_nVertexCount));
                }
                else
                {
                    CDevice::SetFloat(params.alphaRef, 0.0f);
                    // Each face has its own side's rectangles, so the cross can't go out in one
                    // draw. A face is one quad, 6 indices from its start index.
                    for (const SCrossFace& face : kCrossFaces)
                    {
                        CDevice::SetVector4(params.diffuseRect, record.m_avRects[face.side][0]);
                        CDevice::SetVector4(params.normalRect, record.m_avRects[face.side][1]);
                        if (device->ApplyShaderPass(kTechniqueGroup, technique, declaration, false) == platform::D3D_OK)
                            device->DrawIndexedPrimitive(6, face.startIndex, 0, 0,
                                                         static_cast<uint32_t>(m_nVertexCount));
                    }
                }
                // Ends instancing before the next list and before whatever is drawn after this
                // pass.
                device->ResetInstancing();
            }
    // From here on the states changed above are put back for later drawing: solid fill, CCW
    // culling, stencil off and the alpha reference. Depth test, depth write and blending stay as
    // the loop set them.
    if (pass == PASS_FLAT)
        BillboardState(*device, platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID);
    BillboardState(*device, platform::D3DRS_CULLMODE, platform::D3DCULL_CCW);
    BillboardState(*device, platform::D3DRS_STENCILENABLE, 0);
    CDevice::SetFloat(params.alphaRef, static_cast<float>(device->GetAlphaRef()) / 255.0f);
}
