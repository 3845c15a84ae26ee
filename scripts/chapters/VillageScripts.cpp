/*
 * Finds units for the village scripts and keeps three small caches that spare a script the table
 * search in every frame. Each cache holds pointers into tables it does not own, together with the
 * key revision or stamp seen when they were taken. A different number means the pointers may no
 * longer hold, so it is compared before they are followed. Without a registry the lookups give
 * null or false.
 */
#include "scripts/chapters/VillageScripts.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "ui/C2Window.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

namespace village_scripts
{
CCritter* UsedCritter(void* pointer)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    const SIDHolder* holder = entities != nullptr ? ch2_scenes::UsedActorHolder(pointer) : nullptr;
    return holder != nullptr && holder->kind == EID_CRITTER ? entities->GetCritter(holder->id) : nullptr;
}

void PlayWindowConversation(uint32_t unitId, uint32_t banterHash)
{
    // The cast of a null window is null as well, so this one test covers both a missing window and
    // one without the interface.
    if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(FindScriptCutsceneWindow()))
        cutscene->PlayConversation(unitId, banterHash);
}

CUnitActor* FindVillageUnit(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || id == 0)
        return nullptr;
    if (CUnitActor* actor = entities->GetUnitActor(id))
        return actor;
    if (CCritter* critter = entities->GetCritter(id))
        return critter;
    return entities->GetSoldier(id);
}

namespace
{
float VillageDistanceSq(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

void CVillageUserHeroes::Rebuild(CEntityManager& entities, CClientGameControl& control)
{
    m_Users.clear();
    // The entry has to be taken by reference: the address of its m_HeroId is kept, and that of a
    // copy would dangle after the loop step.
    for (const auto& entry : control.GetUsers())
    {
        const auto id = static_cast<uint32_t>(entry.second.m_HeroId);
        m_Users.push_back({&entry.second.m_HeroId, id, entities.GetHero(id)});
    }
    m_UsersRevision = control.GetUsers().GetKeyRevision();
    m_Revision = entities.GetHeroesKeyRevision();
    m_Registry = &entities;
    m_Control = &control;
}

bool CVillageUserHeroes::AnyWithin(const D3DXVECTOR3& at, float rangeSq)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CClientGameControl* control = CMainCore::FindGameControl();
    if (entities == nullptr || control == nullptr)
    {
        // Forgetting both owners makes the next call that finds them rebuild the list, even if
        // they come back at the same addresses.
        m_Users.clear();
        m_Registry = nullptr;
        m_Control = nullptr;
        return false;
    }
    // This has to come before the walk, which reads the hero ids through pointers into the user
    // table.
    if (m_Registry != entities || m_Control != control || m_Revision != entities->GetHeroesKeyRevision() ||
        m_UsersRevision != control->GetUsers().GetKeyRevision())
        Rebuild(*entities, *control);
    const float x = at.x;
    const float y = at.y;
    // Each user's id is checked before that user's hero is read, in one walk:
    // a hero found near stands under an id that still holds.
    const SUserHero* const end = m_Users.data() + m_Users.size();
    for (const SUserHero* user = m_Users.data(); user != end; ++user)
    {
        // A user can get another hero without any key changing, which the revisions do not show;
        // only the id itself tells.
        if (static_cast<uint32_t>(*user->userHeroId) != user->heroId)
        {
            // The rebuild refills m_Users, so user and end no longer hold. The walk starts over on
            // the fresh list and finishes here.
            Rebuild(*entities, *control);
            for (const SUserHero& fresh : m_Users)
                if (fresh.hero != nullptr && VillageDistanceSq(fresh.hero->GetPosition(), at) < rangeSq)
                    return true;
            return false;
        }
        if (CHero* hero = user->hero)
        {
            const D3DXVECTOR3& position = hero->GetPosition();
            const float dx = position.x - x;
            const float dy = position.y - y;
            // The limit itself is outside: with rangeSq 100, a hero at offset (6, 8) gives exactly
            // 100 and does not count.
            if (dx * dx + dy * dy < rangeSq)
                return true;
        }
    }
    return false;
}

CHero* CVillageLocalHero::Get()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (battle == nullptr || entities == nullptr)
    {
        // Forces a new search once the battle and registry are back, even if address, revision and
        // id all match the old ones.
        m_Kept = false;
        return nullptr;
    }
    const int32_t id = battle->GetLocalHeroId();
    const uint64_t revision = entities->GetHeroesKeyRevision();
    if (!m_Kept || m_Registry != entities || m_Revision != revision || m_Id != id)
    {
        const auto found = entities->m_Heroes.FindEntry(static_cast<uint32_t>(id));
        // A miss is kept too: the null entry answers later calls without a search until the id,
        // the registry or its keys change.
        m_Entry = found != entities->m_Heroes.end() ? &*found : nullptr;
        m_Registry = entities;
        m_Revision = revision;
        m_Id = id;
        m_Kept = true;
    }
    // The value is read each time: a changed value leaves the keys as they are.
    return m_Entry != nullptr ? m_Entry->second : nullptr;
}

CCritter* CVillageCritterRef::Get(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    const uint64_t stamp = entities->GetCritterKeysStamp();
    // There is room for one id, so asking the same object for two ids in turn searches each time;
    // use one object per critter.
    if (stamp != m_Stamp || id != m_Id)
    {
        const auto found = entities->m_Critters.FindEntry(id);
        m_Entry = found != entities->m_Critters.end() ? &*found : nullptr;
        m_Stamp = stamp;
        m_Id = id;
    }
    return m_Entry != nullptr ? m_Entry->second : nullptr;
}
} // namespace village_scripts
