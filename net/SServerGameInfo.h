#pragma once
// The description of a hosted game that the transport advertises, built
// each frame by the server. Part of it travels as the game-settings text
// ("pw=0;gm=0;..."), which Steam publishes as game tags and the LAN
// discovery answer carries.
#include "foundation/C2String.h"

#include <cstdint>

struct SServerGameInfo
{
    C2String m_GameName;
    int32_t m_PlayerCount = 0;
    int32_t m_MaxPlayers = 0; // besides the host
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
    C2String m_Region; // the host's two-letter country code, from the Steam search

    // The nine settings, always all and in one order.
    C2String ToSettingsText() const;
    // Reads the settings back: the nine start from their reading defaults
    // (game mode and limits -1), keys match without regard to case, the last
    // of a repeated key wins, unknown keys are ignored, bad numbers read as 0.
    // Name, players, map and region keep their values.
    void FromSettingsText(const C2String& text);

    // Name and map compare without regard to case; the region is not compared.
    bool operator==(const SServerGameInfo& other) const;
    bool operator!=(const SServerGameInfo& other) const { return !(*this == other); }
};
