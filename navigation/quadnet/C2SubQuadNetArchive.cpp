// The archive form of one sub-net, with every older record form.
#include <cmath>
#include <cstring>

#include "navigation/quadnet/C2SubQuadNet.h"
#include "navigation/quadnet/QuadNetArchiveIO.h"
#include "navigation/quadnet/QuadNetVersions.h"
#include "navigation/quadnet/SQuadNetLoadError.h"

namespace
{
// The quad record of versions up to 633: the first 8 bytes as now, the ground
// type and the obstacle flags at bytes 16 and 17.
struct S2OldQuadNetPoint
{
    // These bytes are copied to and from the start of S2QuadNetPoint with memcpy, so the first
    // eight bytes of both structures must keep the same layout.
    uint8_t m_aHead[8];
    // Store leaves these bytes zero and Load ignores them; they only keep the two fields below at
    // offsets 16 and 17.
    uint8_t m_aZero[8];
    uint8_t m_nGroundType;
    uint8_t m_nObstacleFlags;
    uint8_t m_aReserved[2];
};
// Old records go through the stream as whole structures, so this size is also their stride there
// and feeds the byte checks in Load.
static_assert(sizeof(S2OldQuadNetPoint) == 20, "old quad records are 20 bytes");

constexpr uint64_t kOldRecordSize = sizeof(S2OldQuadNetPoint);
constexpr uint64_t kFloatProbeSize = 28 * sizeof(float);

bool IsFinite(float value)
{
    return std::isfinite(value);
}

// Fields of the packed form of versions up to 552: five bits of ground type
// (bits 1 to 5 of byte 16) and four bits of obstacle flags (bits 0 to 3 of byte 17).
uint8_t UnpackGroundType(uint8_t stored)
{
    // Bits 0, 6 and 7 are dropped. A stored 0x2A (binary 00101010) shifts to 0x15 and gives ground
    // type 21.
    return static_cast<uint8_t>((stored >> 1) & 0x1F);
}
uint8_t PackGroundType(uint8_t type)
{
    // The inverse of UnpackGroundType for types 0 to 31: type 5 is stored as 10 and unpacks to 5
    // again. Higher bits of the type do not fit and are masked away.
    return static_cast<uint8_t>((type & 0x1F) << 1);
}
} // namespace

bool C2SubQuadNet::Serialize(C2Archive& archive, SQuadNetLoadError& error, int32_t index)
{
    // Storing has no failure path of its own here: it returns true and leaves the error untouched.
    if (archive.IsStoring())
    {
        Store(archive);
        return true;
    }
    if (Load(archive, error, index))
        return true;
    // Load fills members as it goes and can stop halfway, so what it has read so far is dropped
    // here. The links are cleared by a separate call, just as at the start of Load.
    ReleaseData();
    m_Links.Clear();
    return false;
}

