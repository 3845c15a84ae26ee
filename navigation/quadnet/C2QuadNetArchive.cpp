// The archive form of the navigation net, its copy for the graphics thread and
// its coverage cells.
#include <cmath>

#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/CStrictureNet.h"
#include "navigation/quadnet/QuadNetArchiveIO.h"
#include "navigation/quadnet/QuadNetVersions.h"

void SQuadNetPointIndex::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        QuadNetIO::Write(archive, m_nSubNet);
        QuadNetIO::Write(archive, m_nPoint);
    }
    else
    {
        QuadNetIO::Read(archive, m_nSubNet);
        QuadNetIO::Read(archive, m_nPoint);
    }
}

void C2QuadNet::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        Store(archive);
        return;
    }
    m_LoadError.Reset();
    NextRevision();
    if (!Load(archive))
    {
        // Leave no half-built net behind.
        Clear();
        m_StrictureNets.DeleteAll();
    }
}

void C2QuadNet::Store(C2Archive& archive) const
{
    using namespace QuadNetIO;
    const uint32_t v = archive.GetVersion();
    if (v >= QuadNetVersion::kStrictureNets)
    {
        Write(archive, m_StrictureNets.GetCount());
        SQuadNetLoadError unused;
        for (CStrictureNet* net : m_StrictureNets)
            net->Serialize(archive, unused);
    }
    Write(archive, m_SubNets.GetCount());
    SQuadNetLoadError unused;
    for (C2SubQuadNet* subNet : m_SubNets)
        subNet->Serialize(archive, unused);
    Write(archive, m_vBoundsMin.x);
    Write(archive, m_vBoundsMin.y);
    Write(archive, m_vBoundsMax.x);
    Write(archive, m_vBoundsMax.y);
    Write(archive, m_fQuadWidth);
    Write(archive, m_fQuadHeight);
    Write(archive, m_fThirdSetting);
    if (v >= QuadNetVersion::kCoverageCells)
    {
        Write(archive, m_CoverageCells.GetCount());
        for (int32_t cell : m_CoverageCells)
            Write(archive, cell);
        Write(archive, m_nCoverageColumns);
        if (v >= QuadNetVersion::kCoverageRows)
            Write(archive, m_nCoverageRows);
    }
}

bool C2QuadNet::Load(C2Archive& archive)
{
    using namespace QuadNetIO;
    const uint32_t v = archive.GetVersion();
    auto fail = [&](const char* what)
    {
        m_LoadError.Set("navigation net: %s (archive offset %u)", what, static_cast<unsigned>(archive.GetPosition()));
        return false;
    };
    if (v > C2Archive::CurrentVersion)
        return fail("archive is newer than this program");

    if (v >= QuadNetVersion::kStrictureNets)
    {
        m_StrictureNets.DeleteAll();
        if (archive.GetRemaining() < 4)
            return fail("truncated stricture net count");
        int32_t count = 0;
        Read(archive, count);
        // A stricture net takes at least 24 bytes.
        if (!archive.CanRead(count, 24))
            return fail("stricture net count exceeds the bytes that remain");
        for (int32_t i = 0; i < count; ++i)
        {
            auto* net = new CStrictureNet();
            m_StrictureNets.Add(net);
            if (!net->Load(archive, m_LoadError, i))
                return false;
        }
    }

    Clear();
    if (archive.GetRemaining() < 4)
        return fail("truncated sub-net count");
    int32_t count = 0;
    Read(archive, count);
    if (count < 0 || count > kMaxSubNets)
        return fail("more than 255 sub-nets");
    for (int32_t i = 0; i < count; ++i)
    {
        auto* subNet = new C2SubQuadNet();
        m_SubNets.Add(subNet);
        if (!subNet->Serialize(archive, m_LoadError, i))
            return false;
    }
    for (C2SubQuadNet* subNet : m_SubNets)
        subNet->m_pOwner = this;
    BuildSubNetIndex();

    if (archive.GetRemaining() < 28)
        return fail("truncated bounds and quad size");
    Read(archive, m_vBoundsMin.x);
    Read(archive, m_vBoundsMin.y);
    Read(archive, m_vBoundsMax.x);
    Read(archive, m_vBoundsMax.y);
    Read(archive, m_fQuadWidth);
    Read(archive, m_fQuadHeight);
    Read(archive, m_fThirdSetting);
    // Distances and circle samples are counted in quads. A net without
    // sub-nets answers nothing, so its quad size does not matter.
    if (count > 0 && (!std::isfinite(m_fQuadWidth) || !std::isfinite(m_fQuadHeight) || !(m_fQuadWidth > 0.0f) ||
                      !(m_fQuadHeight > 0.0f)))
        return fail("quad size is not a positive number");

    if (v >= QuadNetVersion::kCoverageCells)
    {
        if (archive.GetRemaining() < 4)
            return fail("truncated coverage cells");
        int32_t cells = 0;
        Read(archive, cells);
        if (cells < 0 || static_cast<uint64_t>(cells) * 4 + 4 > archive.GetRemaining())
            return fail("coverage cell count exceeds the bytes that remain");
        for (int32_t i = 0; i < cells; ++i)
        {
            int32_t cell = 0;
            Read(archive, cell);
            m_CoverageCells.Add(cell);
        }
        Read(archive, m_nCoverageColumns);
        if (v >= QuadNetVersion::kCoverageRows)
        {
            if (archive.GetRemaining() < 4)
                return fail("truncated coverage row count");
            Read(archive, m_nCoverageRows);
        }
        else
            m_nCoverageRows = m_nCoverageColumns;
    }
    return true;
}

