// The lair: the hero's home map that the campaign assigns. Setting it enables
// its arrival waypoint and keeps it fully explored; the teleport there
// remembers where the hero left so that the return flow can bring him back.
#include "profile/character/CCharacterProfile.h"

#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/hero/CHero.h"

namespace
{
// The core mode of a running battle.
constexpr int32_t kBattleCoreMode = 1;

// The world's time stop: none is in force while the battle has no world.
bool IsTimeStopped() { return false; }
} // namespace

void CCharacterProfile::SetLair(const C2String& mapPath)
{
    if (GameState == nullptr)
        return;
    if (mapPath.GetLength() != 0)
    {
        // Lair paths come from quest data: one that could leave the map folder is not a lair.
        C2MapData description;
        if (!IsSafeGamePath(mapPath) || !ReadMapDescription(mapPath, description))
            return;
        if (description.waypoint.GetCount() > 0)
            AddWaypoint(mapPath + u";" + description.waypoint[0].instanceid);
    }
    GameState->lair.lairMapName = mapPath;
    if (mapPath.GetLength() != 0 && mapPath.EqualsNoCase(CurrentMapPath))
        RevealExploredMap();
}

bool CCharacterProfile::CanTeleportToLair()
{
    if (CMainCore::GetCoreMode() != kBattleCoreMode || !CMainCore::HasInstance())
        return false;
    CMainCore* core = CMainCore::GetInstance(true);
    const CClientGameControl* control = core->GetGameControl();
    if (control != nullptr && control->GetGameModeInfo() != nullptr)
        return false;
    if (IsTimeStopped())
        return false;
    if (GameState == nullptr || GameState->lair.lairMapName.GetLength() == 0)
        return false;
    const CGLBattleCore* battle = core->GetBattleCore();
    if (const C2MapData* loaded = battle != nullptr ? battle->GetMapDescription() : nullptr)
    {
        if (loaded->townportaldisabled)
            return false;
        // A description's name is the map's file name: a lair in a subfolder
        // is compared by its name too, or the lair would teleport to itself.
        if (loaded->name.EqualsNoCase(MapNameOfPath(GameState->lair.lairMapName)))
            return false;
    }
    return BossfightManager == nullptr || !BossfightManager->IsRunning();
}

bool CCharacterProfile::CanUseTownPortal()
{
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr || !core->IsSinglePlayerServer() || !CanTeleportToLair())
        return false;
    return !CurrentMapPath.EqualsNoCase(GameState->lair.lairMapName);
}

void CCharacterProfile::TeleportToLair(float delay)
{
    const C2MapData* lair = GetLairMapDescription();
    if (lair == nullptr || lair->waypoint.GetCount() == 0 || !CMainCore::HasInstance())
        return;
    CMainCore* core = CMainCore::GetInstance(true);
    CGLBattleCore* battle = core->GetBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return;
    auto* back = new C2ReturnPoint();
    back->mapName = CurrentMapPath;
    back->position = D3DXVECTOR2(hero->GetPosition().x, hero->GetPosition().y);
    GameState->returnPoint.reset(back);
    if (CClientGameControl* control = core->GetGameControl())
        control->RequestTeleportToWaypoint(GameState->lair.lairMapName, lair->waypoint[0].instanceid, delay);
}
