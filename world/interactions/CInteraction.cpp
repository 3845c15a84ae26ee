#include "world/interactions/CInteraction.h"

#include "foundation/C2Archive.h"

void CInteraction::SetOwner(CActor* owner)
{
    m_Owner = owner;
    OnOwnerSet(owner);
}

void CInteraction::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(static_cast<int32_t>(m_Kind));
        archive.WriteFloat(m_Range);
        return;
    }
    int32_t kind = 0;
    archive.ReadInt32(kind);
    archive.ReadFloat(m_Range);
    m_Kind = static_cast<EINTERACTION_TYPE>(kind);
}

// The world's time-stop mark joins with the world: until a world exists no
// spell can stop time, so every interaction is usable.
bool CInteraction::IsEnabled()
{
    return true;
}

// The kinds' classes add their cases as they are built.
CInteraction* CreateInteraction(EINTERACTION_TYPE)
{
    return nullptr;
}
