#pragma once
// The one rule by which an actor's interaction and a menu's entry are used:
// a kind that does not run locally, asked for the hero of another user, is
// carried out on that user's machine; anything else runs here.
#include <cstdint>

class CActor;
class CInteraction;
class CRealmControl;
class CSoldier;

// HERO_USE_INTERACTION (639) to a user: its hero uses the owner's interaction
// (entry index -1) or an entry of its menu on the user's own machine.
void SendHeroUse(CRealmControl& realm, uint32_t userId, CSoldier& user, CActor& owner, int32_t entryIndex);

// Either sends HERO_USE_INTERACTION (639) with the entry index (-1 for the
// actor's own interaction) to the user whose hero asks, or makes the owner
// the interaction's owner and runs its use with the user. True when it ran here.
bool UseInteraction(CInteraction& interaction, CActor& owner, CSoldier* user, int32_t entryIndex);
