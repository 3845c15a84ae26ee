#pragma once
// What the village scripts share: the critter whose interaction a posted
// event 43 names, the cutscene window's conversation, and a unit actor, a
// critter or a soldier found by its id.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <utility>
#include <vector>

class CClientGameControl;
class CCritter;
class CEntityManager;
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
    // Whether a user's hero stands closer than sqrt(rangeSq) to the point (in
    // 2D); false without a registry or a game control.
    bool AnyWithin(const D3DXVECTOR3& at, float rangeSq);

private:
    void Rebuild(CEntityManager& entities, CClientGameControl& control);

    // By user: the hero id where the user table keeps it (the table's nodes
    // stand while its keys do, so the ids are read without walking it), the
    // id when the list was made, and its hero (null where the id names none).
    // One record per user, side by side, for the walk of every frame.
    struct SUserHero
    {
        const int32_t* userHeroId;
        uint32_t heroId;
        CHero* hero;
    };
    std::vector<SUserHero> m_Users;
    uint64_t m_UsersRevision = 0;
    uint64_t m_Revision = 0;
    const void* m_Registry = nullptr;
    const void* m_Control = nullptr;
};

// The battle's local hero (CGLBattleCore::GetLocalHero) for a script that asks
// every frame: the registry's entry is looked for again only when the local
// hero id changes or a hero enters or leaves the registry.
class CVillageLocalHero
{
public:
    CHero* Get();

private:
    const void* m_Registry = nullptr;
    uint64_t m_Revision = 0;
    int32_t m_Id = 0;
    bool m_Kept = false;
    const std::pair<const uint32_t, CHero*>* m_Entry = nullptr;
};

// A critter kept by id (CEntityManager::GetCritter) for a script that looks
// it up every frame: the registry's entry is looked for again only when a
// critter enters or leaves the registry (its critter keys stamp).
class CVillageCritterRef
{
public:
    // Null without a registry or when no critter has the id.
    CCritter* Get(uint32_t id);

private:
    uint32_t m_Id = 0;
    uint64_t m_Stamp = 0; // the registry's stamp of the kept entry; 0: none kept
    const std::pair<const uint32_t, CCritter*>* m_Entry = nullptr;
};
} // namespace village_scripts
