#pragma once
// What the realm master last replicated for one soldier, and for a critter
// its last path refresh. Their fields join with the replication.
struct SSoldierMessageInfo
{
};

struct SMovingActorInfo
{
};
