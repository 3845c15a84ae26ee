#pragma once
// The lock of doors and entrances: the key is looked up in the hero's bag of
// the profile. Either way the use ends at the lock; an unlocked lock lets the
// next use through.
#include <cstdint>

class CSoldier;

// Shows "I need a key!" on the user when the key is missing. With the key it
// shows "Door unlocked" (with the destroyed line and one of the key's stack
// deleted when destroyKey is set) and sets keyItem to 0. Does nothing when
// keyItem is already 0. True when the key was found.
bool CheckInteractionKey(CSoldier* user, uint32_t& keyItem, bool destroyKey);
