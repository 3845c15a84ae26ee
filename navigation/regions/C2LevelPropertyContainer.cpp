/*
 * Owns the obstacles, hiding areas, ambient sounds and strictures of a level through raw pointers,
 * and answers geometric queries on them. Obstacles are addressed by flag and index, and both the
 * index holder and the obstacles' own sub-region lists store such indices, so a removal either
 * leaves a null slot or renumbers them through RemoveSlot. Code that walks an obstacle list must
 * therefore expect null entries. The width queries shift a segment sideways and put each shifted
 * copy through SegmentHitsObstacles.
 */
#include "navigation/regions/C2LevelPropertyContainer.h"

#include <cmath>

#include "foundation/Geometry.h"
#include "navigation/quadnet/C2Stricture.h"
#include "navigation/regions/C2HidingArea.h"
#include "navigation/regions/C2Obstacle.h"
#include "navigation/regions/SAmbientSound.h"

// Both pointers are borrowed: the destructor frees the lists but neither the net nor the holder,
// so these must outlive the calls that use them.
C2LevelPropertyContainer::C2LevelPropertyContainer(C2QuadNet* quadNet, IObstacleIndexHolder* indexHolder)
    : m_pQuadNet(quadNet), m_pIndexHolder(indexHolder)
{
}

C2LevelPropertyContainer::~C2LevelPropertyContainer()
{
    Clear();
}

void C2LevelPropertyContainer::Clear()
{
    // The lists hold raw pointers, so the obstacles are deleted before the map drops the lists.
    // The point map and the stored settings are not touched here; a failed load resets those
    // itself.
    for (auto& entry : m_Obstacles)
        entry.second.DeleteAll();
    m_Obstacles.Clear();
    m_HidingAreas.DeleteAll();
    m_AmbientSounds.DeleteAll();
    DeleteStrictures();
}

void C2LevelPropertyContainer::DeleteStrictures()
{
    for (C2Stricture* stricture : m_Strictures)
    {
        if (stricture != nullptr)
            stricture->Clear();
    }
    m_Strictures.DeleteAll();
}

// ---- obstacles ----

const C2LevelPropertyContainer::AObstacleList* C2LevelPropertyContainer::GetObstacleList(int32_t flag) const
{
    // The key is tested first because indexing the map with an unknown flag would create a list.
    // Null means that no list exists, which differs from an empty one.
    return m_Obstacles.Contains(flag) ? &m_Obstacles.Get(flag) : nullptr;
}

// Null stands both for an index out of range and for an emptied slot; RemoveObstacle checks the
// range itself to tell them apart.
C2Obstacle* C2LevelPropertyContainer::GetObstacle(int32_t index, int32_t flag) const
{
    const AObstacleList* list = GetObstacleList(flag);
    if (list == nullptr || index < 0 || index >= list->GetCount())
        return nullptr;
    return (*list)[index];
}

int32_t C2LevelPropertyContainer::GetObstacleCount(int32_t flag) const
{
    const AObstacleList* list = GetObstacleList(flag);
    return list == nullptr ? 0 : list->GetCount();
}

// The container takes ownership. The flag only picks the list, creating it if needed; the
// obstacle's own m_nFlags stays as the caller set it.
void C2LevelPropertyContainer::AddObstacle(C2Obstacle* obstacle, int32_t flag)
{
    if (obstacle == nullptr)
        return;
    obstacle->SetContainer(this);
    m_Obstacles[flag].Add(obstacle);
}

void C2LevelPropertyContainer::SetObstaclesActive(int32_t nameHash, bool on)
{
    for (auto& entry : m_Obstacles)
    {
        AObstacleList& list = entry.second;
        for (int32_t i = list.GetCount() - 1; i >= 0; --i)
        {
            if (list[i] != nullptr && list[i]->m_nNameHash == nameHash)
                list[i]->SetActive(on, m_pQuadNet);
        }
    }
}

