/*
 * Finds the chicken once by type, then adds up the game time during which it flees. A turn in
 * which it does not flee clears both the sum and the time mark, so separate chases never add up.
 * When the sum reaches kChaseMs, the chicken is killed, the egg is sent to the map and the script
 * ends.
 */
#include "scripts/chapters/CScript_Misc_Village_Chicken.h"

#include "ai/CCritterAI.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/critter/CCritter.h"
#include "units/registry/CEntityManager.h"
#include "world/SLootItem.h"

bool CScript_Misc_Village_Chicken::Update()
{
    // Hashed once: the script looks for its chicken every frame.
    static const uint32_t chickenType = ScriptNameHash(C2String(u"Chicken_Eory"));
    CEntityManager* entities = CMainCore::FindEntityManager();
    CCritter* chicken = nullptr;
    // A known id is never replaced: when that chicken is gone the script ends, even if another of
    // its type exists.
    if (m_nChickenId != 0)
    {
        chicken = entities != nullptr ? entities->GetCritter(m_nChickenId) : nullptr;
    }
    else
    {
        chicken = dynamic_cast<CCritter*>(FindCritterByTypeHash(chickenType));
        if (chicken != nullptr)
            m_nChickenId = chicken->id;
    }
    if (chicken == nullptr)
        return false;
    // Fleeing is the alert state; walking in its event mode is being led.
    const bool fleeing = chicken->GetAI() != nullptr && chicken->GetAI()->GetState() == CCritterAI::kStateAlert &&
                         !(chicken->IsMoving() && chicken->GetEventFlag());
    if (!fleeing)
    {
        m_nLastTime = 0;
        m_nChaseTime = 0;
        return true;
    }
    const uint32_t now = ScriptGameTimeMs();
    if (m_nLastTime == 0)
        m_nLastTime = now;
    // Unsigned difference: the game clock is compared as it wraps.
    const uint32_t step = now - m_nLastTime;
    // A short step leaves the time mark alone, so its time is not lost. With turns 60 ms apart,
    // the first step of 60 is passed over and the next measures 120 and is added whole.
    if (step < kStepMs)
        return true;
    m_nChaseTime += step;
    m_nLastTime = now;
    if (m_nChaseTime < kChaseMs)
        return true;

    // Place and facing are read while the chicken is still alive, before Die can change them.
    const D3DXVECTOR2 at = GroundPoint(chicken->GetPosition());
    D3DXVECTOR2 facing;
    chicken->GetDirection2D(facing);
    chicken->Die(0);
    SLootItem egg;
    egg.kind = LOOT_ARTIFACT_NEW;
    egg.value = static_cast<int32_t>(HashName(u"Superegg"));
    ScriptSendAddLootToMap(egg, at, facing);
    return false;
}
