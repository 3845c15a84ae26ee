#pragma once
// The description of a hosted game that the transport advertises, built
// each frame by the server.
#include "foundation/C2String.h"

#include <cstdint>

struct SServerGameInfo
{
    C2String m_GameName;
    int32_t m_PlayerCount = 0;
    int32_t m_MaxPlayers = 0;
    int32_t m_GameMode = 0;
    int32_t m_Difficulty = 0; // 0 casual, 1 normal, 2 hard, 3 heroic
    C2String m_Map;
    int32_t m_Level = 0;
    bool m_Safety = false;
    int32_t m_LevelLimitLow = -1;
    int32_t m_LevelLimitHigh = -1;
    int32_t m_AdvanceLevel = -1;
    bool m_Hardcore = false;
    bool m_Password = false;
    C2String m_Extra;
};
