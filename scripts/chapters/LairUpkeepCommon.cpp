#include "scripts/chapters/LairUpkeepCommon.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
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
    int32_t built = 0;
    for (int32_t slot = 0; slot < 3; ++slot)
        if (profile->HasGenerator(slot))
            ++built;
    A2Array<C2String> names;
    for (int32_t level = 1; level <= 3; ++level)
    {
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
                if (slot >= 6)
                {
                    if (has)
                        UpkeepAddEffect(*object, tankEffect);
                    else
                        object->ClearObjectEffects();
                }
            }
    }
    if (built >= 1)
        if (CInteractableObject* object =
                objects->FindInteractableByName(C2String::FromFormat(u"Generator%d_1", built)))
            if (!object->HasEffect())
                for (const C2String& file : effects[built - 1])
                    UpkeepAddEffect(*object, file);
}

bool LairUpkeepDoorOccupied(const C2String& name)
{
    CGameObjectManager* objects = UpkeepObjects();
    const CTrigger* trigger = objects != nullptr ? objects->FindTriggerByName(name) : nullptr;
    return trigger != nullptr && trigger->GetSoldier() != nullptr;
}

void LairUpkeepSetDoorState(int32_t typeId, uint32_t gateHash, bool open, bool instant, bool& storageOpen,
                            const C2String& gateSound)
{
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        C2Archive archive;
        archive.WriteInt32(typeId);
        archive.WriteString(C2String(u"DoorOpen"));
        archive.WriteInt32(gateHash);
        archive.WriteBool(open);
        archive.WriteBool(instant);
        const uint32_t local = realm->GetOwner() != nullptr ? realm->GetOwner()->GetOwnUserId() : 0;
        realm->SendArchiveToAllUsers(EGCM_SCRIPT_MESSAGE, archive, true, local, false, SUser::kStatePlaying, 0);
    }
    CGameObjectManager* objects = UpkeepObjects();
    if (gateHash == HashName(u"Gate_dolgozoszoba") && open != storageOpen)
    {
        if (CTerrainGameObject* storage = objects != nullptr ? objects->FindTerrainObject(HashName(u"Lair_storage"))
                                                             : nullptr)
        {
            const int32_t variant = storage->FindAnimation(kUpkeepSpecialAnimation, C2String(u"open_storage"));
            storage->PlayAnimationFrames(kUpkeepSpecialAnimation, open && instant ? INT32_MAX : 0, open ? -1 : 0,
                                         variant);
        }
        storageOpen = open;
    }
    CTerrainGameObject* gate = objects != nullptr ? objects->FindTerrainObject(gateHash) : nullptr;
    if (gate == nullptr)
        return;
    const int32_t variant = gate->FindAnimation(kUpkeepSpecialAnimation, C2String(open ? u"open" : u"close"));
    if (instant)
    {
        gate->PlayAnimationFrames(kUpkeepSpecialAnimation, INT32_MAX, -1, variant);
        return;
    }
    gate->PlayActionAnimation(kUpkeepSpecialAnimation, 0, true, 0.0f, false, variant);
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlaySound3D(HashName(UnitsOf(gateSound)), false, gate->GetPosition(), kUpkeepGateSoundNear,
                           kUpkeepGateSoundFar);
}

bool LairUpkeepReadDoor(const uint8_t* block, uint32_t length, uint32_t& gateHash, bool& open)
{
    if (block == nullptr || length < 2)
        return false;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t typeId = 0;
    C2String key;
    uint32_t hash = 0;
    bool value = false;
    archive.ReadInt32(typeId);
    archive.SerializeString(key);
    if (archive.HasOverrun() || !key.EqualsNoCase(u"DoorOpen"))
        return false;
    archive.ReadInt32(hash);
    archive.ReadBool(value);
    if (archive.HasOverrun())
        return false;
    gateHash = hash;
    open = value;
    return true;
}