// Writes the fields in exactly the order in which Load reads them, with the same version
// conditions. The stream has no tags to resynchronise on, so a change to one method needs the same
// change in the other.
void C2SubQuadNet::Store(C2Archive& archive) const
{
    using namespace QuadNetIO;
    const uint32_t v = archive.GetVersion();
    // A count of zero or less becomes 0, so the array blocks below shrink to nothing instead of
    // turning into a huge unsigned size.
    const uint64_t n = m_nCount > 0 ? static_cast<uint64_t>(m_nCount) : 0;

    Write(archive, m_vMin.x);
    Write(archive, m_vMin.y);
    Write(archive, m_vMax.x);
    Write(archive, m_vMax.y);
    Write(archive, m_nWidth);
    Write(archive, m_nHeight);
    if (v >= QuadNetVersion::kProbeGridSize)
    {
        Write(archive, m_nProbeWidth);
        Write(archive, m_nProbeHeight);
    }

    // Arrays that a net has released are written as zeros so that the
    // stream keeps the size its header announces.
    if (m_pHeights != nullptr)
        WriteBytes(archive, m_pHeights.get(), 4 * n);
    else
        WriteZeros(archive, 4 * n);

    // Load takes the zero byte as "no second grid" and leaves m_pLayerHeights null. Older versions
    // have no such byte, so their readers expect 4 * n bytes here whether the grid is held or not.
    if (v >= QuadNetVersion::kLayerPresenceByte)
    {
        // The second grid is never written at these versions.
        Write(archive, uint8_t{0});
    }
    else if (m_pLayerHeights != nullptr)
        WriteBytes(archive, m_pLayerHeights.get(), 4 * n);
    else
        WriteZeros(archive, 4 * n);

    if (v >= QuadNetVersion::kRawQuadRecords)
    {
        if (m_pQuads != nullptr)
            WriteBytes(archive, m_pQuads.get(), sizeof(S2QuadNetPoint) * n);
        else
        {
            // The same placeholder that Load puts into fresh records: sub-net 255 and point -1,
            // with everything else zero.
            const S2QuadNetPoint empty{255, {0, 0, 0}, -1, 0, 0, {0, 0}};
            for (uint64_t i = 0; i < n; ++i)
                Write(archive, empty);
        }
    }
    else
    {
        const bool packed = v < QuadNetVersion::kUnpackedQuadRecords;
        for (uint64_t i = 0; i < n; ++i)
        {
            // Value initialisation zeroes the bytes that no line below sets, so no indeterminate
            // memory reaches the stream.
            S2OldQuadNetPoint old{};
            S2QuadNetPoint record{255, {0, 0, 0}, -1, 0, 0, {0, 0}};
            if (m_pQuads != nullptr)
                record = m_pQuads[i];
            std::memcpy(old.m_aHead, &record, sizeof(old.m_aHead));
            old.m_nGroundType = packed ? PackGroundType(record.m_nGroundType) : record.m_nGroundType;
            // The packed form keeps obstacle flag bits 0 to 3 only: flags 0x13 are stored as 0x03.
            old.m_nObstacleFlags = packed ? static_cast<uint8_t>(record.m_nObstacleFlags & 0x0F)
                                          : record.m_nObstacleFlags;
            Write(archive, old);
        }
    }

    if (v >= QuadNetVersion::kHalfLightingProbes)
    {
        // Below the probe-size version the reader takes W x H probes.
        const uint64_t probes = v >= QuadNetVersion::kProbeGridSize
                                    ? static_cast<uint64_t>(std::max(m_nProbeWidth, 0)) *
                                          static_cast<uint64_t>(std::max(m_nProbeHeight, 0))
                                    : n;
        // The number of probes really in memory, which may differ from the number the reader
        // expects. Negative sizes count as 0, and so does a released array.
        const uint64_t held = m_pProbes != nullptr ? static_cast<uint64_t>(std::max(m_nProbeWidth, 0)) *
                                                         static_cast<uint64_t>(std::max(m_nProbeHeight, 0))
                                                   : 0;
        // Taking the smaller number keeps the write inside m_pProbes, and zeros fill the rest.
        // With a 10 x 10 quad grid, a 5 x 5 probe grid and a version without probe sizes, 25
        // probes are written, followed by 75 zero blocks.
        const uint64_t written = std::min(probes, held);
        if (written > 0)
            WriteBytes(archive, m_pProbes.get(), sizeof(S2HalfSHCoefficients) * written);
        WriteZeros(archive, sizeof(S2HalfSHCoefficients) * (probes - written));
        if (m_pLightFactors != nullptr)
            WriteBytes(archive, m_pLightFactors.get(), n);
        else
            WriteZeros(archive, n);
    }
    else if (v >= QuadNetVersion::kFloatLightingProbes)
    {
        const uint64_t held = m_pProbes != nullptr ? static_cast<uint64_t>(std::max(m_nProbeWidth, 0)) *
                                                         static_cast<uint64_t>(std::max(m_nProbeHeight, 0))
                                                   : 0;
        for (uint64_t i = 0; i < n; ++i)
        {
            // Probes past the held ones keep these zeros, so n blocks of 28 floats go out in every
            // case. This form has no light factors.
            float values[28] = {};
            if (i < held)
                D3DXFloat16To32Array(values, m_pProbes[i].m_aValues, 28);
            WriteBytes(archive, values, sizeof(values));
        }
    }

    Write(archive, m_fCellWidth);
    Write(archive, m_fCellHeight);
    Write(archive, m_fStepLength);

    // Each entry is a key and a count (8 bytes), then 5 bytes per link: one for the sub-net and
    // four for the point. Load checks its counts against these same sizes.
    Write(archive, m_Links.GetCount());
    for (const auto& [point, links] : m_Links)
    {
        Write(archive, point);
        Write(archive, links.GetCount());
        for (const SQuadNetPointIndex& link : links)
        {
            Write(archive, link.m_nSubNet);
            Write(archive, link.m_nPoint);
        }
    }

    if (v >= QuadNetVersion::kSubNetFlag)
        Write(archive, m_nFlags);
}

