#pragma once
// Free functions the scripts share: finding players, units, critters, squads
// and map dummies by name; spawning and removing script units; moving units
// between players; the camera path and the challenge feedback. On the realm
// master the changes are told to the other realm users, and only when the
// realm has more than one.
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <utility>

class C2DummyData;
class CAISquad;
class CPlayer;
class CRealmControl;
class CSoldier;
class CUnitActor;
struct SLootItem;

// The point of the ground plane under a position: ground distances go
// through foundation's DistanceSq2D on these.
inline D3DXVECTOR2 GroundPoint(const D3DXVECTOR3& position)
{
    return D3DXVECTOR2(position.x, position.y);
}

// The battle's game clock in ms, read as unsigned so that times compare as
// unsigned differences; 0 outside a battle.
uint32_t ScriptGameTimeMs();
// True on the machine that holds the realm master's realm control (a game
// without a game control is none: the scripts' shared decisions are not its).
bool ScriptIsRealmMaster();
// The soldier that game event 10 (a hit) names: a soldier's hit carries
// (attacker << 32) | victim; another object's passes its holder, which names
// a soldier only when its kind is one. False when the victim is no soldier.
bool ScriptHitSoldierId(uint64_t parameter, const void* pointer, uint32_t& victim);
// The profile's story data by name: false, or nothing, without a profile.
// Additions and deletions go through the profile's own messages.
bool ScriptHasStoryData(const C2String& name);
// Also true while this machine's addition waits for the server's answer: the
// record of a one-off that a second use may ask for within the round trip.
bool ScriptHasOrAskedStoryData(const C2String& name);
void ScriptAddStoryData(const C2String& name);
void ScriptDeleteStoryData(const C2String& name);

// Names are compared as HashName of the lower-cased text; each finder by text
// hashes its text this way and calls the finder by hash.
uint32_t ScriptNameHash(const C2String& name);

// The player whose lower-cased name matches; null when none.
CPlayer* FindPlayerByNameHash(uint32_t nameHash);
CPlayer* FindPlayerByName(const C2String& name);
// The first soldier of any player (player id order, then each player's order)
// whose lower-cased unit name matches.
CSoldier* FindPlayerSoldierByNameHash(uint32_t nameHash);
CSoldier* FindPlayerSoldierByName(const C2String& name);
// FindPlayerSoldierByNameHash for a script that looks every frame for a
// soldier that is mostly absent: a miss is kept until the registry's players,
// their soldier lists or a unit's name change, and only then searched again.
class CScriptSoldierSearch
{
public:
    explicit CScriptSoldierSearch(uint32_t nameHash) : m_nameHash(nameHash) {}
    CSoldier* Find();

private:
    uint32_t m_nameHash;
    const void* m_missRegistry = nullptr; // the registry of the kept miss; null: none kept
    uint64_t m_missRevision = 0;
};
// A soldier a script holds by id and looks at every frame: the registry's
// entry for the id is kept and looked up again only after a soldier entered
// or left the registry (CEntityManager::GetSoldierKeysStamp), so the answer is
// always what GetSoldier would give: null once the unit left, the unit itself
// while it stands there, dead or alive.
class CScriptSoldierRef
{
public:
    void SetId(uint32_t id)
    {
        m_id = id;
        m_stamp = 0;
    }
    uint32_t GetId() const { return m_id; }
    // Null for id 0, without a registry, or when the id is not registered.
    CSoldier* Get() const;

private:
    uint32_t m_id = 0;
    mutable uint64_t m_stamp = 0; // the registry's stamp of the kept entry; 0: none kept
    mutable const std::pair<const uint32_t, CSoldier*>* m_entry = nullptr;
};
// The first critter whose unit type's name hash matches. Critters and
// plain unit actors are no soldiers here: these finders answer their common
// base.
CUnitActor* FindCritterByTypeHash(uint32_t typeHash);
CUnitActor* FindCritterByType(const C2String& type);
// FindCritterByTypeHash for a script that looks every frame for a critter
// that is mostly absent: a miss is kept until a critter enters or leaves the
// registry (CEntityManager::GetCritterKeysStamp), a hit is never kept.
class CScriptCritterSearch
{
public:
    explicit CScriptCritterSearch(uint32_t typeHash) : m_typeHash(typeHash) {}
    uint32_t GetTypeHash() const { return m_typeHash; }
    CUnitActor* Find();

private:
    uint32_t m_typeHash;
    uint64_t m_missStamp = 0; // the registry's critter stamp of the kept miss; 0: none kept
};
// The unit actors by lower-cased name first, then the critters by type, then
// the players' soldiers by name.
CUnitActor* FindUnitByNameHash(uint32_t nameHash);
CUnitActor* FindUnitByName(const C2String& name);
// The first unit of any player whose unit type's lower-cased name matches.
CSoldier* FindPlayerUnitByTypeHash(uint32_t typeHash);
CSoldier* FindPlayerUnitByType(const C2String& type);
// The squad whose lower-cased name matches.
CAISquad* FindSquadByNameHash(uint32_t nameHash);
CAISquad* FindSquadByName(const C2String& name);
// The first named point of the current map whose lower-cased name matches;
// null when no map is loaded.
const C2DummyData* FindMapDummy(const C2String& name);

