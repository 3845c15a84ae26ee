// Reads the input as each of the developer records: a picking prism, a
// twelve-slot record, a four-id record and a billboard set (on the recording
// device, with no model, so no geometry or textures are made). A load either fails and leaves the
// record as it was, or what it loaded stores, loads again equal to itself and
// stores to the same bytes. Texts are sized by the bytes that remain, so no
// allocation outgrows the input.
#include "foundation/C2Archive.h"
#include "foundation/SQuadPrism.h"
#include "gamedata/state/TwelveSlotRecord.h"
#include "render/models/draw/C2BillboardRenderer.h"
#include "tests/fuzz/FuzzRenderDevice.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstdlib>
#include <cstring>

namespace
{
void DevRecordsOpen(C2Archive& archive, const uint8_t* data, size_t size, uint32_t stringMode)
{
    OpenForLoad(archive, data, size, C2Archive::CurrentVersion);
    archive.SetStringMode(stringMode);
}

// The stored fields of a prism, as bits (NaN equals itself) and the flag.
bool DevRecordsSamePrism(const SQuadPrism& a, const SQuadPrism& b)
{
    C2Archive sa;
    C2Archive sb;
    SQuadPrism ca = a;
    SQuadPrism cb = b;
    ca.Serialize(sa);
    cb.Serialize(sb);
    return ArchiveBytes(sa) == ArchiveBytes(sb) && a.m_bDirty == b.m_bDirty;
}

void DevRecordsPrism(const uint8_t* data, size_t size, uint32_t stringMode)
{
    SQuadPrism prism;
    prism.SetFromCentre(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(4, 5, 6), D3DXVECTOR2(0, 1), false);
    SQuadPrism other = prism;
    prism.Overlaps(other);
    const SQuadPrism before = prism;
    C2Archive archive;
    DevRecordsOpen(archive, data, size, stringMode);
    if (!prism.Serialize(archive))
    {
        if (!DevRecordsSamePrism(prism, before) || size >= SQuadPrism::kArchiveSize)
            std::abort();
        return;
    }
    // The loaded cache is never trusted.
    if (!prism.m_bDirty || archive.GetPosition() != SQuadPrism::kArchiveSize)
        std::abort();
    C2Archive out;
    prism.Serialize(out);
    if (ArchiveBytes(out) != std::vector<uint8_t>(data, data + SQuadPrism::kArchiveSize))
        std::abort();
    RequireStableStore(
        prism, C2Archive::CurrentVersion, [](SQuadPrism& p, C2Archive& a) { p.Serialize(a); },
        [](SQuadPrism& p, C2Archive& a) { return p.Serialize(a); });
    // The operations over what a file gave: any floats, no crash.
    SQuadPrism box;
    box.SetFromCentre(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 2, 2), D3DXVECTOR2(1, 0), true);
    prism.Overlaps(box);
    prism.ContainsPoint2D(D3DXVECTOR2(0.5f, 0.5f));
    prism.IntersectRay(D3DXVECTOR3(0, 0, 10), D3DXVECTOR3(0, 0, -1));
    int32_t count = 0;
    prism.BuildEdgeLines(count);
    prism.MoveTo(D3DXVECTOR2(3, 4));
}

void DevRecordsTwelveSlot(const uint8_t* data, size_t size, uint32_t stringMode)
{
    STwelveSlotRecord record;
    C2Archive archive;
    DevRecordsOpen(archive, data, size, stringMode);
    if (!record.Serialize(archive))
    {
        if (!(record == STwelveSlotRecord()))
            std::abort();
        return;
    }
    auto store = [stringMode](STwelveSlotRecord& r, C2Archive& a) {
        a.SetStringMode(stringMode);
        r.Serialize(a);
    };
    C2Archive out;
    store(record, out);
    const std::vector<uint8_t> first = ArchiveBytes(out);
    STwelveSlotRecord again;
    C2Archive in;
    DevRecordsOpen(in, first.data(), first.size(), stringMode);
    if (!again.Serialize(in) || in.GetRemaining() != 0 || !(again == record))
        std::abort();
    C2Archive second;
    store(again, second);
    if (ArchiveBytes(second) != first)
        std::abort();
    record.Reset();
    if (!(record == STwelveSlotRecord()))
        std::abort();
}

void DevRecordsQuadId(const uint8_t* data, size_t size, uint32_t stringMode)
{
    SQuadIdRecord record;
    C2Archive archive;
    DevRecordsOpen(archive, data, size, stringMode);
    if (!record.Serialize(archive))
    {
        if (!(record == SQuadIdRecord()) || size >= 20)
            std::abort();
        return;
    }
    C2Archive out;
    record.Serialize(out);
    if (ArchiveBytes(out) != std::vector<uint8_t>(data, data + 20))
        std::abort();
    RequireStableStore(
        record, C2Archive::CurrentVersion, [](SQuadIdRecord& r, C2Archive& a) { r.Serialize(a); },
        [](SQuadIdRecord& r, C2Archive& a) { return r.Serialize(a); });
}
void DevRecordsBillboards(const uint8_t* data, size_t size, uint32_t stringMode)
{
    CFuzzDeviceScope device;
    C2BillboardRenderer set;
    C2Archive archive;
    DevRecordsOpen(archive, data, size, stringMode);
    if (!set.Serialize(archive))
    {
        // A refused set is left cleared.
        if (set.m_SideCoords.GetCount() != 0 || set.m_pVertexBuffer || set.m_pIndexBuffer)
            std::abort();
        return;
    }
    // Every record read holds eight rectangles and names: no more records than the bytes allow.
    int64_t records = 0;
    for (const auto& [type, list] : set.m_SideCoords)
        records += list.GetCount();
    if (records * 8 * 16 > static_cast<int64_t>(size))
        std::abort();
    auto store = [stringMode](C2BillboardRenderer& s, C2Archive& a) {
        a.SetStringMode(stringMode);
        s.Serialize(a);
    };
    C2Archive out;
    store(set, out);
    const std::vector<uint8_t> first = ArchiveBytes(out);
    C2BillboardRenderer again;
    C2Archive in;
    DevRecordsOpen(in, first.data(), first.size(), stringMode);
    if (!again.Serialize(in) || in.GetRemaining() != 0 || again.m_bAligned != set.m_bAligned ||
        again.m_SideCoords.GetCount() != set.m_SideCoords.GetCount())
        std::abort();
    C2Archive second;
    store(again, second);
    if (ArchiveBytes(second) != first)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One byte: bit 0 chooses wide (1) or narrow (0) archive texts; the rest is the record.
    if (size < 1 || size > 65536)
        return 0;
    const uint32_t stringMode = (data[0] & 1) != 0 ? C2Archive::kStringModeWide : 0;
    data += 1;
    size -= 1;
    DevRecordsPrism(data, size, stringMode);
    DevRecordsTwelveSlot(data, size, stringMode);
    DevRecordsQuadId(data, size, stringMode);
    DevRecordsBillboards(data, size, stringMode);
    return 0;
}
