#pragma once
// The full-state snapshot of a map (GAME_SLICE) and the scripted state of a
// realm (REALM_SLICE): plain records, each with one Serialize for both
// directions in its wire order. Ids and name hashes are unsigned 32-bit values
// in 4 bytes; bools are one byte; object references are int32 id then int32
// kind. The records know nothing of the live objects: filling them from the
// game and applying them belong to the client game control.
//
// A slice comes from a peer. Loading checks every count against the bytes
// left (a count the rest cannot hold raises the archive's overrun flag and
// ends the load), and LoadGameSlice/LoadRealmSlice read into a fresh record
// that replaces the caller's only when the whole form was there: a cut slice
// must never reach the applier, which deletes what a slice does not name.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "platform/D3DXMath.h"
#include "skills/C2Modifier.h"
#include "world/SLootItem.h"

#include <cstdint>

class C2Archive;
class C2MapData;

// The "unset" marker of positions and scales: x is the largest float.
inline constexpr float kGameSliceUnset = 3.4028235e38f;

// Where an effect sits and on what (one end of CComponent_Effect's record).
// The default is the unused second end: kind 0, index -1, every switch on,
// every vector unset, no object.
struct SGameSliceEffectAnchor
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 4 + 3 + 12 * 3 + 8;

    int32_t m_Kind = 0;   // 3 a bone of the owner, 4 an index as given, 5/6 the effect's own, 1 the position
    int32_t m_Index = -1; // bone index for kind 3, the given index for 4, -2 for 6, else -1
    bool m_LinkOnGfxThread = true;
    bool m_WithRotation = true;
    bool m_WithScale = true;
    D3DXVECTOR3 m_Position{kGameSliceUnset, 0.0f, 0.0f};
    D3DXVECTOR3 m_SecondVector{kGameSliceUnset, 0.0f, 0.0f};
    D3DXVECTOR3 m_Scale{kGameSliceUnset, 0.0f, 0.0f}; // uniform: three equal values
    SIDHolder m_Object{EID_NONE, 0};                   // {0, 0}: none

    void Serialize(C2Archive& archive);
};

// One effect of an object's effect component (object effects are never in a slice).
struct SGameSliceEffect
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 4 + 2 * SGameSliceEffectAnchor::kMinArchiveBytes + 1 + 4 + 4 + 4 + 3 + 1;

    uint32_t m_Id = 0;     // the instance id within the component
    int32_t m_Effect = 0;  // hash of the effect's name
    SGameSliceEffectAnchor m_First;
    SGameSliceEffectAnchor m_Second;
    bool m_FollowsAnchor = false;
    float m_StartDelay = 0.0f; // ms left before it begins
    float m_Duration = 0.0f;   // ms left once begun; 0 unlimited
    int32_t m_FadeOutTime = 0; // ms
    bool m_PlayFlag1 = false;
    bool m_PlayFlag2 = false;
    bool m_RemoveOnClear = false;
    // Fading out, or never announced to the other users: either way it ends
    // without a fade when its duration runs out.
    bool m_Fading = false;

    void Serialize(C2Archive& archive);
};

// One living unit of a player. The hero block stands only in a hero's form;
// any other unit stores its AI type in its place.
struct SGameSliceSoldiers
{
    static constexpr int32_t kNoAnimation = 77;
    static constexpr int32_t kNoAI = 24;
    // Everything up to the followed unit, the AI type, four empty lists and
    // the smallest command form.
    static constexpr uint32_t kMinArchiveBytes = 71 + 4 + 4 * 4 + 10;

    uint32_t m_Id = 0;
    uint32_t m_UnitType = 0; // id of the unit's properties record, 0 without
    bool m_IsHero = false;
    bool m_Activated = false;
    int32_t m_BaseMaxHealth = 0;
    float m_Health = 0.0f;
    int32_t m_Animation = kNoAnimation;
    int32_t m_AnimationFrame = 0;
    bool m_PlayOnce = false;
    bool m_ActionAnimation = false;
    bool m_Pending = false;
    int32_t m_AnimationVariant = -1; // any
    D3DXVECTOR2 m_Position{0.0f, 0.0f};
    D3DXVECTOR2 m_Direction{0.0f, 0.0f};
    D3DXVECTOR2 m_FacePoint{0.0f, 0.0f};
    D3DXVECTOR2 m_Destination{kGameSliceUnset, kGameSliceUnset}; // both unset: none
    bool m_DetourMark = false;
    bool m_HasInteraction = false;
    uint32_t m_FollowedUnit = 0;

