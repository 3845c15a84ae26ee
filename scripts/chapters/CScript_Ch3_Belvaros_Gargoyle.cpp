/*
 * Waits for one named trigger to be entered, then frees a whole player's soldiers and ends.
 * OnEvent does the work and sets m_bActivated, which Update reads to finish the script.
 */
#include "scripts/chapters/CScript_Ch3_Belvaros_Gargoyle.h"

#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/GameEvents.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

CScript_Ch3_Belvaros_Gargoyle::CScript_Ch3_Belvaros_Gargoyle()
{
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

void CScript_Ch3_Belvaros_Gargoyle::OnEvent(E2Event event, uint64_t /*parameter*/, void* pointer)
{
    // The flag also keeps a second entry from running the release again before Update has ended
    // the script.
    if (event != E2EVENT_TRIGGER_ENTERED || pointer == nullptr || m_bActivated)
        return;
    auto* trigger = static_cast<CTrigger*>(pointer);
    // The event arrives for other triggers too, so the name decides, whatever its case.
    if (!trigger->GetName().EqualsNoCase(u"activate_gargoyles"))
        return;
    trigger->SetActive(false);
    // A map without the player still ends the script.
    if (CPlayer* gargoyles = FindPlayerByName(C2String(u"gargoyles")))
        for (CSoldier* soldier : gargoyles->GetHeroes())
            if (soldier != nullptr)
            {
                soldier->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, false, -1.0f, false);
                soldier->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, false, -1.0f, false);
            }
    m_bActivated = true;
}
