#pragma once
// What the game asks of the windows it opens. The windows stand above the
// game, which may not name their classes: the game finds a window by its id
// (the battle core's FindWindow, the manager's GetHandler), opens or closes it
// through the window base, and reaches the rest through these interfaces,
// which the windows implement (a dynamic_cast of the window found).
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"

#include <cstdint>

class CActor;
class CGameObject;
class CHero;
class CInteraction_MultiEntrance;
class CInteraction_Shop;
class CInteraction_Storage;
class CScriptBase;

// The alchemy window (31): opens on the tabs the words name.
class IAlchemyWindow
{
public:
    virtual void Open(const C2String& tabWords) = 0;

protected:
    ~IAlchemyWindow() = default;
};

// The cutscene and conversation window (69): the conversation rows of the
// realm's messages drive it.
class ICutsceneWindow
{
public:
    // A conversation starts: its window opens for every user, its answers
    // enabled only for the user whose hero talks.
    virtual void BeginConversation(CGameObject* speaker, bool localUserOwns) = 0;
    virtual void EndConversation() = 0;
    virtual void ShowLine(const SIDHolder& speaker, const C2String& textKey, const C2String& voiceFile,
                          float durationMs) = 0;
    virtual void ShowAnswers(const A2Map<int32_t, C2String>& answers) = 0;
    virtual void Skip(bool lineOnly) = 0;
    virtual void StartFade(int32_t mode, float durationMs) = 0;
    // What a script's cutscene asks: a banter in the window, the fade under
    // way (0 none, 1 to black, 2 to black and back, 3 from black), and the
    // script whose skip the window's skip calls (null: none).
    virtual void PlayConversation(uint32_t userId, uint32_t banterHash) = 0;
    virtual int32_t GetFadeMode() const = 0;
    virtual void SetCutsceneOwner(CScriptBase* owner) = 0;
    // The script whose skip the window calls; a window that keeps none answers null.
    virtual CScriptBase* GetCutsceneOwner() const { return nullptr; }

protected:
    ~ICutsceneWindow() = default;
};

// The lair siege window (12): wave text, progress bar, countdown, banners and
// the host's buttons.
class ILairSiegeWindow
{
public:
    virtual void SetCountdown(uint32_t durationMs, uint32_t start) = 0;
    virtual void SetProgress(int32_t value, int32_t maximum) = 0;
    virtual void SetWave(int32_t index, int32_t count) = 0;
    virtual void ShowBanner(int32_t kind) = 0;
    virtual void ShowHostButtons(bool on) = 0;

protected:
    ~ILairSiegeWindow() = default;
};

// The trap slots window (42): the lair markers of the running wave's
// entrances (0-3) and targets (0-2) at full strength.
class ITrapSlotsWindow
{
public:
    virtual void SetActiveLairGates(const A2Array<int32_t>& gates) = 0;
    virtual void SetActiveMonsterGates(const A2Array<int32_t>& gates) = 0;

protected:
    ~ITrapSlotsWindow() = default;
};

// The enchanting window (33).
class IEnchantWindow
{
public:
    virtual void SetMaxEnchantCount(int32_t count) = 0;

protected:
    ~IEnchantWindow() = default;
};

// The loot labels (46): the loot whose label is highlighted this frame,
// {loot id, 14}, or {0, 0} when none is; a click on nothing the hero can use
// picks that loot up.
class ILootLabelWindow
{
public:
    virtual SIDHolder GetHoveredLoot() const = 0;

protected:
    ~ILootLabelWindow() = default;
};

// The interaction selector (37): the hero picks one of the target's interactions.
class IInteractionSelectorWindow
{
public:
    virtual void Open(CHero* hero, CActor* target, const A2Array<int32_t>& interactions) = 0;

protected:
    ~IInteractionSelectorWindow() = default;
};

// The entrance with several targets (44).
class IMultiEntranceWindow
{
public:
    virtual void Open(CInteraction_MultiEntrance* entrance, const A2Array<C2String>& targets) = 0;

protected:
    ~IMultiEntranceWindow() = default;
};

// The progress bar of a timed action (59).
class IProgressWindow
{
public:
    virtual void Start(int32_t kind, uint32_t durationMs, int32_t value, const C2String& text) = 0;
    // Replaces the pending action (kind 5: a teleport to "map;waypoint").
    virtual void SetAction(int32_t kind, int32_t value, const C2String& text) = 0;

protected:
    ~IProgressWindow() = default;
};

// The vendor (28).
class IVendorWindow
{
public:
    virtual void Open(bool front, CInteraction_Shop* shop) = 0;

protected:
    ~IVendorWindow() = default;
};

// The storage (29).
class IStorageWindow
{
public:
    virtual uint32_t Open(bool front, CInteraction_Storage* storage) = 0;

protected:
    ~IStorageWindow() = default;
};

// The trainer (30): the title and the auras and buffs on offer.
class ITrainerWindow
{
public:
    virtual void Open(const C2String& title, const A2Array<uint32_t>& auras, const A2Array<uint32_t>& buffs) = 0;

protected:
    ~ITrainerWindow() = default;
};

// The trophy display (32).
class ITrophyDisplayWindow
{
public:
    virtual void Open() = 0;

protected:
    ~ITrophyDisplayWindow() = default;
};

// A window that shows again what the game changed under it: the lair
// generator (41), which the host's generator messages refresh.
class IRefreshWindow
{
public:
    virtual void Refresh() = 0;

protected:
    ~IRefreshWindow() = default;
};

// The quest rewards (51): a queue of completed quests, the first shown.
class IQuestRewardWindow
{
public:
    virtual const A2Array<uint32_t>& GetQueue() const = 0;
    virtual void Refresh() = 0;

protected:
    ~IQuestRewardWindow() = default;
};

// The lobby of a network game (13): its members by team, the users' names
// and pings, and the chat.
class ILobbyWindow
{
public:
    virtual void UpdateMembers(const A2Map<int32_t, A2Array<uint32_t>>& teams) = 0;
    // Shows again the users the client game control holds.
    virtual void Refresh() = 0;
    virtual void AddChatLine(const C2String& line) = 0;

protected:
    ~ILobbyWindow() = default;
};

// The menu's text input (15), which asks for a game's password.
class IInputWindow
{
public:
    // Empties the typed text.
    virtual void Clear() = 0;
    // The host asks for the password: false when it had already asked since
    // the window was shown, so that this question refuses an answer.
    virtual bool OnRequested() = 0;

protected:
    ~IInputWindow() = default;
};

// The death window (54): mode 1 is the wait of a boss fight that is entering.
class IDeathWindow
{
public:
    virtual void Open(int32_t mode) = 0;
    virtual int32_t GetMode() const = 0;

protected:
    ~IDeathWindow() = default;
};
