#pragma once
// What the quest commands ask of the running game: the current map, this
// machine's roles, the stored descriptions of other maps, and the seam that
// takes quest markers.
#include "foundation/C2String.h"

class C2MapData;
class CCharacterProfile;
class CGameObjectManager;
class CQuest;

namespace quest_world
{
CCharacterProfile* Profile();
// The battle's registry of map objects; null without a battle.
CGameObjectManager* Objects();
// Whether the map is the one being played (names compared without regard to case).
bool IsCurrentMap(const C2String& map);
// A game without a game control is a local one: it hosts and is its realm's master.
bool IsHost();
bool IsRealmMaster();
// The stored description of a map, read and cached when missing; null when
// there is none or the name could lead out of the map folder.
C2MapData* Description(const C2String& map);

// Where the Mark command's markers go (word, quest, object kind, map, object
// name, task name). Tests put a recorder here; null puts the profile back.
using QuestMarkerSink = void (*)(const C2String& word, CQuest* quest, int kind, const C2String& map,
                                 const C2String& name, const C2String& task);
void SetQuestMarkerSink(QuestMarkerSink sink);
QuestMarkerSink GetQuestMarkerSink();
} // namespace quest_world
