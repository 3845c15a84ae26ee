// Terrain physics: trigger boxes over partitions of the navigation net, and
// heightfields built under them while something physical is there.
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsObjectBase.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kTerrainMaxError = 5.0f;
constexpr int32_t kTerrainSubSteps = 10;
constexpr int32_t kTerrainMaxRefinements = 100;
// Heightfields are made small and square; a partition never needs more.
constexpr int32_t kTerrainMaxSamples = 1024;

// Refuses NaN, the infinities, zero and negative sizes, because BuildTerrain divides the partition
// size by the result.
bool TerrainUsableCell(float size)
{
    return std::isfinite(size) && size > 0.0f;
}
} // namespace

// Limits a height to the 16-bit range and cuts off the fraction towards zero, so 12.9 becomes 12
// and -12.9 becomes -12. BuildHeightField uses a height scale of 1, so one sample step is one
// world unit.
int16_t C2PhysicsHandler::HeightToSample(float height)
{
    // NaN fails both range tests below and would reach the cast, whose result is undefined for it.
    if (std::isnan(height))
        return 0;
    if (height >= 32767.0f)
        return 32767;
    if (height <= -32768.0f)
        return -32768;
    return static_cast<int16_t>(height);
}

void C2PhysicsHandler::ReleasePartitionHeightField(S2HeightFieldPartitionInfo* partition)
{
    // The actor goes first because its shape still refers to the heightfield.
    if (partition->pHeightFieldActor != nullptr)
        ReleaseSceneActor(partition->pHeightFieldActor);
    if (partition->pHeightField != nullptr && m_pSDK != nullptr)
        m_pSDK->releaseHeightField(*partition->pHeightField);
    // The cleared pointers make a second call harmless, and the null actor is what lets
    // TouchPartition queue this partition again.
    partition->pHeightFieldActor = nullptr;
    partition->pHeightFieldShape = nullptr;
    partition->pHeightField = nullptr;
}

void C2PhysicsHandler::ReleaseMeshes()
{
    // The map owns the partitions. The waiting and built lists hold the same pointers, so all
    // three are emptied together, or StepPartitions would work on deleted partitions.
    for (auto& entry : m_partitions)
    {
        S2HeightFieldPartitionInfo* partition = entry.second;
        ReleasePartitionHeightField(partition);
        if (partition->pBoxActor != nullptr)
            ReleaseSceneActor(partition->pBoxActor);
        delete partition;
    }
    m_partitions.Clear();
    m_waitingPartitions.Clear();
    m_builtPartitions.Clear();
}

void C2PhysicsHandler::BuildTerrain()
{
    // Old partitions are dropped before any check, so a scene or link that can no longer give
    // terrain ends with none instead of stale boxes.
    ReleaseMeshes();
    if (m_pScene == nullptr || m_pLink == nullptr || !m_pLink->HasQuadNet())
        return;
    float cellX = 0.0f;
    float cellY = 0.0f;
    m_pLink->GetCellSize(cellX, cellY);
    // A net without a usable cell size gets no partitions: their size would be undefined.
    if (!TerrainUsableCell(cellX) || !TerrainUsableCell(cellY))
        return;
    // The partition size is rounded up to whole net cells. With a default of 1000 and cells of
    // 300, ceil(3.33) gives 4 cells, so 1200.
    m_fPartitionSizeX = std::ceil(kDefaultPartitionSize / cellX) * cellX;
    m_fPartitionSizeY = std::ceil(kDefaultPartitionSize / cellY) * cellY;
    for (int32_t subNet = 0; subNet < m_pLink->GetSubNetCount(); ++subNet)
    {
        S2PhysicsSubNetInfo info;
        if (!m_pLink->GetSubNet(subNet, info) || !info.bPhysics)
            continue;
        const float width = info.fMaxX - info.fMinX;
        const float height = info.fMaxY - info.fMinY;
        // The negated comparisons also reject NaN, which a plain "<= 0" test would let through.
        if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height))
            continue;
        // A strip narrower than half a partition gets its own narrower
        // partition: bodies that landed there would fall for ever.
        const int32_t columns = static_cast<int32_t>(std::min(std::ceil(width / m_fPartitionSizeX), 4096.0f));
        // The cap is applied while the value is still a float, so a huge sub-net cannot overflow
        // the conversion to an integer.
        const int32_t rows = static_cast<int32_t>(std::min(std::ceil(height / m_fPartitionSizeY), 4096.0f));
        for (int32_t c = 0; c < columns; ++c)
        {
            for (int32_t r = 0; r < rows; ++r)
            {
                // The probe carries only the grid position that GetPartitionRect needs. The heap
                // copy is made once the box actor exists, so the skips below have nothing to free.
                S2HeightFieldPartitionInfo probe;
                probe.nSubNet = subNet;
                probe.nColumn = c;
                probe.nRow = r;
                float minX, minY, extentX, extentY;
                if (!GetPartitionRect(probe, minX, minY, extentX, extentY))
                    continue;
                NxBoxShapeDesc box;
                // Box dimensions are half extents. Together with the centre at z 0 the box reaches
                // from -10000 to 10000, so height hardly matters for a touch.
                box.dimensions = NxVec3(extentX * 0.5f, extentY * 0.5f, 10000.0f);
                box.shapeFlags = 0x120007;
                NxActorDesc desc;
                desc.globalPose.t = NxVec3(minX + extentX * 0.5f, minY + extentY * 0.5f, 0.0f);
                desc.shapes.push_back(&box);
                NxActor* actor = m_pScene->createActor(desc);
                if (actor == nullptr)
                    continue;
                actor->setGroup(static_cast<uint16_t>(m_nPartitionGroup));
                NxShape* shape = actor->getShapes()[0];
                shape->setGroup(static_cast<uint16_t>(m_nPartitionGroup));
                auto* partition = new S2HeightFieldPartitionInfo(probe);
                partition->pBoxActor = actor;
                partition->pBoxShape = shape;
                // The box shape is the key, because the shape is all that TouchPartition is given
                // to find the partition.
                m_partitions.Set(shape, partition);
            }
        }
    }
}