// True for a null soldier, a soldier without squad, or a squad without a
// living member.
bool IsSquadDefeated(CSoldier* soldier);
bool IsSquadDefeatedByName(const C2String& name);
// Whether a living, aggressive enemy of the unit is among the battle's seen
// enemies; false for null.
bool IsAggressiveEnemyNear(CSoldier* unit);

// The first player other than the local one whose enemy test against the
// local player equals the flag, in id order; else a new computer player (an
// enemy of the local player both ways when hostile), announced to the server
// with REQUEST_WORLD_BUFF. Null only without an entity manager.
CPlayer* FindOrCreateScriptPlayer(bool hostile);
// Moves the unit to the player; nothing when either is null.
void AssignUnitToPlayer(CSoldier* unit, CPlayer* player);
// Gives the unit to a script player of the relation unless its player
// already is one.
void SetUnitHostility(CSoldier* unit, bool hostile);
// AI type 24 is the soldier's own default AI; any other a new AI of the type.
void SetSoldierAI(CSoldier* soldier, int32_t aiType);

// A new unit of the unit-properties id for the player (null: the hostile
// script player) at the position, facing the direction; null when the type
// cannot be made. An empty name gives the unit its type's name, yet the
// empty name is what SPAWN_SOLDIER carries.
CSoldier* SpawnScriptSoldier(uint32_t propertiesId, const C2String& name, const D3DXVECTOR2& position,
                             const D3DXVECTOR2& direction, CPlayer* player, bool findFreeSpot, int32_t squadId,
                             bool appear);

// SPAWN_SOLDIER (579) for a unit just made here, to every other realm user;
// nothing for an id that does not fit its 16 bits.
void ScriptSendSpawnSoldier(CRealmControl& realm, CSoldier& unit, uint32_t propertiesId, const C2String& name,
                            const D3DXVECTOR2& position, const D3DXVECTOR2& direction, CPlayer* player,
                            int32_t squadId);
// The same at the named dummy, facing its orientation; null when the dummy
// is missing.
CSoldier* SpawnScriptSoldierAtDummy(uint32_t propertiesId, const C2String& name, const C2String& dummyName,
                                    CPlayer* player, bool findFreeSpot, int32_t squadId, bool appear);
// Deletes the unit, telling the other realm users.
void RemoveHero(CSoldier* hero);
// Deletes the unit of the id, telling the other realm users.
void DeleteScriptSoldier(uint32_t unitId);

// ADD_LOOT_TO_MAP to the server: the loot entry dropped at the point, facing the
// direction, on the profile's current map, for every user. Nothing without a
// game control.
void ScriptSendAddLootToMap(const SLootItem& entry, const D3DXVECTOR2& position, const D3DXVECTOR2& direction);

// The floating "challenge completed" text over the local hero, and its flash;
// this machine only.
void ShowChallengeCompleted();
void PlayChallengeFlash(const D3DXVECTOR3& position);

// An empty name returns the camera to the game's own; otherwise the scripted
// camera plays the path file (under "Cfg\Quests\" unless the name is a full
// path). False, with the camera as it was, when the file does not open.
bool PlayScriptCameraPath(const C2String& name, bool fullPath);

// Plays one instance of the effect file at the point, on this machine: the
// battle core loads it on first use.
void PlayScriptEffectOnce(const C2String& effectFile, const D3DXVECTOR3& position);
