/*
 * Gives the gold or item of a loot object to the hero controlled on this machine, then detaches
 * the interaction so that the loot is used once. Interact first settles who may take loot without
 * an owner: the realm master reserves it through ReserveSharedLoot, while another machine may have
 * to send a message and stop. After that the entry's kind decides where the content goes.
 * SendLootInteractFinished carries a result, which is 0 for an item that the inventory did not
 * take.
 */
#include "world/interactions/CInteraction_Pickup.h"

#include "app/main/CMainCore.h"
#include "audio/AudioSoundTables.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "foundation/CLogger.h"
#include "profile/character/CCharacterProfile.h"
#include "gamedata/units/CUnitProperties.h"
#include "units/hero/CHero.h"
#include "world/interactions/LocalHeroUser.h"
#include "world/objects/CLootObject.h"

namespace
{
constexpr int32_t kPickupLogChannelGame = 0;
constexpr int32_t kPickupLogLevelWarning = 1;

void PickupPlaySound(int32_t soundId)
{
    CMainCore* core = CMainCore::HasInstance() ? CMainCore::GetInstance(false) : nullptr;
    if (core != nullptr && core->GetAudioManager() != nullptr)
        core->GetAudioManager()->PlayPreloadedSound(soundId);
}

void PickupPlayFeedback(EFeedbackSoundType type)
{
    CMainCore* core = CMainCore::HasInstance() ? CMainCore::GetInstance(false) : nullptr;
    if (core != nullptr && core->GetAudioManager() != nullptr)
        core->GetAudioManager()->PlayFeedbackSound(type);
}

// ADD_QUEST_ITEM to the server: the server decides what becomes of a quest item.
void PickupSendQuestItem(CClientGameControl& control, const CArtifact& item)
{
    C2ArtifactData data;
    data.propertiesId = item.GetProperties() != nullptr ? item.GetProperties()->id : 0;
    item.StoreToData(data);
    C2Archive archive;
    data.Serialize(archive);
    control.SendArchiveMessage(1, EGCM_ADD_QUEST_ITEM, archive, true, 0);
}
} // namespace

CInteraction_Pickup::CInteraction_Pickup() : CInteraction(INTERACTION_PICKUP, 20.0f) {}

// A holder of 0 means free. Otherwise the loot goes only to the same user, or to another once the
// holder has left the realm: held by 5, it is refused to user 7 while 5 is still among the users.
bool CInteraction_Pickup::ReserveSharedLoot(CRealmControl& realm, CLootObject& loot, uint32_t user)
{
    const uint32_t holder = loot.GetPickupReservedFor();
    // A user who left the realm picks nothing any more.
    if (holder != 0 && holder != user && realm.GetUsers().Find(holder) >= 0)
        return false;
    loot.SetPickupReservedFor(user);
    return true;
}

void CInteraction_Pickup::SendLootInteractFinished(CLootObject* loot, uint8_t result)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr || loot == nullptr)
        return;
    CGameMessageRecord<6> record(EGCM_LOOT_INTERACT_FINISHED);
    record.Put<2>(static_cast<uint16_t>(loot->id & 0xFFFF));
    record.Put<4>(result);
    control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
}

void CInteraction_Pickup::Interact(CSoldier* user)
{
    CHero* hero = AsLocallyControlledHero(user);
    if (hero == nullptr || m_Owner == nullptr || m_Owner->kind != EID_LOOT)
        return;
    // The kind was compared with EID_LOOT above, which is what permits the static_cast.
    auto* loot = static_cast<CLootObject*>(m_Owner);
    if (!loot->IsPickupReady())
        return;
    CCharacterProfile* profile = CMainCore::FindProfile();
    CRealmControl* realm = GetLocalRealmControl();
    const bool realmMaster = realm != nullptr;
    const SLootItem& entry = loot->GetEntry();
    // Owner 0 marks loot that several users may compete for; loot with an owner skips both the
    // reservation and the message to the master.
    if (loot->GetOwner() == 0)
    {
        CClientGameControl* control = CMainCore::FindGameControl();
        if (realmMaster && control != nullptr && !ReserveSharedLoot(*realm, *loot, control->GetOwnUserId()))
            return;
        const uint32_t master = control != nullptr ? control->GetRealmMasterId() : 0;
        // A nonzero master implies a control, since master is 0 without one, so the pointer can be
        // used here. With s_Grants at zero this machine gives nothing itself: it sends its message
        // and leaves the loot attached.
        if (!realmMaster && s_Grants == 0 && master != 0 && master != control->GetOwnUserId())
        {
            SendLootInteractFinished(loot, 1);
            return;
        }
    }

    if (entry.kind == LOOT_GOLD)
    {
        if (profile != nullptr)
            profile->AddGold(entry.value);
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            if (CFloatingTextManager* texts = battle->GetFloatingTexts())
                texts->AddEventText(static_cast<int32_t>(hero->id), CFloatingTextManager::EVENT_GOLD, entry.value,
                                    0xFFFFD232u, 0, 1.0f, static_cast<int32_t>(hero->id));
        PickupPlaySound(17);
    }
    else if (entry.kind == LOOT_ARTIFACT)
    {
        CArtifact* item = profile != nullptr ? profile->FindArtifact(static_cast<uint32_t>(entry.value)) : nullptr;
        if (item == nullptr)
        {
            // Ends like a pick-up without an item, but leaves a trace of the lost record.
            if (CLogger* logger = CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetLogger() : nullptr)
                logger->Log(kPickupLogChannelGame, kPickupLogLevelWarning,
                            C2String(u"Loot %u: its item %d is not in the profile"), loot->id, entry.value);
        }
        else
        {
            CClientGameControl* control = CMainCore::FindGameControl();
            // With no local server a quest item is not put into an inventory here: it is sent off,
            // and the loot is finished at once without waiting for an answer.
            if (item->GetType() == ARTIFACT_TYPE_QUESTITEM && control != nullptr &&
                control->GetLocalServer() == nullptr)
            {
                PickupSendQuestItem(*control, *item);
                if (!realmMaster)
                    SendLootInteractFinished(loot, 1);
                loot->DetachInteraction(true);
                return;
            }
            const bool companion = hero->GetUnitProperties() != nullptr && hero->GetUnitProperties()->iscompanion;
            const int32_t type = item->GetType();
            // Potions and components go to the hero's inventory even when a companion picks them
            // up; its other items go to the companion's inventory.
            const bool toHero = !companion || type == ARTIFACT_TYPE_POTION || type == ARTIFACT_TYPE_COMPONENT;
            CInventory& inventory = toHero ? profile->HeroInventory : profile->CompanionInventory;
            if (!inventory.AddItem(item, SInventoryIndex(), false, true, true, true))
            {
                PickupPlayFeedback(companion ? FEEDBACK_COMPANION_INVENTORY_FULL
                                                        : FEEDBACK_HERO_INVENTORY_FULL);
                // Returning before DetachInteraction leaves the interaction on the loot, so the
                // pick-up can be tried again once there is room.
                SendLootInteractFinished(loot, 0);
                return;
            }
            // Removed only after AddItem succeeded; the other way round, a full inventory would
            // leave the item in neither place.
            profile->RemoveArtifact(static_cast<uint32_t>(entry.value));
            PickupPlaySound(20);
        }
    }

    // An artifact missing from the profile reaches this point too, so its loot is finished instead
    // of being offered again.
    if (!realmMaster)
        SendLootInteractFinished(loot, 1);
    loot->DetachInteraction(true);
}
