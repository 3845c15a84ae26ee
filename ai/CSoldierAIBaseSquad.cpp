// The soldier AI's calls into its squad. The squad's rules join with the AI
// squads; until then these run their least form: no squad answers.
#include "ai/CSoldierAIBase.h"

#include "foundation/GameUnbuilt.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"

bool CSoldierAIBase::IsSquadAlert()
{
    GameLeastForm("CSoldierAIBase::IsSquadAlert");
    return false;
}

void CSoldierAIBase::CallSquadForHelp(CSoldier*) { GameLeastForm("CSoldierAIBase::CallSquadForHelp"); }

void CSoldierAIBase::DistributeSquadThreat(CSoldier*, float) { GameLeastForm("CSoldierAIBase::DistributeSquadThreat"); }

void CSoldierAIBase::MakeSquadAppear() { GameLeastForm("CSoldierAIBase::MakeSquadAppear"); }

void CSoldierAIBase::UpdateSquadNow() { GameLeastForm("CSoldierAIBase::UpdateSquadNow"); }

bool CSoldierAIBase::IsSquadBanterReady()
{
    GameLeastForm("CSoldierAIBase::IsSquadBanterReady");
    return true;
}

void CSoldierAIBase::SetSquadBanterTimer(float) { GameLeastForm("CSoldierAIBase::SetSquadBanterTimer"); }

CSoldier* CSoldierAIBase::ResolveCompanionOwner(CSoldier* unit)
{
    if (auto* companion = dynamic_cast<CCompanion*>(unit))
        if (CHero* owner = companion->GetOwnerHero())
            return owner;
    return unit;
}