void C2LevelPropertyContainer::SetObstacleActive(int32_t index, int32_t flag, bool on)
{
    if (C2Obstacle* obstacle = GetObstacle(index, flag))
        obstacle->SetActive(on, m_pQuadNet);
}

void C2LevelPropertyContainer::RemoveSlot(int32_t flag, int32_t index)
{
    AObstacleList& list = m_Obstacles[flag];
    list.RemoveAt(index);
    if (m_pIndexHolder != nullptr)
        m_pIndexHolder->ObstacleSlotRemoved(flag, index);
    // Sub-region indices name obstacles of the same list: renumber them too.
    for (C2Obstacle* obstacle : list)
    {
        if (obstacle == nullptr)
            continue;
        A2Array<int32_t>& subs = obstacle->m_SubRegions;
        // Runs backwards because RemoveAt shifts the later entries. With slot 5 removed,
        // sub-regions 2, 5, 7 become 2, 6.
        for (int32_t k = subs.GetCount() - 1; k >= 0; --k)
        {
            if (subs[k] == index)
                subs.RemoveAt(k);
            else if (subs[k] > index)
                --subs[k];
        }
    }
}

void C2LevelPropertyContainer::RemoveObstacle(int32_t index, int32_t flag, bool keepSlot)
{
    // An index outside the list names no slot; an emptied slot is removed like any other.
    if (index < 0 || index >= GetObstacleCount(flag))
        return;
    C2Obstacle* obstacle = GetObstacle(index, flag);
    if (keepSlot && obstacle != nullptr)
        obstacle->UnmarkQuadNet(m_pQuadNet);
    // The net and the holder are told while the obstacle still exists; only then is it deleted. A
    // kept slot becomes null, so the later indices stay valid, while a removed one makes
    // RemoveSlot renumber them.
    if (m_pIndexHolder != nullptr)
        m_pIndexHolder->RemoveObstacle(flag, index);
    delete obstacle;
    if (keepSlot)
        m_Obstacles[flag][index] = nullptr;
    else
        RemoveSlot(flag, index);
}

void C2LevelPropertyContainer::RemoveObstaclesByName(int32_t nameHash, bool keepSlot)
{
    for (auto& entry : m_Obstacles)
    {
        // Backwards, so that a removed slot shifts only entries already visited.
        for (int32_t i = entry.second.GetCount() - 1; i >= 0; --i)
        {
            const C2Obstacle* obstacle = entry.second[i];
            if (obstacle != nullptr && obstacle->m_nNameHash == nameHash)
                RemoveObstacle(i, entry.first, keepSlot);
        }
    }
}

// Joins obstacles of one list pairwise until no pair merges. Each merge deletes two obstacles,
// puts the new one in the lower slot and removes the higher slot, so the list shrinks and the loop
// ends.
void C2LevelPropertyContainer::MergeObstacleGroup(int32_t flag)
{
    if (GetObstacleList(flag) == nullptr)
        return;
    AObstacleList& list = m_Obstacles[flag];
    int32_t i = 0;
    while (i < list.GetCount() - 1)
    {
        C2Obstacle* current = list[i];
        if (current == nullptr)
        {
            ++i;
            continue;
        }
        bool merged = false;
        for (int32_t j = list.GetCount() - 1; j > i; --j)
        {
            C2Obstacle* other = list[j];
            if (other == nullptr || other->m_nFlags != current->m_nFlags)
                continue;
            auto* outline = new C2Obstacle();
            outline->Merge(*other, *current);
            // An empty result means that the two did not merge; both stay as they are.
            if (outline->IsEmpty())
            {
                delete outline;
                continue;
            }
            // The merged obstacle belongs to the group: its kind and the data
            // derived from its outline.
            outline->m_nFlags = flag;
            outline->SetContainer(this);
            outline->UpdateDerivedData();
            if (m_pIndexHolder != nullptr)
                m_pIndexHolder->RemoveObstacle(flag, i);
            delete other;
            delete current;
            // The new outline must be in slot i before RemoveSlot runs, since that walks the whole
            // list and would otherwise follow the pointer just deleted. As j is greater than i,
            // slot i keeps its index.
            list[i] = outline;
            current = outline;
            RemoveSlot(flag, j);
            merged = true;
        }
        list[i] = current;
        // After a merge the same slot is tried again, because the grown outline may now reach an
        // obstacle refused before. With A, B, C where C touches only B, the first pass joins B to
        // A and the second finds C.
        if (!merged)
            ++i;
    }
}

