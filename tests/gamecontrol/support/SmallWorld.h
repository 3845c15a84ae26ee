#pragma once
// A small replicated world in a battle fixture, for the game control's tests
// and fuzz targets. This machine is user 1, hosts the game (its own server)
// and is realm master of "Millbrook"; user 2 ("Bo") is a client of that
// realm. Each user has a player and a hero wearing a sword and an armour; a
// computer player, hostile to both, has three soldiers, the first two of
// them in an AI squad; a gold loot (anyone's) and a treasure chest lie on the
// map. The user records of the client and of the server name each user's
// hero. Critters are left out: their frame, death and attackability are not
// built yet.
//
// Laying it costs a few objects on top of the fixture; a fuzz target lays it
// per input in the world CBattleForInput empties.
#include "tests/support/BattleFixture.h"

#include <cstdint>
#include <string>

class CAISquad;
class CArtifact;
class CClientGameControl;
class CHero;
class CLootObject;
class CPlayer;
class CServerGameControl;
class CSoldier;
class CTreasureChest;

namespace small_world
{
inline constexpr uint32_t kHostUser = 1;
inline constexpr uint32_t kRealmUser = 2;
inline constexpr int32_t kUserCount = 2;
inline constexpr int32_t kSoldierCount = 3;
inline constexpr int32_t kSquadMembers = 2; // the first soldiers
inline const char16_t* const kMapName = u"Millbrook";
inline const char16_t* const kUserNames[kUserCount] = {u"Ann", u"Bo"};

struct SSmallWorld
{
    CClientGameControl* control = nullptr; // the main core's
    CServerGameControl* server = nullptr;  // the control's
    CPlayer* players[kUserCount] = {};     // user 1's, user 2's
    CHero* heroes[kUserCount] = {};
    CArtifact* weapons[kUserCount] = {};   // worn in the first weapon slot
    CArtifact* armours[kUserCount] = {};   // worn in the armour slot
    CPlayer* computer = nullptr;
    CSoldier* soldiers[kSoldierCount] = {};
    CAISquad* squad = nullptr;
    CLootObject* loot = nullptr;
    CTreasureChest* chest = nullptr;
};

// Lays the world in a fixture that holds nothing yet (a new one, or one just
// reset). The objects are the fixture's main core's.
SSmallWorld LaySmallWorld(CBattleFixture& battle);

// The ownership rules that hold whatever a peer sends; the first broken rule
// described, empty when all hold:
// - the soldier map holds each soldier under its own id, the hero map only
//   soldiers of the soldier map, and the actor registry's soldiers are the
//   soldier map's;
// - every hero is named by one user of the client (as hero or companion), or
//   is the local hero; no hero is named by two users;
// - each player's soldiers are registered and point back at it, and each
//   soldier's player is registered and lists it;
// - what a hero wears is registered, marked worn and worn by it;
// - a squad lists each id once, and a listed member that is here, alive and
//   has an AI carries the squad's id;
// - the object manager's chests and loot are the actor registry's for their
//   ids, and the registry names no chest or loot the manager does not hold.
std::string CheckSmallWorld(CBattleFixture& battle);
} // namespace small_world
