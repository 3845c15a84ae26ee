#pragma once
// The lobby (window 13): a competitive game before its match, as the client
// game control holds it: mode, map, limits, the players (in two teams for the
// team modes) and a chat. The host starts the match; anyone may leave.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

struct SGameModeSettings;

class CMenuLobbyWindow : public C2Window, public ILobbyWindow
{
public:
    // Element indices; a slot's five elements are these plus the slot.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kModeLabel = 2;
    static constexpr uint32_t kMode = 3;
    static constexpr uint32_t kMapLabel = 4;
    static constexpr uint32_t kMap = 5;
    static constexpr uint32_t kTimeLimitLabel = 6;
    static constexpr uint32_t kTimeLimit = 7;
    static constexpr uint32_t kScoreLimitLabel = 8;
    static constexpr uint32_t kScoreLimit = 9;
    static constexpr uint32_t kTeam1Heading = 10;
    static constexpr uint32_t kTeam2Heading = 11;
    static constexpr uint32_t kSlotBackground = 12;
    static constexpr uint32_t kSlotName = 28;
    static constexpr uint32_t kSlotAvatar = 44;
    static constexpr uint32_t kSlotLevel = 60;
    static constexpr uint32_t kSlotPing = 76;
    static constexpr uint32_t kChat = 92;
    static constexpr uint32_t kChatInput = 93;
    static constexpr uint32_t kExit = 94;
    static constexpr uint32_t kStart = 95;
    static constexpr int32_t kSlots = 16;
    static constexpr int32_t kSlotsPerColumn = 8;

    CMenuLobbyWindow(C2UI* manager, uint32_t windowId);
    ~CMenuLobbyWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override { UpdateTexts(); }

    void UpdateTexts();
    void AddChatLine(const C2String& line) override;
    void Refresh() override;
    void UpdateMembers(const A2Map<int32_t, A2Array<uint32_t>>& teams) override;
    // Shows again what the client game control holds; the values come from there.
    void SetLobbyInfo(const SGameModeSettings& settings);
    // The first team (in key order) that lists the user; 0 when none does.
    uint32_t GetTeamOfUser(uint32_t userId) const;
    void SendChat();
    void OnStart();
    void OnExit();

    const A2Map<int32_t, A2Array<uint32_t>>& GetTeams() const { return m_Teams; }
    // The map key of a map path: the whole path, "\" and "/" as "."; empty
    // when the path holds characters no key is made of.
    static C2String MapKey(const C2String& map);

private:
    void ShowSlot(int32_t slot, bool shown);
    void OnStartEvent(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnExitEvent(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnChatEnter(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    A2Map<int32_t, A2Array<uint32_t>> m_Teams;
    // The avatar paths of the users of the last refresh: a user shown again
    // loads no avatar file again.
    A2Map<uint64_t, C2String> m_AvatarCache;
};
