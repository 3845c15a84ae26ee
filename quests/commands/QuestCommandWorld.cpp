/*
 * Answers the quest commands' questions from the objects that CMainCore finds at the moment of the
 * call, so results are not cached here and callers must expect null. The one piece of state is the
 * marker sink, which falls back to the profile when unset.
 */
#include "quests/commands/QuestCommandWorld.h"

#include "app/main/CMainCore.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"

namespace quest_world
{
namespace
{
QuestMarkerSink s_markerSink = nullptr; // null: the profile

void MarkOnProfile(const C2String& word, CQuest* quest, int kind, const C2String& map, const C2String& name,
                   const C2String& task)
{
    // Without a profile the marker is dropped.
    if (CCharacterProfile* profile = Profile())
        profile->SetQuestMarker(word, quest, kind, map, name, task);
}
} // namespace

CCharacterProfile* Profile() { return CMainCore::FindProfile(); }

CGameObjectManager* Objects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

bool IsCurrentMap(const C2String& map)
{
    CCharacterProfile* profile = Profile();
    // Without a profile or with an empty name the answer is false, so commands treat the map as
    // not being played.
    return profile != nullptr && map.GetLength() > 0 && map.EqualsNoCase(profile->GetCurrentMapPath());
}

bool IsHost()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control == nullptr || control->GetLocalServer() != nullptr;
}

bool IsRealmMaster()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control == nullptr || control->GetLocalRealm() != nullptr;
}

C2MapData* Description(const C2String& map)
{
    CCharacterProfile* profile = Profile();
    // The path check comes first so that an unsuitable name does not reach the profile's map
    // reading.
    if (profile == nullptr || !IsSafeGamePath(map))
        return nullptr;
    return profile->GetMapDescription(map, true);
}

void SetQuestMarkerSink(QuestMarkerSink sink) { s_markerSink = sink; }

QuestMarkerSink GetQuestMarkerSink() { return s_markerSink != nullptr ? s_markerSink : &MarkOnProfile; }
} // namespace quest_world
