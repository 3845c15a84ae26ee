/*
 * Keeps the props of the lair in step with the profile and with who stands at its doors.
 * UpkeepStep drives it: a pending refresh shows or hides the generator objects by the slots the
 * profile has, then each automatic door is compared with the soldier in its trigger. A door that
 * changed goes through SetDoorState, which posts a "DoorOpen" script message when there is a
 * shared realm control and then moves the local gate. OnScriptMessage feeds a received message
 * into that same SetDoorState. The constructor fills the door list and effect lists that the other
 * steps rely on.
 */
#include "scripts/chapters/LairUpkeepCommon.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTerrainGameObject.h"
#include "world/objects/CTrigger.h"

#include <climits>

namespace
{
constexpr E2AnimationType kUpkeepSpecialAnimation = static_cast<E2AnimationType>(54);
constexpr float kUpkeepGateSoundNear = 1000.0f;
constexpr float kUpkeepGateSoundFar = 2000.0f;

// Null while there is no battle core, so callers check the result before each use.
CGameObjectManager* UpkeepObjects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

void UpkeepAddEffect(CActor& actor, const C2String& file)
{
    actor.AddEffect(HashName(UnitsOf(file)), 1, 0, true, false, false, 0.0f, 0, 500, false);
}
} // namespace

// Slots 0 to 2 give nine names each, slots 3 to 8 a single one: slot 1 gives Generator2_1 to
// Generator2_9, slot 4 gives Atalakito2, slot 7 gives Leparlo2. A slot outside 0 to 8 leaves the
// list empty.
void LairUpkeepGeneratorObjectNames(int32_t slot, A2Array<C2String>& names)
{
    names.Clear();
    if (slot >= 0 && slot <= 2)
        for (int32_t i = 1; i <= 9; ++i)
            names.Add(C2String::FromFormat(u"Generator%d_%d", slot + 1, i));
    else if (slot >= 3 && slot <= 5)
        names.Add(C2String::FromFormat(u"Atalakito%d", slot - 2));
    else if (slot >= 6 && slot <= 8)
        names.Add(C2String::FromFormat(u"Leparlo%d", slot - 5));
}

// Seven files per level: the main one, then its six numbered parts.
void LairUpkeepGeneratorEffects(int32_t level, A2Array<C2String>& files)
{
    files.Clear();
    files.Add(C2String::FromFormat(u"terepek\\Lair_gepezet\\generator_%d.QZE", level));
    for (int32_t i = 1; i <= 6; ++i)
        files.Add(C2String::FromFormat(u"terepek\\Lair_gepezet\\generator_%d_%d.QZE", level, i));
}

void LairUpkeepRefreshGenerators(const A2Array<C2String> (&effects)[3], const C2String& tankEffect)
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    CGameObjectManager* objects = UpkeepObjects();
    if (profile == nullptr || objects == nullptr)
        return;
    // The look follows how many of slots 0 to 2 are built, not which ones: with slots 0 and 2
    // built the count is 2, and the Generator2 objects are shown.
    int32_t built = 0;
    for (int32_t slot = 0; slot < 3; ++slot)
        if (profile->HasGenerator(slot))
            ++built;
    A2Array<C2String> names;
    for (int32_t level = 1; level <= 3; ++level)
    {
        // With nothing built the level 1 objects still stand there, but the last step adds no
        // effects to them.
        const bool shown = built == level || (level == 1 && built == 0);
        LairUpkeepGeneratorObjectNames(level - 1, names);
        for (const C2String& name : names)
            if (CInteractableObject* object = objects->FindInteractableByName(name))
            {
                object->SetVisible(shown);
                if (!shown)
                    object->ClearObjectEffects();
            }
    }
    for (int32_t slot = 3; slot <= 8; ++slot)
    {
        const bool has = profile->HasGenerator(slot);
        LairUpkeepGeneratorObjectNames(slot, names);
        for (const C2String& name : names)
            if (CInteractableObject* object = objects->FindInteractableByName(name))
            {
                object->SetVisible(has);
                // Slots 3 to 5 are only shown or hidden; the tank effect belongs to slots 6 to 8.
                if (slot >= 6)
                {
                    if (has)
                        UpkeepAddEffect(*object, tankEffect);
                    else
                        object->ClearObjectEffects();
                }
            }
    }
    // The effects of the level hang on its first object alone. The HasEffect test keeps a repeated
    // refresh from stacking them. The count is 1 to 3 here, so built - 1 stays inside the three
    // lists.
    if (built >= 1)
        if (CInteractableObject* object =
                objects->FindInteractableByName(C2String::FromFormat(u"Generator%d_1", built)))
            if (!object->HasEffect())
                for (const C2String& file : effects[built - 1])
                    UpkeepAddEffect(*object, file);
}

