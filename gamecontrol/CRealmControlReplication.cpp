// The realm's replication: what the realm master sends so that every user's
// copy of the map stays alike.
#include "gamecontrol/CRealmControl.h"

#include "foundation/GameUnbuilt.h"

// A full game slice is built by the client's slice builder, which joins with
// the game slices.
void CRealmControl::SendGameSlice(uint32_t) { GameLeastForm("CRealmControl::SendGameSlice"); }
// The flags of activated soldiers join with the realm's replication.
void CRealmControl::SendSmallGameSlice(uint32_t) { GameLeastForm("CRealmControl::SendSmallGameSlice"); }
// The scripted state of the running map joins with the realm slices.
void CRealmControl::SendRealmSlice() { GameLeastForm("CRealmControl::SendRealmSlice"); }
// The units' path indices join with the realm's replication.
void CRealmControl::SendPathRefresh(CMovingUnitActor*) { GameLeastForm("CRealmControl::SendPathRefresh"); }

void CRealmControl::UpdateReplication() { GameUnbuilt("CRealmControl::UpdateReplication"); }

void CRealmControl::SendCharacterTo(uint32_t, uint32_t) { GameUnbuilt("CRealmControl::SendCharacterTo"); }
