// The billboard set's archive form (the aligned flag, then per billboard type
// its list of side records) and its instanced draw at the current render
// stage: one instanced draw per highlight group of a record for an aligned
// set, four (one per card) for a cross. Nothing in the game calls either.
#include "render/models/draw/C2BillboardRenderer.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "platform/DebugOutput.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <algorithm>
#include <string>
#include <utility>

namespace
{
// The least bytes of a side record: eight rectangles of 16 bytes, each with a name of at least 4.
constexpr uint64_t kInstancedRecordBytes = 8 * 20;
// An entry's type and record count.
constexpr uint64_t kInstancedEntryBytes = 8;

// The handles are built from the shader parameters' names, so a parameter renamed in the shaders
// has to be renamed here as well.
struct SInstancedBillboardParams
{
    CShaderParamHandle slot0{"g_tSlot0"};
    CShaderParamHandle slot1{"g_tSlot1"};
    CShaderParamHandle diffuseRect{"g_vBBTexCoordDiffuse"};
    CShaderParamHandle normalRect{"g_vBBTexCoordNormal"};
};

// A function-local static is built on the first call and not at program start; later calls share
// the same handles.
SInstancedBillboardParams& InstancedBillboardParams()
{
    static SInstancedBillboardParams params;
    return params;
}

// The technique of a render stage: shadow (1), reflection (2), flat (10), else the plain one.
uint32_t InstancedBillboardTechnique(int32_t stage, bool aligned)
{
    // The four entries are plain, shadow, reflection and flat, in the order of the row number
    // computed below. Both tables must keep that order. The hashes are computed once, on the first
    // call.
    static const uint32_t aligned_[4] = {HashNameA("BB_Aligned"), HashNameA("BB_Aligned_Shadow"),
                                         HashNameA("BB_Aligned_Reflection"), HashNameA("BB_Aligned_Flat")};
    static const uint32_t cross[4] = {HashNameA("BB_NonAligned"), HashNameA("BB_NonAligned_Shadow"),
                                      HashNameA("BB_NonAligned_Reflection"), HashNameA("BB_NonAligned_Flat")};
    // Hashed with the others and never chosen.
    static const uint32_t snow = HashNameA("BB_AlignedSnow");
    (void)snow;
    // The reflection stage gives row 2, so an aligned set draws with "BB_Aligned_Reflection" and a
    // cross with "BB_NonAligned_Reflection". A stage not tested here falls to row 0.
    const int32_t row = stage == RENDER_STAGE_SHADOW ? 1 : stage == RENDER_STAGE_REFLECTION ? 2 : stage == RENDER_STAGE_DEBUG ? 3 : 0;
    return aligned ? aligned_[row] : cross[row];
}

void InstancedBillboardState(CDevice& device, platform::D3DRENDERSTATETYPE state, uint32_t value)
{
    device.GetD3D()->SetRenderState(state, value);
}

// The cards of a cross in draw order: first index and the side whose two slots they take.
struct SInstancedQuad
{
    // A card is two triangles, so its indices run from this one over six: 12 stands for indices 12
    // to 17.
    uint32_t firstIndex;
    int32_t side;
};
// Draw order is not side order: the second card takes side 3. The values equal kCrossFaces of the
// class, so a change to the order of the faces in the geometry has to reach both tables.
constexpr SInstancedQuad kInstancedQuads[4] = {{0, 0}, {6, 3}, {12, 1}, {18, 2}};
} // namespace