    // Hero block (m_IsHero). The companion values are 0 for a unit that is no companion.
    int32_t m_PvPTeam = 0;
    bool m_SecondWeaponSet = false;
    int32_t m_CompanionForm = 0;
    int32_t m_CompanionBehaviour = 0;
    int32_t m_CompanionSwitchOption = 0;
    int32_t m_CompanionLootTypes = 0;
    int32_t m_CompanionLootValueLimit = 0;
    A2Map<int32_t, C2ArtifactData> m_Equipment; // slot 0-11 to item; empty slots absent
    A2Array<C2ArtifactData> m_QuickUse;

    // Any other unit (!m_IsHero).
    int32_t m_AIType = kNoAI;

    A2Array<C2Modifier> m_Modifiers; // source kinds 8, then 19
    A2Array<SGameSliceEffect> m_Effects;
    A2Array<uint32_t> m_RaisedFlags; // flag numbers 0-28 set against their default, without a timer
    A2Array<D3DXVECTOR2> m_Path;
    SBattleCommand m_Command; // kind 9: none

    void Serialize(C2Archive& archive);
};

struct SGameSlicePlayers
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 4 + 4 + 1;

    A2Array<SGameSliceSoldiers> m_Units; // the living units of its hero list
    A2Array<uint32_t> m_Enemies;         // enemy player ids
    uint32_t m_Id = 0;
    bool m_ComputerControlled = true;

    void Serialize(C2Archive& archive);
};

struct SGameSliceTreasureChests
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 1;

    uint32_t m_Id = 0;
    bool m_State = false; // still offers its loot interaction

    void Serialize(C2Archive& archive);
};

struct SGameSliceDoors
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 1;

    uint32_t m_Id = 0;
    bool m_State = false; // open

    void Serialize(C2Archive& archive);
};

// Loot on the ground that everybody may take.
struct SGameSliceLoots
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 8 + 8 + 8 + C2ArtifactData::kMinArchiveBytes;

    uint32_t m_Id = 0;
    D3DXVECTOR2 m_Position{0.0f, 0.0f};
    D3DXVECTOR2 m_Direction{0.0f, 0.0f};
    SLootItem m_Loot;
    C2ArtifactData m_Item; // the item's data for an item entry, else the default record

    void Serialize(C2Archive& archive);
};

// A live spell with a carrier dummy.
struct SGameSliceMagicDummies
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 12 + 4;

    uint32_t m_Id = 0; // the spell's id
    D3DXVECTOR3 m_Position{0.0f, 0.0f, 0.0f};
    A2Array<SGameSliceEffect> m_Effects;

    void Serialize(C2Archive& archive);
};

struct SGameSliceObstacle
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 12 + 8 + 12 + 4 + 4 + 4 + 4 + 4 + 4;

    uint32_t m_Id = 0;
    D3DXVECTOR3 m_Position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR2 m_Direction{0.0f, 0.0f};
    D3DXVECTOR3 m_Scale{0.0f, 0.0f, 0.0f};
    C2String m_Name;
    C2String m_Model;
    int32_t m_Type = 0;
    float m_HitPoints = 0.0f;
    A2Array<SGameSliceEffect> m_Effects;
    A2Array<C2String> m_EffectNames; // its four effect slots, in slot order

    void Serialize(C2Archive& archive);
};

struct SGameSliceSquad
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 4 + 4;

    uint32_t m_Id = 0;
    C2String m_Name;
    A2Array<uint32_t> m_Members; // unit ids

    void Serialize(C2Archive& archive);
};

