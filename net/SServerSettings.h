#pragma once
// The settings of a hosted game, handed to the transport when the network
// game opens; the transport advertises and enforces parts of them.
#include "foundation/C2String.h"

#include <cstdint>

struct SServerSettings
{
    int32_t m_GamePort = 0; // starting a saved game sets 27015
    int32_t m_MaxPlayers = 3; // besides the host
    C2String m_GameName;
    int32_t m_Password = 0; // 0 = open game
    bool m_Public = true;   // false: a friends-only lobby
    int32_t m_LevelLimitLow = -1;  // -1 = no limit
    int32_t m_LevelLimitHigh = -1; // -1 = no limit
};