C2QuadNet* C2QuadNet::Clone() const
{
    C2Archive archive;
    Store(archive);
    archive.RewindForLoad();
    auto* copy = new C2QuadNet();
    copy->Serialize(archive);
    return copy;
}

void C2QuadNet::BuildCoverageCells()
{
    // One cell per 50 units of the bounds.
    const int32_t columns = QuadNetMath::TruncToInt(std::fabs(m_vBoundsMin.x - m_vBoundsMax.x) * 0.02f);
    if (columns == m_nCoverageColumns)
        return;
    m_CoverageCells.Clear();
    m_nCoverageColumns = columns;
    m_nCoverageRows = QuadNetMath::TruncToInt(std::fabs(m_vBoundsMin.y - m_vBoundsMax.y) * 0.02f);
    for (C2SubQuadNet* subNet : m_SubNets)
    {
        if (subNet->m_pQuads == nullptr)
            continue;
        for (int32_t i = 0; i < subNet->m_nCount; ++i)
        {
            // Positions come from this net: while a level loads it is the one
            // the any-thread lookup would fall back to.
            D3DXVECTOR2 position;
            if (!GetRecordPosition(&subNet->m_pQuads[i], position))
                continue;
            const int32_t cx = QuadNetMath::TruncToInt((position.x - m_vBoundsMin.x) * 0.02f);
            const int32_t cy = QuadNetMath::TruncToInt((position.y - m_vBoundsMin.y) * 0.02f);
            // A quad a whole cell before the bounds' minimum would get a number
            // outside the grid (negative, or naming a cell of another column)
            // that a reader indexing by cell number would take: it is left out
            // like the quads beyond the grid.
            if (cx < 0 || cy < 0 || cx >= columns || cy >= m_nCoverageRows)
                continue;
            // Bounds from a level file can make the grid too large to number
            // its cells in 32 bits; such cells are left out.
            const int64_t number = static_cast<int64_t>(cy) + static_cast<int64_t>(cx) * m_nCoverageRows;
            if (number > INT32_MAX)
                continue;
            const auto cell = static_cast<int32_t>(number);
            // The list stays sorted, so the bisection finds a cell already held.
            if (m_CoverageCells.BinarySearch(cell) < 0)
                m_CoverageCells.InsertSorted(cell);
        }
    }
}
