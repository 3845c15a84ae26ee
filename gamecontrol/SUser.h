#pragma once
// One user of a network game, kept alike by the client and the server game
// control. User id 1 is always the hosting machine's user.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/state/C2GameStateData.h"

#include <cstdint>

struct SUser
{
    // User state bits: 1 joined and not yet placed, 2 changing map, 4 map loaded and playing.
    static constexpr int32_t kStateJoined = 1;
    static constexpr int32_t kStateChangingMap = 2;
    static constexpr int32_t kStatePlaying = 4;
    // User ids travel in 16 bits.
    static constexpr uint32_t kMaxUserId = 0xFFFF;

    uint32_t m_UserId = 0;
    uint64_t m_PlatformId = 0; // the user's Steam id, 0 when unknown
    C2String m_Name;
    int32_t m_HeroId = 0;
    int32_t m_CompanionId = 0;
    int32_t m_InkMonsterId = 0;
    int32_t m_Extra = 0;
    A2Array<uint32_t> m_UnitIds; // the user's further units
    C2GameStateData m_GameState;
    int32_t m_UserState = 0x7FFFFFFF;
    int32_t m_Ping = 999; // ms
};
