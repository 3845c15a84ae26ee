#pragma once
// What the two lair upkeep scripts share: the automatic gates with the
// storage room, and the generator machinery shown after the profile's lair
// generator slots. The script message type id is the caller's.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

// The map objects of a generator slot (emptied first; none above slot 8).
void LairUpkeepGeneratorObjectNames(int32_t slot, A2Array<C2String>& names);
// The seven effect files of generator level 1, 2 or 3.
void LairUpkeepGeneratorEffects(int32_t level, A2Array<C2String>& files);
// Shows the object sets of the built slots with their effects.
void LairUpkeepRefreshGenerators(const A2Array<C2String> (&effects)[3], const C2String& tankEffect);
// The trigger area of the gate's name holds a unit.
bool LairUpkeepDoorOccupied(const C2String& name);
// Tells the other users (realm master of two or more), moves the storage room
// with "Gate_dolgozoszoba", then the gate itself: at once without sound when
// instant, else the animation with the gate sound.
void LairUpkeepSetDoorState(int32_t typeId, uint32_t gateHash, bool open, bool instant, bool& storageOpen,
                            const C2String& gateSound);
// A "DoorOpen" block: false for another key or a short or overrunning block.
bool LairUpkeepReadDoor(const uint8_t* block, uint32_t length, uint32_t& gateHash, bool& open);
