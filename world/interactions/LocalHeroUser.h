#pragma once
// The guard of the interactions that act for this machine's player.
class CHero;
class CSoldier;

// The user as a hero (or companion) of the battle's local player; null for
// any other user, and for a missing one.
CHero* AsLocallyControlledHero(CSoldier* user);
