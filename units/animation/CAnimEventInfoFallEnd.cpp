/*
 * Ends a fall by starting the stand-up animation and preparing a second event that clears the
 * fallen flag. Perform builds that event, and TakeFollowUp hands it to a caller, who then owns it.
 */
#include "units/animation/CAnimEventInfoFallEnd.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "units/animation/CAnimEventInfoSetSoldierFlag.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

CAnimEventInfoFallEnd::~CAnimEventInfoFallEnd()
{
    delete followUp;
}

void CAnimEventInfoFallEnd::Perform(CAnimActor* /*actor*/)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* soldier = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(soldierId)) : nullptr;
    if (soldier == nullptr || !soldier->IsAlive())
        return;
    soldier->FinishPending();
    E2AnimationType standUp = ANIM_STANDING_UP;
    int32_t variant = -1;
    soldier->ResolveAnimation(standUp, variant);
    // Without a stand-up animation there is no end to wait for, so the flag clears at once and no
    // new follow-up is made.
    if (!soldier->HasAnimation(standUp))
    {
        soldier->SetSoldierFlag(SOLDIERFLAG_FALLEN, false, -1.0f, false);
        soldier->PlayActionAnimation(ANIM_IDLE, 1, false, 0.0f, false, -1);
        return;
    }
    soldier->PlayActionAnimation(standUp, 1, false, 0.0f, false, variant);
    // "fallen" clears once the unit stands: the clearing is the stand-up's
    // pending event (without it a fallen unit could never move again).
    delete followUp;
    followUp = new CAnimEventInfoSetSoldierFlag(soldierId, SOLDIERFLAG_FALLEN, false);
}

CAnimEventInfoBase* CAnimEventInfoFallEnd::TakeFollowUp()
{
    // Nulling the field keeps the destructor from deleting an event that the caller now owns.
    CAnimEventInfoBase* taken = followUp;
    followUp = nullptr;
    return taken;
}

void CAnimEventInfoFallEnd::Serialize(C2Archive& archive)
{
    SerializeInt(archive, soldierId);
}