// Sizes are read into locals and checked against the remaining bytes before they reach the members
// or any allocation. The later blocks check again, because the optional second grid and the link
// lists have lengths the first sum cannot know.
bool C2SubQuadNet::Load(C2Archive& archive, SQuadNetLoadError& error, int32_t index)
{
    using namespace QuadNetIO;
    ReleaseData();
    m_Links.Clear();
    const uint32_t v = archive.GetVersion();

    auto fail = [&](const char* what)
    {
        // The offset is the position when the check failed, which is after the last field read and
        // not at the start of the sub-net.
        error.Set("navigation net: sub-net %d: %s (archive offset %u)", index, what,
                  static_cast<unsigned>(archive.GetPosition()));
        return false;
    };

    // Four floats and two 32-bit sizes make 24 bytes.
    if (archive.GetRemaining() < 24)
        return fail("truncated header");
    Read(archive, m_vMin.x);
    Read(archive, m_vMin.y);
    Read(archive, m_vMax.x);
    Read(archive, m_vMax.y);
    int32_t width = 0;
    int32_t height = 0;
    Read(archive, width);
    Read(archive, height);
    // Infinity has to be refused here, because a maximum of infinity would pass the extent test
    // that follows.
    if (!IsFinite(m_vMin.x) || !IsFinite(m_vMin.y) || !IsFinite(m_vMax.x) || !IsFinite(m_vMax.y))
        return fail("corner is not a finite number");
    // Heights are interpolated over the extent: it must not be empty.
    if (!(m_vMax.x > m_vMin.x) || !(m_vMax.y > m_vMin.y))
        return fail("rectangle has no extent");
    // Bilinear samples need two columns and two rows.
    if (width < 2 || height < 2)
        return fail("grid is smaller than 2 x 2");

    // Without stored probe sizes the probe grid has the dimensions of the quad grid.
    int32_t probeWidth = width;
    int32_t probeHeight = height;
    if (v >= QuadNetVersion::kProbeGridSize)
    {
        if (archive.GetRemaining() < 8)
            return fail("truncated probe size");
        Read(archive, probeWidth);
        Read(archive, probeHeight);
        // The sign must be tested before the casts below: -1 x -1 would multiply to 1 in unsigned
        // 64-bit arithmetic and look like a valid grid. Zero is accepted and gives an empty probe
        // array.
        if (probeWidth < 0 || probeHeight < 0)
            return fail("negative probe grid size");
    }

    // The products are formed in 64 bits because 65536 x 65536 would wrap to 0 in 32 bits. The
    // limit that follows keeps the count and the quad indices within int32_t.
    const uint64_t n = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const uint64_t probes = static_cast<uint64_t>(probeWidth) * static_cast<uint64_t>(probeHeight);
    if (n > static_cast<uint64_t>(INT32_MAX) || probes > static_cast<uint64_t>(INT32_MAX))
        return fail("grid too large");

    // Everything the stream must still hold for this sub-net, before any allocation.
    uint64_t needed = 4 * n;
    // With a presence byte only that byte is counted, since it is not yet known whether a grid
    // follows it.
    needed += v >= QuadNetVersion::kLayerPresenceByte ? 1 : 4 * n;
    needed += (v >= QuadNetVersion::kRawQuadRecords ? sizeof(S2QuadNetPoint) : kOldRecordSize) * n;
    if (v >= QuadNetVersion::kHalfLightingProbes)
        needed += sizeof(S2HalfSHCoefficients) * probes + n;
    else if (v >= QuadNetVersion::kFloatLightingProbes)
        needed += kFloatProbeSize * n;
    // Three floats (12 bytes), the link count (4) and, where the version has it, the flag byte.
    // The link entries themselves are checked while they are read.
    needed += 12 + 4 + (v >= QuadNetVersion::kSubNetFlag ? 1 : 0);
    if (archive.GetRemaining() < needed)
        return fail("grid sizes exceed the bytes that remain");

    m_nWidth = width;
    m_nHeight = height;
    m_fInvWidth = 1.0f / static_cast<float>(width);
    m_nProbeWidth = probeWidth;
    m_nProbeHeight = probeHeight;
    m_nCount = static_cast<int32_t>(n);

    m_pHeights = std::make_unique<float[]>(n);
    m_pQuads = std::make_unique<S2QuadNetPoint[]>(n);
    for (uint64_t i = 0; i < n; ++i)
        m_pQuads[i] = S2QuadNetPoint{255, {0, 0, 0}, -1, 0, 0, {0, 0}};
    // Probes and light bytes the stream does not carry stay zero.
    m_pProbes = std::make_unique<S2HalfSHCoefficients[]>(probes);
    m_pLightFactors = std::make_unique<uint8_t[]>(n);

    ReadBytes(archive, m_pHeights.get(), 4 * n);

    // Versions without the presence byte always carry the second grid.
    bool layerPresent = true;
    if (v >= QuadNetVersion::kLayerPresenceByte)
    {
        uint8_t present = 0;
        Read(archive, present);
        layerPresent = present != 0;
    }
    if (layerPresent)
    {
        if (archive.GetRemaining() < 4 * n)
            return fail("truncated second height grid");
        m_pLayerHeights = std::make_unique<float[]>(n);
        ReadBytes(archive, m_pLayerHeights.get(), 4 * n);
    }

    if (v >= QuadNetVersion::kRawQuadRecords)
    {
        // A second grid behind a presence byte was not part of the first sum and may have used up
        // bytes that were counted for the records.
        if (archive.GetRemaining() < sizeof(S2QuadNetPoint) * n)
            return fail("truncated quad records");
        ReadBytes(archive, m_pQuads.get(), sizeof(S2QuadNetPoint) * n);
    }
    else
    {
        if (archive.GetRemaining() < kOldRecordSize * n)
            return fail("truncated quad records");
        const bool packed = v < QuadNetVersion::kUnpackedQuadRecords;
        for (uint64_t i = 0; i < n; ++i)
        {
            S2OldQuadNetPoint old{};
            Read(archive, old);
            S2QuadNetPoint& record = m_pQuads[i];
            std::memcpy(&record, old.m_aHead, sizeof(old.m_aHead));
            // Padding is not in the old stream.
            record.m_aPadding0[0] = record.m_aPadding0[1] = record.m_aPadding0[2] = 0;
            record.m_nGroundType = packed ? UnpackGroundType(old.m_nGroundType) : old.m_nGroundType;
            record.m_nObstacleFlags =
                packed ? static_cast<uint8_t>(old.m_nObstacleFlags & 0x0F) : old.m_nObstacleFlags;
            record.m_aPadding1[0] = record.m_aPadding1[1] = 0;
        }
    }

    if (v >= QuadNetVersion::kHalfLightingProbes)
    {
        if (archive.GetRemaining() < sizeof(S2HalfSHCoefficients) * probes + n)
            return fail("truncated lighting");
        ReadBytes(archive, m_pProbes.get(), sizeof(S2HalfSHCoefficients) * probes);
        ReadBytes(archive, m_pLightFactors.get(), n);
    }
    else if (v >= QuadNetVersion::kFloatLightingProbes)
    {
        // Only the probes are stored at these versions, so the light factors keep the zeros they
        // were allocated with.
        if (archive.GetRemaining() < kFloatProbeSize * n)
            return fail("truncated lighting");
        // The probe grid equals the quad grid at these versions.
        for (uint64_t i = 0; i < n; ++i)
        {
            float values[28];
            ReadBytes(archive, values, sizeof(values));
            D3DXFloat32To16Array(m_pProbes[i].m_aValues, values, 28);
        }
    }

    if (archive.GetRemaining() < 16)
        return fail("truncated cell sizes");
    Read(archive, m_fCellWidth);
    Read(archive, m_fCellHeight);
    // The step length is not tested here; MarchCells turns down a step that is not positive and
    // finite.
    Read(archive, m_fStepLength);
    // Points are rounded to quads by dividing by the cell size.
    if (!IsFinite(m_fCellWidth) || !IsFinite(m_fCellHeight) || !(m_fCellWidth > 0.0f) || !(m_fCellHeight > 0.0f))
        return fail("cell size is not a positive number");

    int32_t entries = 0;
    Read(archive, entries);
    // Each entry takes at least its key and its count.
    if (!archive.CanRead(entries, 8))
        return fail("link count exceeds the bytes that remain");
    for (int32_t e = 0; e < entries; ++e)
    {
        // The check on the entry count covered only 8 bytes per entry, and the lists of earlier
        // entries may have used more than that.
        if (archive.GetRemaining() < 8)
            return fail("truncated link entry");
        int32_t point = 0;
        int32_t count = 0;
        Read(archive, point);
        Read(archive, count);
        if (!archive.CanRead(count, 5))
            return fail("link list exceeds the bytes that remain");
        ALinkList links;
        for (int32_t i = 0; i < count; ++i)
        {
            SQuadNetPointIndex link;
            Read(archive, link.m_nSubNet);
            Read(archive, link.m_nPoint);
            links.Add(link);
        }
        m_Links[point] = links;
    }

    if (v >= QuadNetVersion::kSubNetFlag)
    {
        // The link lists may have consumed the byte that was counted for the flag.
        if (archive.GetRemaining() < 1)
            return fail("truncated flag byte");
        Read(archive, m_nFlags);
    }
    return true;
}
