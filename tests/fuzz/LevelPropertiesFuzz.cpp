// Level files come from disk and from modders: the level property section read
// from any bytes at any version must load or be refused, and every query on
// what loaded must stay in bounds and end.
#include <cstdint>
#include <cstring>

#include "foundation/C2Archive.h"
#include "navigation/quadnet/C2Stricture.h"
#include "navigation/regions/C2HidingArea.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "tests/fuzz/FuzzArchive.h"

namespace
{
void QueryObstacles(C2LevelPropertyContainer& container, const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    for (const auto& entry : container.GetObstacleLists())
    {
        for (const C2Obstacle* obstacle : entry.second)
        {
            if (obstacle == nullptr)
                continue;
            obstacle->ContainsPoint(a);
            obstacle->ContainsPoint(b, false);
            obstacle->IntersectsSegment(a, b);
            obstacle->GetOutlineDistance(0, obstacle->GetPointCount() - 1);
            obstacle->GetOutlineDistance(1, 0);
            obstacle->GetNextVertex(obstacle->GetPointCount() - 1);
            obstacle->GetCentre();
            C2Obstacle copy(*obstacle);
            A2Array<C2RegionPro3000*> pieces;
            if (obstacle->GetPointCount() <= 64)
                C2RegionPro3000::Split(pieces, *obstacle, a, b);
            pieces.DeleteAll();
        }
    }
    container.SegmentHitsObstacles(&a, &b);
    container.SegmentHitsObstacles(&a, &b, &a, 100.0f);
    container.GetFreeWidth(&a, &b, 300);
    container.HasObstacleBeside(&a, &b, 220.0f);
    container.IsInHidingArea(a);
    for (int32_t i = 0; i < container.GetHidingAreaCount(); ++i)
        container.GetHidingArea(i)->GetCentre();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes pick the version (0 to 729, past the newest one), sixteen two points.
    uint16_t selector = 0;
    float points[4];
    if (!TakeSelectorAndPoints(data, size, selector, points))
        return 0;
    const uint32_t version = selector % 730u;

    C2Archive archive;
    OpenForLoad(archive, data, size, version);
    C2LevelPropertyContainer container;
    container.Serialize(archive);
    if (container.GetLoadError() != nullptr)
        return 0;

    const D3DXVECTOR2 a(points[0], points[1]);
    const D3DXVECTOR2 b(points[2], points[3]);
    QueryObstacles(container, a, b);
    if (const C2Obstacle* first = container.GetObstacle(0, 1))
    {
        if (first->GetPointCount() > 1)
            QueryObstacles(container, first->GetPoint(0), first->GetPoint(1));
    }

    // Stored at the current version (what every store writes), it loads back and stores to the same bytes.
    RequireStableStore(
        container, C2Archive::CurrentVersion,
        [](C2LevelPropertyContainer& record, C2Archive& out) { record.Serialize(out); },
        [](C2LevelPropertyContainer& record, C2Archive& in) {
            record.Serialize(in);
            return record.GetLoadError() == nullptr && !in.HasOverrun();
        });

    // Store and load again at the current version.
    C2Archive out;
    container.Serialize(out);
    out.RewindForLoad();
    C2LevelPropertyContainer again;
    again.Serialize(out);

    // Editing operations on what loaded, kept small enough to stay quick.
    int32_t total = 0;
    for (const auto& entry : container.GetObstacleLists())
        total += entry.second.GetCount();
    if (total <= 16)
    {
        for (const auto& entry : again.GetObstacleLists())
            again.MergeObstacleGroup(entry.first);
    }
    int32_t nodes = 0;
    for (int32_t i = 0; i < container.GetStrictureCount(); ++i)
        nodes += container.GetStricture(i)->GetNodeCount();
    if (nodes <= 64)
    {
        A2Array<C2Stricture*> strictures;
        for (int32_t i = 0; i < container.GetStrictureCount(); ++i)
            strictures.Add(new C2Stricture(*container.GetStricture(i)));
        again.SetStrictures(std::move(strictures));
    }
    container.RemoveObstaclesByName(-1, true);
    container.RemoveObstacle(0, 1, false);
    return 0;
}
