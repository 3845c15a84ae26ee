#pragma once
// The party portraits (window 7): the companion's portrait with its health,
// form buttons, level-up ring and the sweep while it is dead or away, and up
// to four other players as avatar rows with a popup of player commands.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"
#include "ui/CommandKeys.h"
#include "ui/UIIds.h"

#include <cstdint>

class C2UIElement;
class CEntityManager;
struct SUser;

class CBattleUpperLeftWindow : public C2Window, public CEventHandler
{
public:
    enum EPlayerCommand : int32_t
    {
        PLAYER_COMMAND_KICK = 0,
        PLAYER_COMMAND_BAN = 1,
        PLAYER_COMMAND_STEAM = 2,
    };

    // One portrait for one frame.
    struct SPlayerInfo
    {
        C2String name;
        C2String avatar;
        C2String mapName;
        int32_t health = 0;    // -1: not on this map
        int32_t maxHealth = 0; // -1: not on this map
        int32_t mana = 0;
        int32_t maxMana = 0;
        int32_t rage = 0;
        int32_t maxRage = 0;
        int32_t level = 0;
        int32_t experience = 0;
        int32_t nextExperience = 0; // INT32_MAX beyond the level cap
        int32_t ping = 0;
    };

    static constexpr int32_t kPlayerRows = 4;
    static constexpr uint32_t kPortrait = 4;
    static constexpr uint32_t kRing = 5;
    static constexpr uint32_t kSweep = 6;
    static constexpr uint32_t kFirstForm = 7;
    static constexpr uint32_t kHealthBar = 10;
    static constexpr uint32_t kPointsMarker = 11;
    static constexpr uint32_t kFirstAvatar = 12;
    static constexpr uint32_t kFirstName = 16;
    static constexpr uint32_t kFirstBarBack = 20;
    static constexpr uint32_t kFirstBar = 24;
    static constexpr uint32_t kPopup = 29;
    static constexpr uint32_t kFirstCommand = 30;
    static constexpr uint32_t kControlCount = kFirstCommand + 3;

    CBattleUpperLeftWindow(C2UI* manager, uint32_t windowId);
    ~CBattleUpperLeftWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void UpdatePlayerCommands();
    static const char16_t* GetPlayerCommandText(int32_t command);

    void OnFormClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPortraitClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPortraitRightClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPlayerCommandClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // The tooltip of a player row, with the name shown literally.
    static C2String BuildPlayerTooltip(const SPlayerInfo& info);

    // Read access for the tests.
    bool HasLevelUpNotice() const { return m_bLevelUpNotice; }
    uint32_t GetSelectedUser() const { return m_nSelectedUser; }
    const A2Array<EPlayerCommand>& GetPlayerCommands() const { return m_PlayerCommands; }
    const A2Array<uint32_t>& GetListedUsers() const { return m_ListedUsers; }
    // How many tooltip texts were built: a frame whose values did not change builds none.
    int32_t GetTextBuilds() const { return m_nTextBuilds; }
    // How many avatars the rows asked the online layer for: a frame whose users did not change asks for none.
    int32_t GetAvatarLoads() const { return m_nAvatarLoads; }
    // About a second at the usual frame rate.
    static constexpr int32_t kAvatarRetryFrames = 60;

private:
    // What the companion's tooltip was built from.
    struct SCompanionShown
    {
        uint32_t id = 0;
        int32_t health = 0;
        int32_t maxHealth = 0;
        int32_t level = 0;
        int32_t experience = 0;
        int32_t nextExperience = 0;
        int32_t away = 0; // 0 here, 1 on an errand, 2 dead
        int32_t seconds = 0;
        SCmdKeyReg key;

        bool operator==(const SCompanionShown& other) const;
    };

    bool HasCompanionPart() const;
    void ForgetShownTexts();
    void UpdateCompanion(class CHero* hero);
    void UpdatePlayers();
    void UpdatePlayerRow(int32_t row, const SUser& user, CEntityManager* entities, bool steam);
    // The element of a control index, through the element ids looked up once:
    // a frame touches some forty controls, and the manager's key map is large.
    C2UIElement* Control(uint32_t control);
    void SetShown(uint32_t control, bool shown);
    void SetText(uint32_t control, uint32_t property, const C2String& text);
    void SetValue(uint32_t control, uint32_t property, float value, uint64_t intValue);

    bool m_bLevelUpNotice = false;
    uint32_t m_nSelectedUser = 0;
    A2Array<EPlayerCommand> m_PlayerCommands;
    A2Array<uint32_t> m_ListedUsers;
    // The avatar picture each row shows, so that a frame sets a picture only when it changes.
    C2String m_ShownAvatars[kPlayerRows];
    // The user (platform id; 0 without the online service) each row's avatar
    // was loaded for. A row loads again when its user changes, and while its
    // user's picture is not on disk yet (the layer writes the file after the
    // call that asks for it, or has no picture yet) every
    // kAvatarRetryFrames frames, showing the default picture meanwhile.
    uint64_t m_AvatarUsers[kPlayerRows] = {};
    bool m_bAvatarKnown[kPlayerRows] = {};
    int32_t m_nAvatarRetryIn[kPlayerRows] = {};
    int32_t m_nAvatarLoads = 0;
    // Texts are built only when what they show changes: a frame of unchanged
    // values formats nothing and allocates nothing. ApplyTexts and new
    // texts (the text revision) forget them.
    uint64_t m_nTextRevision = 0;
    bool m_bCompanionShown = false;
    SCompanionShown m_CompanionShown;
    C2String m_CompanionName;
    bool m_bRowShown[kPlayerRows] = {};
    SPlayerInfo m_ShownRows[kPlayerRows];
    int32_t m_nTextBuilds = 0;
    // Element ids by control index; 0 until looked up. Ids are never reused,
    // so a removed element is found missing and looked up again.
    uint32_t m_ControlIds[kControlCount] = {};
};
