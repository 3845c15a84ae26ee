#pragma once
// Sits on a dropped loot object and puts its gold or item into the profile;
// detaches itself after a pick-up. A pick-up that failed for lack of room
// stays usable.
#include "world/interactions/CInteraction.h"

#include <cstdint>

class CLootObject;

class CInteraction_Pickup : public CInteraction
{
public:
    CInteraction_Pickup();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }

private:
    // LOOT_INTERACT_FINISHED to the realm: result 1 taken, 0 not taken.
    static void SendLootInteractFinished(CLootObject* loot, uint8_t result);
};
