#pragma once
// What the village scripts share: the critter whose interaction a posted
// event 43 names, the cutscene window's conversation, and a unit actor, a
// critter or a soldier found by its id.
#include "foundation/A2Array.h"

#include <cstdint>

class CCritter;
class CHero;
class CUnitActor;

namespace village_scripts
{
// The live critter that a posted event-interaction pointer names: the pointer
// is only compared with the registry's actors, never followed, since the
// critter may be gone by the time the event arrives. Null for an owner of any
// other kind.
CCritter* UsedCritter(void* pointer);
// A conversation in the cutscene window (69) for the user's unit; nothing
// without the window.
void PlayWindowConversation(uint32_t unitId, uint32_t banterHash);
// The unit actor of the id, else the critter, else the soldier.
CUnitActor* FindVillageUnit(uint32_t id);

// The heroes of all users, companions left out, in the users' order, as
// CClientGameControl::GetUserHeroes(true) gives them; for a script that walks
// them every frame. The list is made again whenever a user's hero id changes
// or a hero enters or leaves the registry, so a hero it holds is never one
// that is gone.
class CVillageUserHeroes
{
public:
    const A2Array<CHero*>& Get();

private:
    // Each user's hero id where the user table keeps it: the table's nodes
    // stand while its keys do, so the ids are read without walking it.
    A2Array<const int32_t*> m_UserHeroIds;
    uint64_t m_UsersRevision = 0;
    A2Array<uint32_t> m_HeroIds;
    A2Array<CHero*> m_Heroes;
    uint64_t m_Revision = 0;
    const void* m_Registry = nullptr;
    const void* m_Control = nullptr;
};
} // namespace village_scripts
