// The archive form of the level property container: the last section of the
// level file. Every count is checked against the bytes that remain before
// anything is allocated for it; a refused load leaves the container cleared.
#include <string>

#include "foundation/C2Archive.h"
#include "navigation/quadnet/C2Stricture.h"
#include "navigation/regions/C2HidingArea.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "navigation/regions/RegionVersions.h"
#include "navigation/regions/SAmbientSound.h"

namespace
{
// Smallest stored sizes, for the checks of counts against what remains.
constexpr uint64_t kMinObstacleBytes = 4 + 4 + 16; // ring count, flags, box
constexpr uint64_t kMinListBytes = 8;              // flag value and count
constexpr uint64_t kMinPointEntryBytes = 9;        // sub-net byte, point, pair count
constexpr uint64_t kPairBytes = 8;
constexpr uint64_t kMinStrictureBytes = 4;
constexpr uint64_t kMinHidingAreaBytes = 20; // count and box
constexpr uint64_t kMinAmbientSoundBytes = 20;

bool CountFits(C2Archive& archive, int32_t count, uint64_t minBytes)
{
    return !archive.HasOverrun() && archive.CanRead(count, minBytes);
}
} // namespace

void C2LevelPropertyContainer::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
        Store(archive);
    else
        Load(archive);
}

bool C2LevelPropertyContainer::Fail(C2Archive& archive, const char* text)
{
    m_LoadError = std::string("level properties: ") + text + " at offset " + std::to_string(archive.GetPosition());
    archive.SetOverrun();
    Clear();
    m_PointMap.Clear();
    m_vStored0 = m_vStored1 = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_vStored2 = m_vStored3 = m_vStored4 = D3DXVECTOR2(0.0f, 0.0f);
    m_vViewDirection = D3DXVECTOR2(-1.0f, 0.0f);
    m_fCameraFloorHeight = 0.0f;
    return false;
}

bool C2LevelPropertyContainer::LoadObstacles(C2Archive& archive, int32_t flag)
{
    int32_t count = 0;
    archive.ReadInt32(count);
    if (!CountFits(archive, count, kMinObstacleBytes))
        return Fail(archive, "obstacle count beyond the data");
    // The list exists from here on, even when it stays empty.
    AObstacleList& list = m_Obstacles[flag];
    for (int32_t i = 0; i < count; ++i)
    {
        auto* obstacle = new C2Obstacle();
        obstacle->Serialize(archive);
        if (archive.HasOverrun())
        {
            delete obstacle;
            return Fail(archive, "obstacle cut or not a polygon");
        }
        obstacle->SetContainer(this);
        if (obstacle->m_nFlags != flag)
        {
            // The list decides the kind; the per-vertex data must match it.
            obstacle->m_nFlags = flag;
            obstacle->UpdateDerivedData();
        }
        list.Add(obstacle);
    }
    return true;
}

bool C2LevelPropertyContainer::Load(C2Archive& archive)
{
    Clear();
    m_LoadError.clear();
    const uint32_t version = archive.GetVersion();
    if (archive.HasOverrun())
        return Fail(archive, "archive already overrun");
    if (version > C2Archive::CurrentVersion)
        return Fail(archive, "version newer than this program");

    if (version < RegionVersion::kNoLeadingInt)
    {
        int32_t unused = 0;
        archive.ReadInt32(unused);
    }
    if (version < RegionVersion::kObstacleLists)
    {
        // The single list of older files becomes the list of flag 1, and its obstacles take flag 1 as a
        // listed load gives them: every store writes the listed form, which cannot hold an obstacle whose
        // flags differ from its list's, so keeping the flags read here would change them (and the box)
        // on the next load of a stored level.
        if (!LoadObstacles(archive, EObstacleFlag_Default))
            return false;
    }
    else
    {
        int32_t lists = 0;
        archive.ReadInt32(lists);
        if (!CountFits(archive, lists, kMinListBytes))
            return Fail(archive, "obstacle list count beyond the data");
        for (int32_t l = 0; l < lists; ++l)
        {
            int32_t flag = 0;
            archive.ReadInt32(flag);
            if (!LoadObstacles(archive, flag))
                return false;
        }
    }

    if (version >= RegionVersion::kStrictures)
    {
        m_PointMap.Clear();
        int32_t entries = 0;
        archive.ReadInt32(entries);
        if (!CountFits(archive, entries, kMinPointEntryBytes))
            return Fail(archive, "point map count beyond the data");
        for (int32_t e = 0; e < entries; ++e)
        {
            SQuadNetPointIndex point(SQuadNetPointIndex::kAnySubNet, -1);
            archive.ReadInt8(point.m_nSubNet);
            archive.ReadInt32(point.m_nPoint);
            int32_t pairs = 0;
            archive.ReadInt32(pairs);
            if (!CountFits(archive, pairs, kPairBytes))
                return Fail(archive, "point map entry beyond the data");
            APointLinks& links = m_PointMap[point];
            for (int32_t p = 0; p < pairs; ++p)
            {
                std::pair<int32_t, int32_t> pair{0, 0};
                archive.ReadInt32(pair.first);
                archive.ReadInt32(pair.second);
                links.Add(pair);
            }
        }
        int32_t strictures = 0;
        archive.ReadInt32(strictures);
        if (!CountFits(archive, strictures, kMinStrictureBytes))
            return Fail(archive, "stricture count beyond the data");
        for (int32_t s = 0; s < strictures; ++s)
        {
            auto* stricture = new C2Stricture();
            m_Strictures.Add(stricture);
            if (!stricture->Serialize(archive) || archive.HasOverrun())
                return Fail(archive, "stricture cut");
        }
    }

    if (version >= RegionVersion::kHidingAreas)
    {
        int32_t areas = 0;
        archive.ReadInt32(areas);
        if (!CountFits(archive, areas, kMinHidingAreaBytes))
            return Fail(archive, "hiding area count beyond the data");
        for (int32_t h = 0; h < areas; ++h)
        {
            auto* area = new C2HidingArea();
            m_HidingAreas.Add(area);
            area->Serialize(archive);
            if (archive.HasOverrun())
                return Fail(archive, "hiding area cut or not a polygon");
        }
    }
    if (version < RegionVersion::kNoInterimInt)
    {
        int32_t unused = 0;
        archive.ReadInt32(unused);
    }
    if (version >= RegionVersion::kStoredVectors)
    {
        archive.ReadVector3(m_vStored0);
        archive.ReadVector3(m_vStored1);
        archive.ReadVector2(m_vStored2);
        archive.ReadVector2(m_vStored3);
        archive.ReadVector2(m_vStored4);
    }
    if (version >= RegionVersion::kAmbientSounds)
    {
        int32_t sounds = 0;
        archive.ReadInt32(sounds);
        if (!CountFits(archive, sounds, kMinAmbientSoundBytes))
            return Fail(archive, "ambient sound count beyond the data");
        for (int32_t a = 0; a < sounds; ++a)
        {
            auto* sound = new SAmbientSound();
            m_AmbientSounds.Add(sound);
            sound->Serialize(archive);
        }
    }
    if (version >= RegionVersion::kCameraFloorHeight)
        archive.ReadFloat(m_fCameraFloorHeight);
    if (version >= RegionVersion::kViewDirection)
        archive.ReadVector2(m_vViewDirection);
    if (archive.HasOverrun())
        return Fail(archive, "data cut");
    return true;
}