// ---- segment queries ----

bool C2LevelPropertyContainer::SegmentHitsObstacles(const D3DXVECTOR2* a, const D3DXVECTOR2* b,
                                                    const D3DXVECTOR2* centre, float radius) const
{
    if (a == nullptr || b == nullptr)
        return false;
    const AObstacleList* list = GetObstacleList(EObstacleFlag_Default);
    if (list == nullptr)
        return false;
    const D3DXVECTOR2 ab = *b - *a;
    const float lengthSq = ab.x * ab.x + ab.y * ab.y;
    const float radiusSq = radius * radius;
    const float loX = std::fmin(a->x, b->x), hiX = std::fmax(a->x, b->x);
    const float loY = std::fmin(a->y, b->y), hiY = std::fmax(a->y, b->y);
    for (const C2Obstacle* obstacle : *list)
    {
        if (obstacle == nullptr)
            continue;
        // No edge of a ring whose bounds miss the segment's bounds can cross it.
        const D3DXVECTOR2& ringMin = obstacle->GetRingMin();
        const D3DXVECTOR2& ringMax = obstacle->GetRingMax();
        // Strict comparisons: bounds that merely touch are still tested edge by edge.
        if (loX > ringMax.x || hiX < ringMin.x || loY > ringMax.y || hiY < ringMin.y)
            continue;
        const int32_t count = obstacle->GetPointCount();
        const D3DXVECTOR2* points = obstacle->GetPoints();
        for (int32_t j = 0; j < count; ++j)
        {
            const D3DXVECTOR2& p0 = points[j];
            // With a centre given, an edge counts only if its first vertex lies within the radius;
            // the second vertex is not looked at. Without a centre the radius has no effect.
            if (centre != nullptr)
            {
                const D3DXVECTOR2 d = p0 - *centre;
                if (d.x * d.x + d.y * d.y > radiusSq)
                    continue;
            }
            const D3DXVECTOR2& p1 = points[j + 1 < count ? j + 1 : 0];
            D3DXVECTOR2 hit;
            if (SegmentIntersection2D(a, b, &p0, &p1, &hit))
            {
                const D3DXVECTOR2 d = hit - *a;
                // A hit counts only if it is nearer to a than b is. From (0,0) to (10,0), a wall
                // at x = 4 gives 16 < 100 and blocks, while one at x = 10 gives 100 and does not.
                // A segment of zero length never hits.
                if (d.x * d.x + d.y * d.y < lengthSq)
                    return true;
            }
        }
    }
    return false;
}

namespace
{
// The right normal of the unit direction from a to b (the direction turned by -pi/2).
D3DXVECTOR2 RightNormal(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    D3DXVECTOR2 d = b - a;
    D3DXVec2Normalize(&d, &d);
    return D3DXVECTOR2(d.y, -d.x);
}
} // namespace

