// Billboard side records read from any bytes, and a billboard renderer taken
// through random operation sequences on the recording device: read a record,
// add it or a record of a list to a list, assign one record over another, grow
// an instance list, switch the mode, upload and draw a pass, clear. Input:
// byte 0 is the operation count n (at most 64), then n pairs {operation,
// argument}, then the archive body the reads take their records from. After
// every operation no two instance lists share an array or a GPU buffer, every
// count stays within its capacity, and the geometry matches the mode. A mode
// switch searches the texture folders for the named files, so an input gets at
// most two; the debug lines of refused records are muted.
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "platform/DebugOutput.h"
#include "render/models/C2Model.h"
#include "render/models/draw/C2BillboardRenderer.h"
#include "tests/fuzz/FuzzRenderDevice.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace
{
bool BillboardFuzzSameRecord(const S2BillboardSideCoords& a, const S2BillboardSideCoords& b)
{
    for (int32_t s = 0; s < S2BillboardSideCoords::kSides; ++s)
        for (int32_t i = 0; i < S2BillboardSideCoords::kImages; ++i)
            if (std::memcmp(&a.m_avRects[s][i], &b.m_avRects[s][i], sizeof(D3DXVECTOR4)) != 0 ||
                !(a.m_asNames[s][i] == b.m_asNames[s][i]))
                return false;
    return true;
}

bool BillboardFuzzEmptyLists(const S2BillboardSideCoords& record)
{
    for (const S2BillboardInstanceBuffer& list : record.m_InstanceBuffers)
        if (list.m_pRecords || list.m_pVertexBuffer || list.m_nCapacity != 0 || list.m_nCount != 0)
            return false;
    return true;
}

void BillboardFuzzCheck(const C2BillboardRenderer& renderer)
{
    std::set<const void*> owned;
    for (const auto& [type, list] : renderer.m_SideCoords)
        for (const S2BillboardSideCoords& record : list)
            for (const S2BillboardInstanceBuffer& buffer : record.m_InstanceBuffers)
            {
                if ((buffer.m_pRecords == nullptr) != (buffer.m_nCapacity == 0) || buffer.m_nCount < 0 ||
                    buffer.m_nCount > buffer.m_nCapacity || (buffer.m_nCapacity == 0 && buffer.m_pVertexBuffer))
                    std::abort();
                if (buffer.m_pRecords && !owned.insert(buffer.m_pRecords).second)
                    std::abort();
                if (buffer.m_pVertexBuffer && !owned.insert(buffer.m_pVertexBuffer).second)
                    std::abort();
            }
    const int32_t vertices = renderer.m_bAligned ? 4 : 16;
    if (renderer.m_pVertexBuffer)
    {
        if (renderer.m_nVertexCount != vertices || renderer.m_nTriangleCount != vertices / 2 ||
            !renderer.m_pIndexBuffer)
            std::abort();
    }
    else if (renderer.m_nVertexCount != 0 || renderer.m_nTriangleCount != 0 || renderer.m_pIndexBuffer)
        std::abort();
}

S2BillboardSideCoords* BillboardFuzzPick(C2BillboardRenderer& renderer, uint32_t pick)
{
    int32_t total = 0;
    for (auto& [type, list] : renderer.m_SideCoords)
        total += list.GetCount();
    if (total == 0)
        return nullptr;
    int32_t index = static_cast<int32_t>(pick % static_cast<uint32_t>(total));
    for (auto& [type, list] : renderer.m_SideCoords)
    {
        if (index < list.GetCount())
            return &list[index];
        index -= list.GetCount();
    }
    return nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t operations = std::min<size_t>(data[0], 64);
    if (size < 1 + 2 * operations)
        return 0;
    static const bool muted = (platform::SetDebugOutputSink([](const char*) {}), true);
    (void)muted;
    CFuzzDeviceScope device;
    CScopedThreadDirectory directory(HostGamePath(FuzzTempFolder()));
    const uint8_t* body = data + 1 + 2 * operations;
    C2Archive archive;
    archive.SetData(body, static_cast<uint32_t>(size - 1 - 2 * operations));
    archive.RewindForLoad();

    C2Model model;
    const float centre[3] = {0.0f, 0.0f, 90.0f}, boxSize[3] = {60.0f, 40.0f, 180.0f};
    model.SetBoxCenter(centre);
    model.SetBoxSize(boxSize);
    C2BillboardRenderer renderer(&model);
    S2BillboardSideCoords scratch;
    int32_t modeSwitches = 0;
    for (size_t o = 0; o < operations; ++o)
    {
        const uint8_t op = data[1 + 2 * o], arg = data[2 + 2 * o];
        switch (op % 9)
        {
        case 0: {
            // A refused record is left as it was; a read one has no instances.
            const S2BillboardSideCoords before = scratch;
            if (!scratch.Serialize(archive) && !BillboardFuzzSameRecord(scratch, before))
                std::abort();
            if (!BillboardFuzzEmptyLists(scratch))
                std::abort();
            break;
        }
        case 1: {
            const auto type = static_cast<E2BillboardAnimType>(arg % 5);
            const A2Array<S2BillboardSideCoords>* list = renderer.m_SideCoords.Find(type);
            const int32_t count = list ? list->GetCount() : 0;
            if (renderer.AddSideCoords(type, scratch) != count)
                std::abort();
            break;
        }
        case 2:
            // A record of the lists added again, to any list: the copy starts without instances.
            if (S2BillboardSideCoords* record = BillboardFuzzPick(renderer, arg >> 3))
            {
                const auto type = static_cast<E2BillboardAnimType>(arg % 5);
                const int32_t index = renderer.AddSideCoords(type, *record);
                if (!BillboardFuzzEmptyLists(renderer.m_SideCoords.Get(type)[index]))
                    std::abort();
            }
            break;
        case 3: {
            S2BillboardSideCoords* to = BillboardFuzzPick(renderer, arg & 15);
            S2BillboardSideCoords* from = BillboardFuzzPick(renderer, arg >> 4);
            if (to && from)
                *to = *from;
            break;
        }
        case 4:
            if (S2BillboardSideCoords* record = BillboardFuzzPick(renderer, arg >> 2))
            {
                // Lists stay below 10,000 records: an input of grows alone would take gigabytes.
                S2BillboardInstanceBuffer& list = record->m_InstanceBuffers[arg & 3];
                if (list.m_nCapacity >= 10000)
                    break;
                list.Grow();
                list.m_nCount = std::min(list.m_nCapacity, static_cast<int32_t>(arg) * 3);
                renderer.m_nQueuedInstanceCount += list.m_nCount;
            }
            break;
        case 5:
            if (modeSwitches++ < 2)
                renderer.SetAligned(arg & 1, u"");
            break;
        case 6:
            renderer.UploadInstances();
            renderer.Render(static_cast<C2BillboardRenderer::EPass>(arg & 3), arg);
            break;
        case 7: {
            // The archive form of what was read comes back the same.
            C2Archive out;
            out.RewindForStore();
            scratch.Serialize(out);
            out.RewindForLoad();
            S2BillboardSideCoords back;
            if (!back.Serialize(out) || !BillboardFuzzSameRecord(back, scratch) || out.GetRemaining() != 0)
                std::abort();
            break;
        }
        default:
            renderer.Clear();
            if (!renderer.m_SideCoords.IsEmpty() || renderer.m_nQueuedInstanceCount != 0)
                std::abort();
            break;
        }
        BillboardFuzzCheck(renderer);
    }
    return 0;
}
