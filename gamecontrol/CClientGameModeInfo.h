#pragma once
// The client's view of the running game mode: the settings of the hosted game
// that INIT_LOBBY brought (the lobby's description), the battle chat lines of
// the mode's messages, the outline of the current hill and the effect files
// the mode loads with the level. The client control owns it.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamecontrol/protocol/SGameModeSettings.h"

#include <cstdint>

class C2Archive;
class CClientGameControl;

class CClientGameModeInfo
{
public:
    CClientGameModeInfo() = default;
    explicit CClientGameModeInfo(const SGameModeSettings& settings) : m_Settings(settings) {}
    CClientGameModeInfo(const CClientGameModeInfo&) = delete;
    CClientGameModeInfo& operator=(const CClientGameModeInfo&) = delete;
    virtual ~CClientGameModeInfo();

    // A GAME_MODE_MESSAGE payload (kind, then its values): its battle chat
    // line, or for kind 7 the hill's outline. A short payload or an unknown
    // kind does nothing.
    void OnGameModeMessage(C2Archive& archive, CClientGameControl& control);
    // The chat line of a kind and its values read from the payload; false
    // when it writes none (a name missing, a short payload, kind 7, or an
    // unknown kind).
    bool BuildChatLine(int32_t kind, C2Archive& archive, CClientGameControl& control, C2String& line) const;
    // Outlines the map's trigger of that index with the hill effect, edge by
    // edge, locally; -1 or an index beyond the triggers outlines none. Only
    // with a level loaded.
    void ShowHill(int32_t index);

    bool IsTeamMode() const;
    bool IsActive() const { return true; }
    // Appends the effect files of the settings' mode type.
    static void GetGameModeEffects(const SGameModeSettings& settings, A2Array<C2String>& files);

    const SGameModeSettings& GetSettings() const { return m_Settings; }
    int32_t GetHill() const { return m_Hill; }
    const A2Array<uint32_t>& GetHillOutline() const { return m_HillOutline; }

private:
    void StopHillOutline();

    SGameModeSettings m_Settings;
    int32_t m_Hill = -1;
    A2Array<uint32_t> m_HillOutline; // local effect instance ids
};
