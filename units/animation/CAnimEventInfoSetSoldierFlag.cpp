/*
 * Sets or clears one flag on a soldier found by id, and stores that change so that a reloaded
 * event can still make it.
 */
#include "units/animation/CAnimEventInfoSetSoldierFlag.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

void CAnimEventInfoSetSoldierFlag::Perform(CAnimActor* /*actor*/)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* soldier = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(soldierId)) : nullptr;
    if (soldier != nullptr)
        soldier->SetSoldierFlag(flag, on, -1.0f, false);
}

void CAnimEventInfoSetSoldierFlag::Serialize(C2Archive& archive)
{
    SerializeInt(archive, soldierId);
    if (archive.IsStoring())
    {
        archive.WriteInt32(static_cast<int32_t>(flag));
        archive.WriteInt8(static_cast<uint8_t>(on ? 1 : 0));
        return;
    }
    // Read into locals first, so a refused flag leaves flag and on as they were. SOLDIERFLAG_COUNT
    // itself is refused too, which covers an event stored with the default flag.
    int32_t storedFlag = 0;
    uint8_t storedOn = 0;
    archive.ReadInt32(storedFlag);
    archive.ReadInt8(storedOn);
    // A flag outside the soldier's table would index past its flags when performed.
    if (archive.HasOverrun() || storedFlag < 0 || storedFlag >= SOLDIERFLAG_COUNT)
    {
        archive.SetOverrun();
        return;
    }
    flag = static_cast<ESOLDIERFLAG>(storedFlag);
    on = storedOn != 0;
}