void CLairUpkeepScript::SetDoorState(uint32_t gateHash, bool open, bool instant)
{
    // Posted before the local gate is looked up, so the message goes out even when this machine
    // has no such object. LairUpkeepReadDoor reads the hash and the open flag in this order; the
    // two must change together.
    if (GetSharedRealmControl() != nullptr)
    {
        C2Archive archive;
        BeginScriptMessage(archive, u"DoorOpen");
        archive.WriteInt32(gateHash);
        archive.WriteBool(open);
        archive.WriteBool(instant);
        SendScriptMessage(archive);
    }
    CGameObjectManager* objects = UpkeepObjects();
    // The storage object moves along with this one gate, and only when the open flag really
    // changes; a repeated call with the same value leaves its animation alone.
    if (gateHash == HashName(u"Gate_dolgozoszoba") && open != m_bStorageOpen)
    {
        if (CTerrainGameObject* storage = objects != nullptr ? objects->FindTerrainObject(HashName(u"Lair_storage"))
                                                             : nullptr)
        {
            const int32_t variant = storage->FindAnimation(kUpkeepSpecialAnimation, C2String(u"open_storage"));
            storage->PlayAnimationFrames(kUpkeepSpecialAnimation, open && instant ? INT32_MAX : 0, open ? -1 : 0,
                                         variant);
        }
        m_bStorageOpen = open;
    }
    CTerrainGameObject* gate = objects != nullptr ? objects->FindTerrainObject(gateHash) : nullptr;
    if (gate == nullptr)
        return;
    const int32_t variant = gate->FindAnimation(kUpkeepSpecialAnimation, C2String(open ? u"open" : u"close"));
    // The instant path returns before the sound, so a door put into its first pose is silent.
    if (instant)
    {
        gate->PlayAnimationFrames(kUpkeepSpecialAnimation, INT32_MAX, -1, variant);
        return;
    }
    gate->PlayActionAnimation(kUpkeepSpecialAnimation, 0, true, 0.0f, false, variant);
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlaySound3D(HashName(UnitsOf(m_GateSound)), false, gate->GetPosition(), kUpkeepGateSoundNear,
                           kUpkeepGateSoundFar);
}

// Reads into locals first: on another key, a failed open or a block that is too short it returns
// false and the caller's values stay as they were.
bool LairUpkeepReadDoor(const uint8_t* block, uint32_t length, uint32_t& gateHash, bool& open)
{
    C2Archive archive;
    C2String key;
    if (!CScriptBase::OpenScriptMessage(block, length, archive, key) || !key.EqualsNoCase(u"DoorOpen"))
        return false;
    uint32_t hash = 0;
    bool value = false;
    archive.ReadInt32(hash);
    archive.ReadBool(value);
    if (archive.HasOverrun())
        return false;
    gateHash = hash;
    open = value;
    return true;
}

CLairUpkeepScript::CLairUpkeepScript()
{
    m_GateSound = GetBaseDirectory() + u"Sounds\\Misc\\vaskapu_nyit__01.ogg";
    // The names must match the map's gates, and the second one also the name SetDoorState compares
    // for the storage. The trigger hash is made from the lower-cased name, the gate hash from the
    // name as written.
    for (const char16_t* name : {u"Gate_trofeaterem", u"Gate_dolgozoszoba"})
    {
        SAutoDoor door;
        door.nameHash = HashName(name);
        door.name = C2String(name);
        door.triggerHash = HashName(UnitsOf(door.name.ToLower()));
        m_AutoDoors.Add(door);
    }
    for (int32_t level = 1; level <= 3; ++level)
        LairUpkeepGeneratorEffects(level, m_GeneratorEffects[level - 1]);
    m_TankEffect = C2String(u"terepek\\Lair_gepezet\\tartaly.QZE");
}

CLairUpkeepScript::~CLairUpkeepScript() = default;

void CLairUpkeepScript::GetGeneratorObjectNames(int32_t slot, A2Array<C2String>& names)
{
    LairUpkeepGeneratorObjectNames(slot, names);
}

// Adds 22 effect names: three levels of seven files and the tank effect. The gate sound has no
// list to go into, so it is loaded directly when there is an audio manager.
void CLairUpkeepScript::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    for (const A2Array<C2String>& list : m_GeneratorEffects)
        for (const C2String& file : list)
            effectNames.Add(file);
    effectNames.Add(m_TankEffect);
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->LoadSound(m_GateSound);
}

void CLairUpkeepScript::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    uint32_t hash = 0;
    bool open = false;
    if (LairUpkeepReadDoor(block, length, hash, open))
        SetDoorState(hash, open, false);
}

// Keeps the found trigger in the door and looks it up again only when it no longer fits. The name
// test also catches a different trigger that now lives at the old address. Without objects or a
// trigger the door counts as empty, and so as closed.
bool CLairUpkeepScript::DoorOccupied(SAutoDoor& door)
{
    CGameObjectManager* objects = UpkeepObjects();
    if (objects == nullptr)
        return false;
    // The pointer is compared with the map's triggers before it is read: a
    // level load replaces them.
    if (door.trigger == nullptr || !objects->GetTriggers().Contains(door.trigger) ||
        !door.trigger->GetName().EqualsNoCase(door.name))
        door.trigger = objects->FindTrigger(door.triggerHash);
    return door.trigger != nullptr && door.trigger->GetSoldier() != nullptr;
}

void CLairUpkeepScript::UpkeepStep()
{
    if (m_bGeneratorRefreshPending)
    {
        LairUpkeepRefreshGenerators(m_GeneratorEffects, m_TankEffect);
        m_bGeneratorRefreshPending = false;
    }
    for (SAutoDoor& door : m_AutoDoors)
    {
        const bool occupied = DoorOccupied(door);
        // A state of -1 equals neither 0 nor 1, so such a door always passes on to SetDoorState,
        // where it jumps to its pose. Later changes, such as 0 to 1 when a soldier steps in, play
        // the animation; an unchanged door sends nothing.
        if ((occupied ? 1 : 0) == door.state)
            continue;
        SetDoorState(door.nameHash, occupied, door.state == -1);
        door.state = occupied ? 1 : 0;
    }
}