void C2LevelPropertyContainer::Store(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (version < RegionVersion::kNoLeadingInt)
        archive.WriteInt32(static_cast<int32_t>(0));

    // An emptied slot is stored as an empty obstacle, so that the indices of the
    // others (sub-regions, placement entries) mean the same after loading.
    auto storeObstacle = [&](C2Obstacle* obstacle, int32_t flag) {
        if (obstacle != nullptr)
        {
            obstacle->Serialize(archive);
            return;
        }
        C2Obstacle empty;
        empty.m_nFlags = flag;
        empty.Serialize(archive);
    };
    if (version < RegionVersion::kObstacleLists)
    {
        int32_t total = 0;
        for (const auto& entry : m_Obstacles)
            total += entry.second.GetCount();
        archive.WriteInt32(total);
        for (auto& entry : m_Obstacles)
        {
            for (C2Obstacle* obstacle : entry.second)
                storeObstacle(obstacle, entry.first);
        }
    }
    else
    {
        archive.WriteInt32(m_Obstacles.GetCount());
        for (auto& entry : m_Obstacles)
        {
            archive.WriteInt32(entry.first);
            archive.WriteInt32(entry.second.GetCount());
            for (C2Obstacle* obstacle : entry.second)
                storeObstacle(obstacle, entry.first);
        }
    }

    if (version >= RegionVersion::kStrictures)
    {
        archive.WriteInt32(m_PointMap.GetCount());
        for (const auto& entry : m_PointMap)
        {
            archive.WriteInt8(entry.first.m_nSubNet);
            archive.WriteInt32(entry.first.m_nPoint);
            archive.WriteInt32(entry.second.GetCount());
            for (const auto& pair : entry.second)
            {
                archive.WriteInt32(pair.first);
                archive.WriteInt32(pair.second);
            }
        }
        archive.WriteInt32(m_Strictures.GetCount());
        for (C2Stricture* stricture : m_Strictures)
        {
            if (stricture != nullptr)
                stricture->Serialize(archive);
            else
                archive.WriteInt32(static_cast<int32_t>(0)); // the form of a stricture without nodes
        }
    }
    if (version >= RegionVersion::kHidingAreas)
    {
        archive.WriteInt32(m_HidingAreas.GetCount());
        for (C2HidingArea* area : m_HidingAreas)
            area->Serialize(archive);
    }
    // Only a store at an old version meets this gate (storing writes the
    // archive's version, normally the current one); the int keeps such an
    // archive readable by the loader.
    if (version < RegionVersion::kNoInterimInt)
        archive.WriteInt32(static_cast<int32_t>(0));
    if (version >= RegionVersion::kStoredVectors)
    {
        archive.WriteVector3(m_vStored0);
        archive.WriteVector3(m_vStored1);
        archive.WriteVector2(m_vStored2);
        archive.WriteVector2(m_vStored3);
        archive.WriteVector2(m_vStored4);
    }
    if (version >= RegionVersion::kAmbientSounds)
    {
        archive.WriteInt32(m_AmbientSounds.GetCount());
        for (SAmbientSound* sound : m_AmbientSounds)
            sound->Serialize(archive);
    }
    if (version >= RegionVersion::kCameraFloorHeight)
        archive.WriteFloat(m_fCameraFloorHeight);
    if (version >= RegionVersion::kViewDirection)
        archive.WriteVector2(m_vViewDirection);
}