// A living critter; its effects come first.
struct SGameSliceCritter
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 4 + 12 + 8 + 12 + 1;

    A2Array<SGameSliceEffect> m_Effects;
    uint32_t m_Id = 0;
    D3DXVECTOR3 m_Position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR2 m_Direction{0.0f, 0.0f};
    D3DXVECTOR3 m_Scale{kGameSliceUnset, 0.0f, 0.0f}; // unset without properties
    bool m_EventFlag = false;

    void Serialize(C2Archive& archive);
};

struct SGameSliceShrine
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 1 + 4;

    uint32_t m_Id = 0;
    bool m_Usable = true;
    int32_t m_UseTime = 0; // battle-core ms of the last use, 0 never

    void Serialize(C2Archive& archive);
};

struct SGameSliceInteractable
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 1 + 1 + 4 + 4 + 4;

    uint32_t m_Id = 0;
    bool m_HasInteraction = false;
    bool m_Visible = true;
    int32_t m_ObjectEffect = 0; // the played object effect, -1 none, 0 without an effect component
    A2Array<SGameSliceEffect> m_Effects;
    A2Map<uint32_t, uint32_t> m_Values; // by name hash; an elevator's "IsDown"

    void Serialize(C2Archive& archive);
};

// A unit actor of the entity manager; its effects come first.
struct SGameSliceNPC
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 4;

    A2Array<SGameSliceEffect> m_Effects;
    uint32_t m_Id = 0;

    void Serialize(C2Archive& archive);
};

struct SGameSlice
{
    // Eleven empty lists and the time stamp.
    static constexpr uint32_t kMinArchiveBytes = 11 * 4 + 4;

    // Game-control ms when it was built; stored last.
    uint32_t m_TimeStamp = 0;
    A2Array<SGameSlicePlayers> m_Players;
    A2Array<SGameSliceTreasureChests> m_Chests;
    A2Array<SGameSliceDoors> m_Doors;
    A2Array<SGameSliceLoots> m_Loots;
    A2Array<SGameSliceMagicDummies> m_MagicDummies;
    A2Array<SGameSliceObstacle> m_Obstacles;
    A2Array<SGameSliceSquad> m_Squads;
    A2Array<SGameSliceCritter> m_Critters;
    A2Array<SGameSliceShrine> m_Shrines;
    A2Array<SGameSliceInteractable> m_Interactables;
    A2Array<SGameSliceNPC> m_NPCs;

    // Stores, or loads into this record as it stands; a peer's slice goes
    // through LoadGameSlice.
    void Serialize(C2Archive& archive);
};

// The scripted state of a realm's map.
struct SRealmSlice
{
    static constexpr uint32_t kMinArchiveBytes = 4 + 4 + 4 + 4;

    uint32_t m_TimeStamp = 0; // game-control ms when it was built
    uint32_t m_Map = 0;       // HashName of the lower-cased map name
    A2Map<uint32_t, bool> m_Triggers; // HashName of the lower-cased trigger name to its enabled flag
    A2Array<C2ScriptData> m_Scripts;

    void Serialize(C2Archive& archive);

    // From the running game: every script's saved state, the finished battle
    // scripts by name, every trigger. The caller sets the stamp and the map.
    void CollectFromGame();
    // The scripts and triggers of a stored map description.
    void CopyFromMapData(const C2MapData& mapData);
    // Into a stored map description: its scripts become these, and each
    // trigger this slice names takes the slice's flag; the others keep theirs.
    void CopyToMapData(C2MapData& mapData) const;
};

// Reads a peer's GAME_SLICE payload into a fresh record; out is replaced only
// when the whole form was there and nothing follows it. False (out untouched,
// the archive's overrun flag raised) otherwise.
bool LoadGameSlice(C2Archive& archive, SGameSlice& out);
// The same for a realm slice, which also travels inside longer payloads: what
// follows it is the caller's to check.
bool LoadRealmSlice(C2Archive& archive, SRealmSlice& out);

// A list of modifiers as the unit, buff and summon rows carry it: an int32
// count, bounded by the bytes left (the smallest modifier takes 28), then the
// modifiers, each refused when its value is not a finite number. Appends to
// the list; false, with the archive overrun, when the count makes no sense,
// the block ends early or a value is not a number.
bool ReadGameMessageModifiers(C2Archive& archive, A2Array<C2Modifier>& list);
