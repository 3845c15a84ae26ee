// The soldier AI's calls into its squad; a unit without a squad (id 0, or a
// squad that is gone) has none to call.
#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"

#include "app/main/CMainCore.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
// Looks the squad up by id on each call, so no squad pointer is kept between calls. The signed id
// is tested for zero or less before the cast, since a negative one would turn into a huge unsigned
// id.
CAISquad* SquadOfUnit(CSoldier* unit)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (unit == nullptr || entities == nullptr || unit->GetSquadId() <= 0)
        return nullptr;
    return entities->GetSquad(static_cast<uint32_t>(unit->GetSquadId()));
}
} // namespace

bool CSoldierAIBase::IsSquadAlert()
{
    CAISquad* squad = SquadOfUnit(soldier);
    // A unit without a squad is not alert, whatever state it is in itself.
    return squad != nullptr && squad->GetAlert() == 2;
}

void CSoldierAIBase::CallSquadForHelp(CSoldier* enemy)
{
    if (CAISquad* squad = SquadOfUnit(soldier))
        squad->HelpAgainst(soldier, enemy);
}

void CSoldierAIBase::DistributeSquadThreat(CSoldier* attacker, float amount)
{
    if (CAISquad* squad = SquadOfUnit(soldier))
        squad->DistributeThreat(soldier, attacker, amount);
}

void CSoldierAIBase::MakeSquadAppear()
{
    if (CAISquad* squad = SquadOfUnit(soldier))
        squad->Appear();
}

void CSoldierAIBase::UpdateSquadNow()
{
    // Runs an update with no time elapsed, so timers fed by the elapsed time do not move.
    if (CAISquad* squad = SquadOfUnit(soldier))
        squad->Update(0.0f, true);
}

bool CSoldierAIBase::IsSquadBanterReady()
{
    CAISquad* squad = SquadOfUnit(soldier);
    // No squad means no shared timer to wait for, so the unit's own banter timer decides alone.
    return squad == nullptr || squad->GetBanterTimer() <= 0.0f;
}

void CSoldierAIBase::SetSquadBanterTimer(float seconds)
{
    if (CAISquad* squad = SquadOfUnit(soldier))
        squad->SetBanterTimer(seconds);
}

CSoldier* CSoldierAIBase::ResolveCompanionOwner(CSoldier* unit)
{
    // The cast gives null for a null unit or one that is no companion; both come back unchanged,
    // as does a companion without an owner.
    if (auto* companion = dynamic_cast<CCompanion*>(unit))
        if (CHero* owner = companion->GetOwnerHero())
            return owner;
    return unit;
}
