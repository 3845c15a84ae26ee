#include "scripts/chapters/VillageScripts.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/GameWindows.h"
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

const A2Array<CHero*>& CVillageUserHeroes::Get()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CClientGameControl* control = CMainCore::FindGameControl();
    if (entities == nullptr || control == nullptr)
    {
        m_UserHeroIds.Clear();
        m_HeroIds.Clear();
        m_Heroes.Clear();
        m_Registry = nullptr;
        m_Control = nullptr;
        return m_Heroes;
    }
    const uint64_t revision = entities->GetHeroesKeyRevision();
    const uint64_t usersRevision = control->GetUsers().GetKeyRevision();
    bool same = m_Registry == entities && m_Control == control && m_Revision == revision &&
                m_UsersRevision == usersRevision && m_UserHeroIds.GetCount() == m_HeroIds.GetCount();
    for (int32_t i = 0; same && i < m_HeroIds.GetCount(); ++i)
        same = m_HeroIds[i] == static_cast<uint32_t>(*m_UserHeroIds[i]);
    if (same)
        return m_Heroes;
    m_UserHeroIds.Clear();
    m_HeroIds.Clear();
    m_Heroes.Clear();
    for (const auto& entry : control->GetUsers())
    {
        const auto id = static_cast<uint32_t>(entry.second.m_HeroId);
        m_UserHeroIds.Add(&entry.second.m_HeroId);
        m_HeroIds.Add(id);
        if (CHero* hero = entities->GetHero(id))
            m_Heroes.Add(hero);
    }
    m_UsersRevision = usersRevision;
    m_Revision = revision;
    m_Registry = entities;
    m_Control = control;
    return m_Heroes;
}
} // namespace village_scripts
