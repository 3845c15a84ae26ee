// What the hosting machine's server and realm read of the profile: the
// campaign state, the current map, the quest folder and the stored map
// descriptions. The quest and bossfight managers, the map-state capture and
// the save data join with the rest of the profile.
#include "profile/character/CCharacterProfile.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/GameUnbuilt.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"

namespace
{
// The battle core's description of the loaded level when path names it.
C2MapData* LoadedDescriptionOf(const C2String& path, const C2String& currentMapPath)
{
    if (path.GetLength() == 0 || !path.EqualsNoCase(currentMapPath) || !CMainCore::HasInstance())
        return nullptr;
    CGLBattleCore* battle = CMainCore::GetInstance(true)->GetBattleCore();
    return battle != nullptr ? const_cast<C2MapData*>(battle->GetMapDescription()) : nullptr;
}

// The key of a map path: what follows its first backslash, lower-cased.
C2String MapKey(const C2String& path)
{
    const int32_t slash = path.Find(u'\\');
    C2String key = slash >= 0 ? path.Mid(slash + 1) : path;
    key.MakeLower();
    return key;
}
} // namespace

C2MapData* CCharacterProfile::GetMapDescription(const C2String& path, bool readIfMissing)
{
    if (C2MapData* loaded = LoadedDescriptionOf(path, CurrentMapPath))
        return loaded;
    const C2String key = MapKey(path);
    if (MapDescriptions.Contains(key))
        return MapDescriptions.Get(key);
    if (!readIfMissing || path.GetLength() == 0)
        return nullptr;
    auto* description = new C2MapData();
    if (!description->LoadFromCfg(GetBaseDirectory() + u"Cfg\\Map\\" + path + u".cfg"))
    {
        delete description;
        return nullptr;
    }
    const C2String ownKey = description->name.ToLower();
    MapDescriptions.DeleteAndErase(ownKey);
    MapDescriptions.Set(ownKey, description);
    return description;
}

void CCharacterProfile::ApplySavedMapState(C2MapData& description)
{
    const C2String key = description.name.ToLower();
    if (ResetNextMapState)
    {
        MapDescriptions.DeleteAndErase(key);
        ResetNextMapState = false;
        return;
    }
    if (MapDescriptions.Contains(key) && MapDescriptions.Get(key) != &description)
        description.AssignState(*MapDescriptions.Get(key), false);
}

void CCharacterProfile::SetMapState(const C2String& path, C2MapData* state)
{
    const C2String key = MapKey(path);
    if (state != nullptr && MapDescriptions.Contains(key))
        state->lootobjects = MapDescriptions.Get(key)->lootobjects;
    MapDescriptions.DeleteAndErase(key);
    if (state == nullptr)
        return;
    const C2String ownKey = state->name.ToLower();
    MapDescriptions.DeleteAndErase(ownKey);
    MapDescriptions.Set(ownKey, state);
    if (LoadedDescriptionOf(path, CurrentMapPath) != nullptr)
        CMainCore::GetInstance(true)->GetBattleCore()->SetMapDescription(state);
}

// Capturing the running map's objects into a description joins with the
// map-state capture; until then there is no running state to capture.
C2MapData* CCharacterProfile::CaptureMapState()
{
    GameLeastForm("CCharacterProfile::CaptureMapState");
    return nullptr;
}
