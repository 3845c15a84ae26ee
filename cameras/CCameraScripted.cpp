#include "cameras/CCameraScripted.h"

#include "cameras/CCameraPath.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"

#include <memory>

namespace
{
// The least a stored path takes: four table counts, and the four ranges from
// the version that stores them.
uint64_t SmallestPathBytes(uint32_t version)
{
    return version >= S2FloatTable::kVersionTableRange ? 4 * 12 : 4 * 4;
}

void DeletePaths(A2Array<CCameraPath*>& paths)
{
    for (CCameraPath* path : paths)
        delete path;
    paths.Clear();
}
} // namespace

CCameraScripted::CCameraScripted() = default;

CCameraScripted::CCameraScripted(const CCameraBase& other) : CCameraBase(other) {}

CCameraScripted::~CCameraScripted()
{
    DeletePaths(m_Paths);
}

void CCameraScripted::Update(float elapsedMs)
{
    float roll = 0.0f; // evaluated with the rest, not shown
    for (const CCameraPath* path : m_Paths)
    {
        const float start = path->GetStartTime();
        if (start <= m_fPlayingTime && start + path->GetLength() >= m_fPlayingTime)
        {
            path->Evaluate(m_fPlayingTime, m_vWantedEye, m_vWantedTarget, m_fWantedFieldOfView, roll);
            m_vWantedUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        }
    }
    for (int32_t i = 0; i < kUpdatesPerFrame; ++i)
        CCameraBase::Update(elapsedMs);
    m_fPlayingTime += elapsedMs * 0.001f;
}

void CCameraScripted::LoadPaths(const C2String& fileName)
{
    C2Archive archive;
    if (!archive.OpenRead(fileName, true))
        return;
    LoadPathsFrom(archive);
}

bool CCameraScripted::LoadPathsFrom(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    int32_t count = 1;
    if (version >= kVersionPathCount)
    {
        if (!archive.CanRead(4, 1))
            return false;
        archive.ReadInt32(count);
    }
    if (!archive.CanRead(count, SmallestPathBytes(version)))
        return false;

    A2Array<CCameraPath*> loaded;
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        auto path = std::make_unique<CCameraPath>();
        if (!path->Serialize(archive))
        {
            DeletePaths(loaded);
            return false;
        }
        path->ShiftTime(sum);
        sum += path->GetLength();
        loaded.Add(path.release());
    }
    DeletePaths(m_Paths);
    m_Paths = std::move(loaded);
    m_fPlayingTime = 0.0f;
    return true;
}

bool CCameraScripted::IsPathFinished() const
{
    if (m_Paths.IsEmpty())
        return true;
    return m_Paths[m_Paths.GetCount() - 1]->IsFinishedAt(m_fPlayingTime);
}
