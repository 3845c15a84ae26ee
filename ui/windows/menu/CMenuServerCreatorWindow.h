#pragma once
// The server creator (window 12): the player names the hosted game, sets its
// visibility, password, level range and mode, and Create starts the game as
// host with those start settings.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamecontrol/protocol/GameModeType.h"
#include "ui/C2Window.h"

#include <cstdint>

class CMenuServerCreatorWindow : public C2Window
{
public:
    // Element indices.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kNameLabel = 2;
    static constexpr uint32_t kName = 3;
    static constexpr uint32_t kVisibilityLabel = 4;
    static constexpr uint32_t kVisibility = 5;
    static constexpr uint32_t kPasswordBox = 6;
    static constexpr uint32_t kPassword = 7;
    static constexpr uint32_t kLevelLabel = 8;
    static constexpr uint32_t kLowestLevel = 9;
    static constexpr uint32_t kLevelTo = 10;
    static constexpr uint32_t kHighestLevel = 11;
    static constexpr uint32_t kSafety = 12;
    static constexpr uint32_t kModeLabel = 13;
    static constexpr uint32_t kMode = 14;
    static constexpr uint32_t kMaxPlayersLabel = 15;
    static constexpr uint32_t kMaxPlayers = 16;
    static constexpr uint32_t kMapLabel = 17;
    static constexpr uint32_t kMap = 18;
    static constexpr uint32_t kTimeLimitLabel = 19;
    static constexpr uint32_t kTimeLimit = 20;
    static constexpr uint32_t kFragLimitLabel = 21;
    static constexpr uint32_t kFragLimit = 22;
    static constexpr uint32_t kBack = 23;
    static constexpr uint32_t kCreate = 24;
    // Players of a hosted game, the host included.
    static constexpr int32_t kMinTotalPlayers = 2;
    static constexpr int32_t kMaxTotalPlayers = 16;
    static constexpr int32_t kCoopTotalPlayers = 4;
    static constexpr int32_t kGamePort = 27015;

    struct SMapInfo
    {
        C2String name;
        A2Array<EGameModeType> modes;
    };

    CMenuServerCreatorWindow(C2UI* manager, uint32_t windowId);
    ~CMenuServerCreatorWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override { UpdateTexts(); }
    void OnShow() override;

    void UpdateTexts();
    // The character's save and the map of a hosted game (a scenario's path,
    // empty for the campaign); opens the window.
    void SetStartParameters(const C2String& saveName, const C2String& mapPath);
    void OnGameModeChanged();
    void OnPasswordToggled(float value);
    void CreateGame();
    // Reads "Cfg\Map\GameMode\GameMode.cfg" into the maps; a missing file changes nothing.
    void LoadGameModeMaps();

    const C2String& GetSaveName() const { return m_SaveName; }
    const C2String& GetMapPath() const { return m_MapPath; }
    const A2Map<uint32_t, SMapInfo>& GetMaps() const { return m_Maps; }

private:
    // The number an edit box holds, read as atol reads it (no digits: 0,
    // saturating at the 32-bit limits).
    int32_t ReadNumber(uint32_t index) const;
    C2String ElementText(uint32_t index) const;
    int32_t SelectedValue(uint32_t index, int32_t fallback) const;
    int32_t SelectedIndex(uint32_t index) const;
    void OnPasswordEvent(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnModeEvent(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnBackEvent(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCreateEvent(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    C2String m_SaveName;
    C2String m_MapPath; // relative to "Cfg\Map\" without ".cfg"; empty: the character's last map
    A2Map<uint32_t, SMapInfo> m_Maps;
};
