#include "gamelogic/battle/C2ArrowManager.h"

#include "foundation/C2Archive.h"

void C2ArrowManager::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(GetCount());
        return;
    }
    int32_t count = 0;
    archive.ReadInt32(count);
    if (count != 0)
        archive.SetOverrun();
}