// Works out the rectangle from the grid position and the current sub-net bounds. The last column
// or row gets what is left: a width of 2500 with partitions of 1000 gives extents of 1000, 1000
// and 500. It returns false when the sub-net can't be read or nothing is left, and the outputs are
// then not to be used.
bool C2PhysicsHandler::GetPartitionRect(const S2HeightFieldPartitionInfo& partition, float& minX, float& minY,
                                        float& extentX, float& extentY) const
{
    S2PhysicsSubNetInfo info;
    if (m_pLink == nullptr || !m_pLink->GetSubNet(partition.nSubNet, info))
        return false;
    const float offsetX = static_cast<float>(partition.nColumn) * m_fPartitionSizeX;
    const float offsetY = static_cast<float>(partition.nRow) * m_fPartitionSizeY;
    minX = info.fMinX + offsetX;
    minY = info.fMinY + offsetY;
    extentX = std::min(m_fPartitionSizeX, info.fMaxX - info.fMinX - offsetX);
    extentY = std::min(m_fPartitionSizeY, info.fMaxY - info.fMinY - offsetY);
    return extentX > 0.0f && extentY > 0.0f;
}

void C2PhysicsHandler::TouchPartition(NxShape* triggerShape)
{
    // Shapes that are not partition boxes are ignored.
    if (!m_partitions.Contains(triggerShape))
        return;
    S2HeightFieldPartitionInfo* partition = m_partitions.Get(triggerShape);
    // Only queues the partition; StepPartitions does the building. The two tests keep it from
    // being built twice or queued twice.
    if (partition->pHeightFieldActor == nullptr && !m_waitingPartitions.Contains(partition))
        m_waitingPartitions.Add(partition);
    // Each touch restarts the age, which keeps a built heightfield alive while something stays in
    // the box.
    partition->nAge = 0;
}

// Builds the terrain under an object's centre at once instead of waiting for StepPartitions, then
// sets the contact flags between that terrain and the object's actors. The result tells whether a
// partition lies under the centre.
bool C2PhysicsHandler::BuildTerrainAround(C2PhysicsObjectBase* object)
{
    if (object == nullptr || object->GetActorCount() == 0)
        return false;
    const NxVec3 centre = object->GetCentre();
    for (auto& entry : m_partitions)
    {
        S2HeightFieldPartitionInfo* partition = entry.second;
        float minX, minY, extentX, extentY;
        if (!GetPartitionRect(*partition, minX, minY, extentX, extentY))
            continue;
        // Both edges count as inside, so a centre exactly on a shared border fits two partitions
        // and the first one met in the map is taken.
        if (centre.x < minX || centre.x > minX + extentX || centre.y < minY || centre.y > minY + extentY)
            continue;
        // A partition already in the queue is left to StepPartitions, so it isn't built here and
        // then again from the queue.
        if (partition->pHeightFieldActor == nullptr && !m_waitingPartitions.Contains(partition))
        {
            BuildHeightField(partition);
            if (!m_builtPartitions.Contains(partition))
                m_builtPartitions.Add(partition);
        }
        if (partition->pHeightFieldActor != nullptr)
        {
            // The flag is set per pair of actors, so each actor of the object needs its own call.
            // Actors with no scene actor under their id are skipped.
            for (int32_t i = 0; i < object->GetActorCount(); ++i)
                if (NxActor* nx = m_actors.FindValue(object->GetActor(i)->GetId()))
                    m_pScene->setActorPairFlags(*partition->pHeightFieldActor, *nx, NX_NOTIFY_CONTACT_MODIFICATION);
        }
        return true;
    }
    return false;
}

