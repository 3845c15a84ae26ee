#pragma once
// The text names of the game messages ("CHECKSUM" for 501), for the message
// log, and the way back from a name to its id.
#include "foundation/C2String.h"
#include "gamecontrol/protocol/EGameControlMessages.h"

#include <cstdint>

// The name of an id; the empty text outside 501-672.
C2String GameControlMessageName(int32_t id);
// The id of a name, in any letter case: 673 for a name not in the table, 500
// for the empty text.
int32_t GameControlMessageFromName(const C2String& name);
