#pragma once
// Sits on a dropped loot object and puts its gold or item into the profile;
// detaches itself after a pick-up. A pick-up that failed for lack of room
// stays usable.
#include "world/interactions/CInteraction.h"

#include <cstdint>

class CLootObject;
class CRealmControl;

// Loot that lies for everybody (owner 0) is given by the realm master: a
// player's pick asks it (LOOT_INTERACT_FINISHED, result 1) and is carried out
// when the master answers with the use (HERO_USE_INTERACTION); the master
// lets one pick run at a time and takes the loot away from everybody once it
// is done. Two picks within one round trip would otherwise both keep it.
class CInteraction_Pickup : public CInteraction
{
public:
    CInteraction_Pickup();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }

    // While one lives, the uses that run are the realm master's answers.
    class CRealmGrant
    {
    public:
        CRealmGrant() { ++s_Grants; }
        ~CRealmGrant() { --s_Grants; }
        CRealmGrant(const CRealmGrant&) = delete;
        CRealmGrant& operator=(const CRealmGrant&) = delete;
    };
    // On the realm master: lets the user's pick of everybody's loot run,
    // false while another user of the realm's pick runs.
    static bool ReserveSharedLoot(CRealmControl& realm, CLootObject& loot, uint32_t user);

private:
    // LOOT_INTERACT_FINISHED to the realm: result 1 taken, 0 not taken.
    static void SendLootInteractFinished(CLootObject* loot, uint8_t result);

    static inline int32_t s_Grants = 0; // game-logic thread only
};