// Finds how many samples per side the heightfield needs. It starts with the four corners and adds
// one sample per side until the interpolated surface is within kTerrainMaxError of the net or a
// limit is reached. It returns 0 without a usable rectangle, which BuildHeightField rejects as
// less than 2.
int32_t C2PhysicsHandler::ChooseSampleCount(const S2HeightFieldPartitionInfo& partition) const
{
    float minX, minY, extentX, extentY;
    if (!GetPartitionRect(partition, minX, minY, extentX, extentY))
        return 0;
    float cellX = 0.0f;
    float cellY = 0.0f;
    m_pLink->GetCellSize(cellX, cellY);
    float m = std::min(cellX, cellY);
    // Samples need not be closer than 10 units, even on a finer net. The negated test also
    // replaces NaN.
    if (!(m > 10.0f))
        m = 10.0f;
    // The count at which samples lie about one spacing apart along the longer side. An extent of
    // 300 with a spacing of 30 gives 10 gaps and so 11 samples.
    const int32_t w =
        std::max(static_cast<int32_t>(extentY / m + 0.5f) + 1, static_cast<int32_t>(extentX / m + 0.5f) + 1);
    int32_t n = 2;
    std::vector<float> heights;
    for (int32_t refinements = 0;; ++refinements)
    {
        float error = 0.0f;
        // Once n reaches w the error stays 0, which ends the loop without measuring.
        if (n < w)
        {
            const float stepX = extentX / static_cast<float>(n - 1);
            const float stepY = extentY / static_cast<float>(n - 1);
            heights.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0f);
            for (int32_t r = 0; r < n; ++r)
                for (int32_t c = 0; c < n; ++c)
                    heights[static_cast<size_t>(r) * n + c] = m_pLink->SampleHeight(
                        partition.nSubNet, minX + static_cast<float>(c) * stepX, minY + static_cast<float>(r) * stepY);
            for (int32_t r = 0; r + 1 < n; ++r)
            {
                for (int32_t c = 0; c + 1 < n; ++c)
                {
                    // The four samples around one grid cell: the first digit steps along the rows
                    // (y), the second along the columns (x).
                    const float h00 = heights[static_cast<size_t>(r) * n + c];
                    const float h01 = heights[static_cast<size_t>(r) * n + c + 1];
                    const float h10 = heights[static_cast<size_t>(r + 1) * n + c];
                    const float h11 = heights[static_cast<size_t>(r + 1) * n + c + 1];
                    for (int32_t i = 0; i < kTerrainSubSteps; ++i)
                    {
                        for (int32_t j = 0; j < kTerrainSubSteps; ++j)
                        {
                            // The fractions run from 0 to 0.9, since 1.0 is the start of the next
                            // cell. Each cell costs 100 height lookups, so a grid of 11 by 11
                            // samples costs 10000 for one pass.
                            const float u = static_cast<float>(i) / kTerrainSubSteps;
                            const float v = static_cast<float>(j) / kTerrainSubSteps;
                            // Blends along x first and then along y. Corners 0, 10, 20 and 30 with
                            // u and v at 0.5 give 5 and 25, and so 15.
                            const float bilinear =
                                (h00 * (1 - u) + h01 * u) * (1 - v) + (h10 * (1 - u) + h11 * u) * v;
                            // The y spacing for y (the x spacing stands for both only in a square).
                            const float surface = m_pLink->SampleHeight(
                                partition.nSubNet, minX + (static_cast<float>(c) + u) * stepX,
                                minY + (static_cast<float>(r) + v) * stepY);
                            const float difference = std::fabs(bilinear - surface);
                            if (difference > error)
                                error = difference;
                        }
                    }
                }
            }
        }
        // Starting from 2 with at most 100 refinements, n ends at 102 or less, below
        // kTerrainMaxSamples.
        if (error > kTerrainMaxError && refinements < kTerrainMaxRefinements && n < kTerrainMaxSamples)
            ++n;
        else
            return n;
    }
}