// Storing writes straight from the members. Loading reads into a local map and hands it to the
// members after the last record, so a refusal halfway leaves no partly read set behind.
bool C2BillboardRenderer::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteBool(m_bAligned != 0);
        // Counts go before their items because the loader needs them to check the bytes left and
        // to know when to stop.
        archive.WriteInt32(static_cast<int32_t>(m_SideCoords.GetCount()));
        for (auto& [type, list] : m_SideCoords)
        {
            archive.WriteInt32(static_cast<int32_t>(type));
            archive.WriteInt32(list.GetCount());
            for (S2BillboardSideCoords& record : list)
                record.Serialize(archive);
        }
        return true;
    }
    Clear();
    // Kept for the refusal line, which names where the set begins and not where reading stopped.
    const uint32_t start = archive.GetPosition();
    // Returns false so that a failed check can report, clear and leave in one statement.
    auto refuse = [&](const char* why) {
        platform::OutputDebugStringA((std::string("Billboard set refused (") + why + ") at offset " +
                                      std::to_string(start) + "\n")
                                         .c_str());
        Clear();
        return false;
    };
    bool aligned = true;
    int32_t entries = 0;
    if (!archive.CanRead(1, 1))
        return refuse("cut short");
    archive.ReadBool(aligned);
    if (!archive.CanRead(1, 4))
        return refuse("cut short");
    archive.ReadInt32(entries);
    // An entry takes at least 8 bytes, so a count of 1000 needs 8000 bytes left. A count the
    // archive cannot hold is refused before the loop starts.
    if (entries < 0 || !archive.CanRead(entries, kInstancedEntryBytes))
        return refuse("entry count beyond the bytes left");
    A2Map<E2BillboardAnimType, A2Array<S2BillboardSideCoords>> loaded;
    for (int32_t e = 0; e < entries; ++e)
    {
        int32_t type = 0;
        int32_t records = 0;
        // The check before the loop covered only the least size of the entries. The records of
        // earlier entries have used up bytes since, so each entry's head is checked again.
        if (!archive.CanRead(2, 4))
            return refuse("cut short");
        archive.ReadInt32(type);
        archive.ReadInt32(records);
        // Ten records need at least 1600 bytes. This bounds the list by the archive's real size;
        // the record's own loading still checks its names, which may be longer than the least.
        if (records < 0 || !archive.CanRead(records, kInstancedRecordBytes))
            return refuse("record count beyond the bytes left");
        A2Array<S2BillboardSideCoords> list;
        for (int32_t r = 0; r < records; ++r)
        {
            S2BillboardSideCoords record;
            if (!record.Serialize(archive))
                return refuse("a record cut short");
            list.Add(std::move(record));
        }
        // A type that occurs twice keeps the list read last, because the assignment replaces the
        // earlier one.
        loaded.GetOrAdd(static_cast<E2BillboardAnimType>(type)) = std::move(list);
    }
    // The records and the flag go in before the two calls below: the geometry depends on the mode,
    // and the textures on the mode and the names in the records.
    m_SideCoords = std::move(loaded);
    m_bAligned = aligned ? 1 : 0;
    BuildGeometry();
    LoadTextures(GetThreadDirectory());
    return true;
}

