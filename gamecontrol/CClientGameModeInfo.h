#pragma once
// The client's view of the running game mode: the settings of the hosted game
// that INIT_LOBBY brought (the lobby's description), and later its teams,
// scores and mode events. The client control owns it.
#include "gamecontrol/protocol/SGameModeSettings.h"

class CClientGameModeInfo
{
public:
    CClientGameModeInfo() = default;
    explicit CClientGameModeInfo(const SGameModeSettings& settings) : m_Settings(settings) {}
    CClientGameModeInfo(const CClientGameModeInfo&) = delete;
    CClientGameModeInfo& operator=(const CClientGameModeInfo&) = delete;
    virtual ~CClientGameModeInfo() = default;

    const SGameModeSettings& GetSettings() const { return m_Settings; }

private:
    SGameModeSettings m_Settings;
};