// Samples the net, makes the heightfield and puts an actor for it in the scene. The partition must
// not have a heightfield yet, as its pointers are overwritten without a release. They are set only
// after the actor exists, so a failed build leaves them as they were.
bool C2PhysicsHandler::BuildHeightField(S2HeightFieldPartitionInfo* partition)
{
    if (partition == nullptr || m_pScene == nullptr || m_pSDK == nullptr)
        return false;
    float minX, minY, extentX, extentY;
    if (!GetPartitionRect(*partition, minX, minY, extentX, extentY))
        return false;
    const int32_t n = ChooseSampleCount(*partition);
    if (n < 2)
        return false;
    // n samples have n - 1 gaps between them, so the first and last ones fall exactly on the
    // partition's edges.
    const float stepX = extentX / static_cast<float>(n - 1);
    const float stepY = extentY / static_cast<float>(n - 1);
    std::vector<NxHeightFieldSample> samples(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            samples[static_cast<size_t>(r) * n + c].height = HeightToSample(m_pLink->SampleHeight(
                partition->nSubNet, minX + static_cast<float>(c) * stepX, minY + static_cast<float>(r) * stepY));
    NxHeightFieldDesc fieldDesc;
    fieldDesc.nbColumns = static_cast<uint32_t>(n);
    fieldDesc.nbRows = static_cast<uint32_t>(n);
    fieldDesc.format = 1;
    fieldDesc.sampleStride = 4;
    fieldDesc.samples = samples.data();
    fieldDesc.verticalExtent = 0.0f;
    fieldDesc.thickness = -10000.0f;
    NxHeightField* field = m_pSDK->createHeightField(fieldDesc);
    if (field == nullptr)
        return false;
    NxHeightFieldShapeDesc shapeDesc;
    shapeDesc.heightField = field;
    shapeDesc.shapeFlags = 0x28;
    shapeDesc.heightScale = 1.0f;
    // Rows were sampled along y and columns along x, so the row scale takes the y step. Swapping
    // them would distort any partition that isn't square.
    shapeDesc.rowScale = stepY;
    shapeDesc.columnScale = stepX;
    shapeDesc.holeMaterial = 10;
    NxActorDesc actorDesc;
    actorDesc.shapes.push_back(&shapeDesc);
    // Height along the field's local y, rows along x, columns along z.
    NxMat33& m = actorDesc.globalPose.M;
    // The matrix turns local (a, b, c) into world (c, a, b). With steps of 10, row 2, column 3 and
    // height 7 are local (20, 7, 30) and land at (30, 20, 7) from the partition's corner. It is a
    // pure rotation, without mirroring.
    m.m[0][0] = 0.0f;
    m.m[0][1] = 0.0f;
    m.m[0][2] = 1.0f;
    m.m[1][0] = 1.0f;
    m.m[1][1] = 0.0f;
    m.m[1][2] = 0.0f;
    m.m[2][0] = 0.0f;
    m.m[2][1] = 1.0f;
    m.m[2][2] = 0.0f;
    actorDesc.globalPose.t = NxVec3(minX, minY, 0.0f);
    NxActor* actor = m_pScene->createActor(actorDesc);
    if (actor == nullptr)
    {
        // No partition holds the field yet, so it has to be released here or it would leak.
        m_pSDK->releaseHeightField(*field);
        return false;
    }
    partition->pHeightFieldActor = actor;
    partition->pHeightField = field;
    actor->setGroup(static_cast<uint16_t>(m_nTerrainGroup));
    partition->pHeightFieldShape = actor->getShapes()[0];
    return true;
}

// Builds the queued partitions, then ages the built ones and releases those not touched for too
// long. The boxes stay in the scene, so a later touch can queue a released partition again.
void C2PhysicsHandler::StepPartitions()
{
    for (int32_t i = 0; i < m_waitingPartitions.GetCount();)
    {
        S2HeightFieldPartitionInfo* partition = m_waitingPartitions[i];
        // A partition that fails to build stays queued and is tried again on the next call. The
        // index moves on only when nothing was removed, because another entry then takes place i.
        if (BuildHeightField(partition))
        {
            if (!m_builtPartitions.Contains(partition))
                m_builtPartitions.Add(partition);
            m_waitingPartitions.RemoveAt(i);
        }
        else
            ++i;
    }
    for (int32_t i = 0; i < m_builtPartitions.GetCount();)
    {
        S2HeightFieldPartitionInfo* partition = m_builtPartitions[i];
        // A partition built in the loop above is aged in the same call. If the limit were 3, ages
        // 1 to 3 would be kept and the heightfield released on reaching 4.
        if (++partition->nAge > kPartitionMaxAge)
        {
            ReleasePartitionHeightField(partition);
            m_builtPartitions.RemoveAt(i);
        }
        else
            ++i;
    }
}
