/*
 * Update works in two phases, told apart by TeleportedUnitId. While it is 0, a call picks a random
 * dummy, stores the target, the unit id and the deadline, and returns true to be called again.
 * Later calls hold the soldier still until the deadline, then give the teleport command, play the
 * arrival effect and return false.
 */
#include "scripts/framework/CScriptTriggerTeleport.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "platform/Clock.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

namespace
{
// The soldier stands in the teleport's light this long before it goes.
constexpr uint32_t kTeleportDelayMs = 1000;
} // namespace

CScriptTriggerTeleport::CScriptTriggerTeleport() = default;

ESCRIPTTYPEID CScriptTriggerTeleport::GetTypeId()
{
    return SCRIPTTYPE_TRIGGER_TELEPORT;
}

bool CScriptTriggerTeleport::Update()
{
    if (TeleportedUnitId == 0)
    {
        CSoldier* soldier = Trigger != nullptr ? Trigger->GetSoldier() : nullptr;
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
        if (soldier == nullptr || objects == nullptr)
            return false;
        A2Array<const C2DummyData*> dummies;
        objects->FindDummies(TriggerParameter, dummies);
        if (dummies.IsEmpty())
            return false;
        CMainCore* core = CMainCore::FindInstance();
        C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
        // Only an index of the list is used: with three dummies 0 to 2 pass, and anything else
        // falls back to 0, as does a missing generator.
        const int32_t pick = random != nullptr ? random->RandInt(0, dummies.GetCount()) : 0;
        const C2DummyData* dummy = dummies[pick >= 0 && pick < dummies.GetCount() ? pick : 0];
        TargetX = dummy->position.x;
        TargetY = dummy->position.y;
        TeleportedUnitId = static_cast<int32_t>(soldier->id);
        TeleportTime = static_cast<int32_t>(platform::TimeGetTime() + kTeleportDelayMs);
        soldier->StopAndClearTarget();
        PlayScriptEffectOnce(C2String(u"Teleport\\teleport_be.qze"), soldier->GetPosition());
        return true;
    }

    CEntityManager* entities = CMainCore::FindEntityManager();
    // Looked up by id on each call instead of keeping a pointer, so a soldier that is gone by now
    // just ends the script.
    CSoldier* soldier = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(TeleportedUnitId)) : nullptr;
    if (soldier == nullptr)
        return false;
    // Repeated on every waiting update, so a move or target taken up since the last one is dropped
    // again.
    soldier->StopAndClearTarget();
    // Wrap-safe: the difference of the unsigned clock values, read signed.
    const auto waited = static_cast<int32_t>(platform::TimeGetTime() - static_cast<uint32_t>(TeleportTime));
    // With a deadline of 6000, a clock of 5900 gives -100 and waits, while 6000 gives 0 and goes.
    if (waited < 0)
        return true;
    SBattleCommand command(SBattleCommand::KIND_TELEPORT_MOVE, 0);
    command.UnitId = TeleportedUnitId;
    command.Point = D3DXVECTOR2(TargetX, TargetY);
    soldier->GiveCommand(command);
    C2QuadNet* net = CMainCore::FindQuadNet();
    // The command takes a flat point; the height only places the effect and is 0 without a net.
    const float height = net != nullptr ? net->GetHeightAt(0, TargetX, TargetY) : 0.0f;
    PlayScriptEffectOnce(C2String(u"Teleport\\teleport.qze"), D3DXVECTOR3(TargetX, TargetY, height));
    return false;
}
