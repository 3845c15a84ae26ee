/*
 * Clones the loaded net before that net drops its lighting data, and drops the clone's quad
 * records only after its coverage cells are built.
 */
#include "navigation/quadnet/QuadNetLevelLoad.h"

#include "navigation/quadnet/C2QuadNet.h"

C2QuadNet* PrepareLoadedQuadNet(C2QuadNet* loaded)
{
    if (loaded == nullptr)
        return nullptr;
    C2QuadNet* copy = loaded->Clone();
    loaded->ReleaseLightingData();
    // A copy with a load error is deleted, so null also stands for a refused net.
    if (copy->GetLoadError() != nullptr)
    {
        delete copy;
        return nullptr;
    }
    const int32_t columns = copy->m_nCoverageColumns;
    copy->BuildCoverageCells();
    if (copy->m_nCoverageColumns != columns)
    {
        loaded->m_nCoverageColumns = copy->m_nCoverageColumns;
        loaded->m_nCoverageRows = copy->m_nCoverageRows;
        loaded->m_CoverageCells = copy->m_CoverageCells;
    }
    copy->ReleaseQuadRecords();
    return copy;
}
