#include "world/interactions/InteractionUse.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Pickup.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"

#include <cstring>

namespace
{
// The user whose hero the soldier is, when that user is not this machine's; 0 otherwise.
uint32_t RemoteUserOf(CSoldier& user, CClientGameControl*& control)
{
    control = CMainCore::FindGameControl();
    if (control == nullptr)
        return 0;
    // A soldier of no user (0) has no other machine to go to: it is used here.
    const uint32_t userId = control->FindUserIdByHero(user.id);
    return userId != control->GetOwnUserId() ? userId : 0;
}

} // namespace

void SendHeroUse(CRealmControl& realm, uint32_t userId, CSoldier& user, CActor& owner, int32_t entryIndex)
{
    uint8_t block[12] = {};
    const uint16_t message = EGCM_HERO_USE_INTERACTION;
    const auto soldierId = static_cast<uint16_t>(user.id);
    const auto actorId = static_cast<uint16_t>(owner.id);
    std::memcpy(block, &message, 2);
    std::memcpy(block + 2, &soldierId, 2);
    std::memcpy(block + 4, &actorId, 2);
    block[6] = static_cast<uint8_t>(owner.kind);
    std::memcpy(block + 8, &entryIndex, 4);
    realm.SendToUser(userId, block, sizeof(block), true, false, 0);
}

bool UseInteraction(CInteraction& interaction, CActor& owner, CSoldier* user, int32_t entryIndex)
{
    // A hidden interactable object takes no use, whoever asks (the host hero
    // on arrival, a user's HERO_USE_INTERACTION, a menu entry): a one-off that
    // was used is hidden, the map state keeps it hidden, and the selector
    // offers none.
    if (const auto* object = dynamic_cast<const CInteractableObject*>(&owner); object != nullptr && !object->IsVisible())
        return false;
    if (!interaction.RunsLocally() && user != nullptr)
    {
        CClientGameControl* control = nullptr;
        const uint32_t remoteUser = RemoteUserOf(*user, control);
        if (remoteUser != 0)
        {
            CRealmControl* realm = control->GetLocalRealm();
            // The user's pick of everybody's loot runs there on this
            // master's word, one pick at a time.
            if (realm != nullptr && interaction.GetKind() == INTERACTION_PICKUP && owner.kind == EID_LOOT &&
                static_cast<CLootObject&>(owner).GetOwner() == 0 &&
                !CInteraction_Pickup::ReserveSharedLoot(*realm, static_cast<CLootObject&>(owner), remoteUser))
                return false;
            if (realm != nullptr)
                SendHeroUse(*realm, remoteUser, *user, owner, entryIndex);
            return false;
        }
    }
    interaction.SetOwner(&owner);
    interaction.Interact(user);
    return true;
}
