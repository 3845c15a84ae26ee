/*
 * Applies the parameter's number as poison damage to the soldier in the trigger, plays an impact
 * effect at its position and ends in a single Update.
 */
#include "scripts/framework/CScriptTriggerTrap.h"

#include "foundation/A2Array.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "scripts/framework/TriggerParameterNumber.h"
#include "skills/SActionContext.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

CScriptTriggerTrap::CScriptTriggerTrap() = default;

ESCRIPTTYPEID CScriptTriggerTrap::GetTypeId()
{
    return SCRIPTTYPE_TRIGGER_TRAP;
}

bool CScriptTriggerTrap::Update()
{
    CSoldier* soldier = Trigger != nullptr ? Trigger->GetSoldier() : nullptr;
    // Returning here leaves the trigger active; it is switched off only once a soldier has been
    // hit.
    if (soldier == nullptr)
        return false;
    A2Array<SDamage> damage;
    damage.Add(SDamage{DAMAGE_TYPE_POISON, static_cast<float>(TriggerParameterNumber(TriggerParameter))});
    soldier->ApplyDamage(damage, nullptr, false, true, 0, nullptr, 0, 0.0f);
    Trigger->SetActive(false);
    PlayScriptEffectOnce(C2String(u"fireball\\impact.qze"), soldier->GetPosition());
    return false;
}
