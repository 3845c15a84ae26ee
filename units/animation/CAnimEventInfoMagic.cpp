#include "units/animation/CAnimEventInfoMagic.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "skills/C2Magic.h"
#include "skills/CMagicPool.h"

void CAnimEventInfoMagic::Perform(CAnimActor* /*actor*/)
{
    // A cast the pool no longer holds has nothing left to release.
    CMagicPool* pool = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetMagicPool() : nullptr;
    if (C2Magic* magic = pool != nullptr && magicId >= 0 ? pool->Find(static_cast<uint32_t>(magicId)) : nullptr)
        magic->StartTravel();
}

void CAnimEventInfoMagic::Serialize(C2Archive& archive)
{
    SerializeInt(archive, magicId);
}