int32_t C2LevelPropertyContainer::GetFreeWidth(const D3DXVECTOR2* a, const D3DXVECTOR2* b, int32_t limit) const
{
    if (a == nullptr || b == nullptr)
        return 0;
    // -1 means that the segment itself is blocked, as opposed to 0 for no room beside it.
    if (SegmentHitsObstacles(a, b))
        return -1;
    if (limit == 0)
        return 0;
    const D3DXVECTOR2 n = RightNormal(*a, *b);
    // The width is measured to each side of the segment. The counter has 64 bits so that adding a
    // step near the largest limit cannot overflow.
    for (int64_t w = 25; w <= limit;)
    {
        // Steps widen with distance: 25 up to 250, then 50, 100 beyond 500 and 250 beyond 1000. A
        // hit returns the tested width less its step, so one at 25 gives 0 and one at 100 gives
        // 75.
        const int64_t step = w > 1000 ? 250 : w > 500 ? 100 : w > 250 ? 50 : 25;
        const D3DXVECTOR2 offset = n * static_cast<float>(w);
        const D3DXVECTOR2 a1 = *a + offset, b1 = *b + offset;
        const D3DXVECTOR2 a2 = *a - offset, b2 = *b - offset;
        if (SegmentHitsObstacles(&a1, &b1) || SegmentHitsObstacles(&a2, &b2))
            return static_cast<int32_t>(w - step);
        w += step;
    }
    // No hit at a tested width returns the limit itself: for 60, widths 25 and 50 are tried and 60
    // is returned.
    return limit;
}

bool C2LevelPropertyContainer::HasObstacleBeside(const D3DXVECTOR2* a, const D3DXVECTOR2* b, float width) const
{
    if (a == nullptr || b == nullptr)
        return false;
    if (SegmentHitsObstacles(a, b))
        return true;
    if (width < 0.1f || width <= 50.0f)
        return false;
    const D3DXVECTOR2 n = RightNormal(*a, *b);
    // The width itself is not tested: 150 tries 50 and 100. At 50 or less only the segment itself
    // counts, which is why the check above returns early.
    for (float w = 50.0f; w < width; w += 50.0f)
    {
        const D3DXVECTOR2 offset = n * w;
        const D3DXVECTOR2 a1 = *a + offset, b1 = *b + offset;
        const D3DXVECTOR2 a2 = *a - offset, b2 = *b - offset;
        if (SegmentHitsObstacles(&a1, &b1) || SegmentHitsObstacles(&a2, &b2))
            return true;
    }
    return false;
}

// ---- hiding areas and ambient sounds ----

C2HidingArea* C2LevelPropertyContainer::GetHidingArea(int32_t index) const
{
    return (index >= 0 && index < m_HidingAreas.GetCount()) ? m_HidingAreas[index] : nullptr;
}

void C2LevelPropertyContainer::AddHidingArea(C2HidingArea* area)
{
    // Null is kept out because storing calls each area without a test. The container owns the area
    // from here on.
    if (area != nullptr)
        m_HidingAreas.Add(area);
}

void C2LevelPropertyContainer::RemoveHidingArea(int32_t index)
{
    m_HidingAreas.DeleteAt(index);
}

bool C2LevelPropertyContainer::IsInHidingArea(const D3DXVECTOR2& point) const
{
    for (const C2HidingArea* area : m_HidingAreas)
    {
        if (area != nullptr && area->ContainsPoint(point))
            return true;
    }
    return false;
}

SAmbientSound* C2LevelPropertyContainer::GetAmbientSound(int32_t index) const
{
    return (index >= 0 && index < m_AmbientSounds.GetCount()) ? m_AmbientSounds[index] : nullptr;
}

void C2LevelPropertyContainer::AddAmbientSound(SAmbientSound* sound)
{
    // As with hiding areas, storing relies on there being no null entry, and the container deletes
    // the sound.
    if (sound != nullptr)
        m_AmbientSounds.Add(sound);
}

void C2LevelPropertyContainer::RemoveAmbientSound(int32_t index)
{
    m_AmbientSounds.DeleteAt(index);
}

const C2LevelPropertyContainer::APointLinks* C2LevelPropertyContainer::GetPointLinks(
    const SQuadNetPointIndex& point) const
{
    // Null means that the point has no entry. The pointer leads into the map, so do not keep it
    // across a load, which clears and refills the map.
    return m_PointMap.Contains(point) ? &m_PointMap.Get(point) : nullptr;
}