// Draws from the GPU copies of the instance lists and uploads nothing itself, so the lists have to
// be uploaded beforehand. Device states are set again for each group and put back to a common
// baseline at the end.
void C2BillboardRenderer::RenderInstances(uint8_t alphaReference)
{
    CDevice* device = GetDevice();
    // The geometry makes the quad buffer and its indices together.
    if (!device || !m_pVertexBuffer || !m_pIndexBuffer)
        return;
    SInstancedBillboardParams& params = InstancedBillboardParams();
    const int32_t stage = RenderShared().nRenderStage;
    const bool aligned = m_bAligned != 0;
    CDevice::SetTexture(params.slot0, m_apTextures[0]);
    // Without a second texture the slot is left as it was.
    if (m_apTextures[1])
        CDevice::SetTexture(params.slot1, m_apTextures[1]);
    // Nothing between here and the matching reset after the loops leaves the method, so the
    // wireframe mode cannot leak into later draws.
    if (stage == RENDER_STAGE_DEBUG)
        InstancedBillboardState(*device, platform::D3DRS_FILLMODE, platform::D3DFILL_WIREFRAME);
    const uint32_t technique = InstancedBillboardTechnique(stage, aligned);
    const uint32_t cardStride = kVertexBytes, recordStride = S2BillboardInstanceBuffer::kRecordBytes, zero = 0;
    for (auto& [type, list] : m_SideCoords)
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            S2BillboardSideCoords& record = list[i];
            for (int32_t g = 0; g < S2BillboardSideCoords::kHighlights; ++g)
            {
                S2BillboardInstanceBuffer& instances = record.m_InstanceBuffers[g];
                if (instances.m_nCount == 0)
                    continue;
                // In the shadow stage both faces are drawn, so a card turned away from the light
                // still casts its shadow.
                InstancedBillboardState(*device, platform::D3DRS_CULLMODE,
                                        stage == RENDER_STAGE_SHADOW ? platform::D3DCULL_NONE : platform::D3DCULL_CCW);
                InstancedBillboardState(*device, platform::D3DRS_ZENABLE, 1);
                InstancedBillboardState(*device, platform::D3DRS_ZWRITEENABLE, 1);
                InstancedBillboardState(*device, platform::D3DRS_ALPHABLENDENABLE, 0);
                device->SetAlphaRef(alphaReference);
                // This has to be repeated for each group: the cross path below switches the alpha
                // test off after applying its pass.
                device->SetAlphaTest(true);
                // The list's index is its highlight value, so one stencil mark serves all
                // instances of the draw. That is why the instances are kept in separate lists.
                SetStencilMarkMode(g);
                // Side 0 serves the single quad of an aligned set. A cross overwrites both
                // rectangles before each of its cards.
                CDevice::SetVector4(params.diffuseRect, record.m_avRects[0][0]);
                CDevice::SetVector4(params.normalRect, record.m_avRects[0][1]);
                device->SetIndexBuffer(m_pIndexBuffer, platform::D3DFMT_INDEX32);
                CGFXVertexBuffer* card = m_pVertexBuffer;
                CGFXVertexBuffer* stream = instances.m_pVertexBuffer;
                device->SetStreamSources(0, 1, &card, &cardStride, &zero);
                device->SetStreamSources(1, 1, &stream, &recordStride, &zero);
                // A count set past the list's capacity never draws records the list does not hold.
                const int32_t count = std::max(0, std::min(instances.m_nCount, instances.m_nCapacity));
                // Stream 0 holds the card and stream 1 the records: the card is repeated once per
                // record.
                device->SetInstancing(1, static_cast<uint32_t>(count));
                device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
                // Skipping here leaves the instancing set; the reset after the four groups undoes
                // it for skipped and drawn groups alike.
                if (!stream || count == 0 ||
                    device->ApplyShaderPass(kTechniqueGroup, technique, VITX_P3_N_T1_INST, false) != platform::D3D_OK)
                    continue;
                if (aligned)
                {
                    device->DrawIndexedPrimitive(static_cast<uint32_t>(m_nTriangleCount) * 3, 0, 0, 0,
                                                 static_cast<uint32_t>(m_nVertexCount));
                    continue;
                }
                device->SetAlphaTest(false);
                InstancedBillboardState(*device, platform::D3DRS_ALPHABLENDENABLE, 0);
                for (const SInstancedQuad& quad : kInstancedQuads)
                {
                    // The record of the entry being drawn, found by its type again.
                    const S2BillboardSideCoords& rects = m_SideCoords.GetValue(type)[i];
                    // The rectangles are shader constants and so hold for a whole draw. Four cards
                    // with different rectangles therefore need four draws, with the constants
                    // committed before each.
                    CDevice::SetVector4(params.diffuseRect, rects.m_avRects[quad.side][0]);
                    CDevice::SetVector4(params.normalRect, rects.m_avRects[quad.side][1]);
                    device->CommitAndDrawIndexed(6, quad.firstIndex, 0, 0, static_cast<uint32_t>(m_nVertexCount),
                                                 true);
                }
            }
            // Without the reset, later draws that use no instance stream would still be repeated.
            device->ResetInstancing();
        }
    if (stage == RENDER_STAGE_DEBUG)
        InstancedBillboardState(*device, platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID);
    ResetStencilAndScissor();
    // Undoes the culling mode of the shadow stage, which would otherwise carry over to whatever is
    // drawn next.
    InstancedBillboardState(*device, platform::D3DRS_CULLMODE, platform::D3DCULL_CCW);
    InstancedBillboardState(*device, platform::D3DRS_STENCILENABLE, 0);
    device->SetAlphaTest(true);
    InstancedBillboardState(*device, platform::D3DRS_ALPHABLENDENABLE, 0);
}
