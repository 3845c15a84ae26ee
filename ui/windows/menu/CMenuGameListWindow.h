#pragma once
// The multiplayer game list (window 11): the games the transport's search
// finds, filtered by name, mode, difficulty and distance, joined through the
// match maker; and a panel of up to 16 online friends playing this game,
// whose lobbies can be joined. The window is the search's response.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "net/INetworkMatchMaker.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2UIGrid;
class INetworkBase;
class INetworkLobbyBase;
struct SServerGameInfo;

class CMenuGameListWindow : public C2Window, public INetworkMatchMakerResponse
{
public:
    // Element indices.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kFriendsTitle = 1;
    static constexpr uint32_t kFriendSlotFirst = 2;
    static constexpr uint32_t kFriendAvatarFirst = 18;
    static constexpr uint32_t kFriendNameFirst = 34;
    static constexpr uint32_t kFriendInLobbyFirst = 50;
    static constexpr uint32_t kJoinFriend = 66;
    static constexpr uint32_t kTitle = 67;
    static constexpr uint32_t kModeLabel = 68;
    static constexpr uint32_t kModeFilter = 69;
    static constexpr uint32_t kDifficultyLabel = 70;
    static constexpr uint32_t kDifficultyFilter = 71;
    static constexpr uint32_t kShowFull = 72;
    static constexpr uint32_t kNameLabel = 73;
    static constexpr uint32_t kNameFilter = 74;
    static constexpr uint32_t kDistanceLabel = 75;
    static constexpr uint32_t kDistanceFilter = 76;
    static constexpr uint32_t kGrid = 77;
    static constexpr uint32_t kRefresh = 78;
    static constexpr uint32_t kJoin = 79;
    static constexpr uint32_t kBack = 80;
    static constexpr int32_t kFriendSlots = 16;
    static constexpr uint32_t kFriendRefreshMs = 5000;
    // "All" of the mode and difficulty filters.
    static constexpr int32_t kAllModes = 14;
    static constexpr int32_t kAllDifficulties = 4;
    static constexpr int32_t kWorldWide = 3;

    struct SServer
    {
        int32_t listIndex = 0;
        C2String name;
        int32_t gameMode = 0;
        int32_t difficulty = 0;
        int32_t players = 0;
        int32_t maxPlayers = 0; // the host's advertised maximum plus the host
        int32_t level = 0;
        C2String map;
        bool safety = false;
        int32_t levelLimitLow = -1;
        int32_t levelLimitHigh = -1;
        int32_t advanceLevel = 0;
        bool hardcore = false;
        bool password = false;
        C2String region;
    };

    struct SSteamFriend
    {
        uint64_t steamId = 0;
        C2String name;
        bool inLobby = false;
        C2String avatar;
    };

    CMenuGameListWindow(C2UI* manager, uint32_t windowId);
    ~CMenuGameListWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override { UpdateTexts(); }
    void OnShow() override;
    void OnHide() override;

    void UpdateTexts();
    void RequestServers();
    void RebuildServers();
    void ApplyFilters();
    void FillGrid();
    void RefreshFriends();
    bool MeetsRequirements(const SServer& server) const;
    void JoinSelectedServer();
    void JoinFriendGame();
    void SelectFriend(uint32_t elementKey);

    // The search's answers.
    void OnServerUpdated() override;
    void OnServerListChanged() override;
    void OnLobbyEntered(INetworkLobbyBase* lobby) override;
    void OnRequestWiderSearch() override;
    void OnRequestWiderSearchAgain() override;
    void OnLobbyCreateFailed() override;

    // The map's display name: the key of its last part, or the text itself
    // (shown escaped) when it holds characters no key is made of.
    static C2String MapDisplayName(const C2String& map);

    INetworkMatchMaker* GetMatchMaker() const { return m_pMatchMaker; }
    bool IsMatchMakerReleasePending() const { return m_bReleaseMatchMaker; }
    const A2Array<SServer>& GetShownServers() const { return m_ShownServers; }
    const A2Array<SServer>& GetAllServers() const { return m_AllServers; }
    const A2Array<SSteamFriend>& GetFriends() const { return m_Friends; }
    int32_t GetSelectedFriend() const { return m_nSelectedFriend; }

private:
    // The machine's transport; null when it has none.
    static INetworkBase* FindTransport();
    // The search while it may be used: not marked for release and still the
    // transport's own.
    INetworkMatchMaker* LiveMatchMaker() const;
    // Ends the search on the transport that made it.
    void ReleaseMatchMaker();
    C2UIGrid* Grid() const;
    int32_t SelectedValue(uint32_t index, int32_t fallback) const;
    void FillCombo(uint32_t index, const A2Array<C2String>& texts, const A2Array<int32_t>& values, int32_t selected);
    void OpenConnectingWindow();
    void BindEvents();
    // Event adapters.
    void OnFriendClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnFriendDoubleClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnFilterChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnRequestServers(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnJoin(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnBack(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    INetworkMatchMaker* m_pMatchMaker = nullptr; // the transport's
    A2Array<SServer> m_ShownServers;
    A2Array<SServer> m_AllServers;
    uint32_t m_nLastFriendRefresh = 0;
    bool m_bFriendsRefreshed = false;
    A2Array<SSteamFriend> m_Friends;
    int32_t m_nSelectedFriend = -1;
    // The transport that made the search; the release goes to it only while
    // it still holds that search.
    INetworkBase* m_pMatchMakerOwner = nullptr;
    // Entering a lobby happens inside the search's own call: the search is
    // only marked then and released at the next safe point.
    bool m_bReleaseMatchMaker = false;
    int32_t m_nResponseDepth = 0;
    // The avatar paths of the friends of the last refresh: a friend listed
    // again loads no avatar file again.
    A2Map<uint64_t, C2String> m_AvatarCache;
};
