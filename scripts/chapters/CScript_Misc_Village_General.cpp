/*
 * Answers the use of one type of critter with a story entry and a conversation for the user who
 * clicked it. The work is done in OnEvent, since Update only puts the script to sleep. The event
 * can come from other interactions too, so the owner is looked up and compared by type name,
 * ignoring case.
 */
#include "scripts/chapters/CScript_Misc_Village_General.h"

#include "foundation/HashName.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/VillageScripts.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/critter/CCritter.h"

namespace
{
// An event interaction was used: parameter the user's unit id, pointer the
// interaction's owner.
constexpr E2Event kGeneralInteractionUsed = static_cast<E2Event>(43);
} // namespace

CScript_Misc_Village_General::CScript_Misc_Village_General()
{
    Register(this, kGeneralInteractionUsed);
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

void CScript_Misc_Village_General::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // The parameter is wider than a unit id; a value that would not survive the cast below is
    // dropped instead of being cut down to some other unit's id.
    if (event != kGeneralInteractionUsed || parameter > UINT32_MAX)
        return;
    CCritter* critter = village_scripts::UsedCritter(pointer);
    const CUnitProperties* type = critter != nullptr ? critter->GetUnitProperties() : nullptr;
    if (type == nullptr || !type->name.EqualsNoCase(u"Village_guard_statue_cr"))
        return;
    ScriptAddStoryData(C2String(u"statue_guard_first_banter_done"));
    village_scripts::PlayWindowConversation(static_cast<uint32_t>(parameter), HashName(u"BNT_statue_guard01"));
}
