#pragma once
// What the realm master last replicated for one soldier, and for a critter
// its last path refresh.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"

#include <cstdint>

// The values each replication frame compares for one soldier. They sit in the
// realm's flat run beside the soldier id, so the walk reads no record unless
// something is to be sent.
struct SSoldierSentStats
{
    float lastSentHealth = 0.0f; // -1 asks for a reliable resend
    float lastSentMana = 0.0f;
    bool hasPendingFlags = false; // the record's pendingFlags may hold flags
};

struct SSoldierMessageInfo
{
    uint32_t soldierId = 0;
    SBattleCommand lastCommand; // kind 9 at creation
    A2Array<ESOLDIERFLAG> pendingFlags; // each at most once; noted by CRealmControl::OnSoldierEvent
    A2Map<ESOLDIERFLAG, bool> sentFlagValues;
};

struct SMovingActorInfo
{
    SIDHolder unit;
    uint32_t lastRefreshTime = 0; // game-control ms; 0 when new
    SQuadNetPointIndex lastMapPointIndex;
    A2Array<SQuadNetPointIndex> lastPathPointIndices;
};
