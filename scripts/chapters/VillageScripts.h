#pragma once
// What the village scripts share: the critter whose interaction a posted
// event 43 names, the cutscene window's conversation, and a unit actor, a
// critter or a soldier found by its id.
#include <cstdint>

class CCritter;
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
} // namespace village_scripts
