#pragma once
// The heroic deeds: deeds, perks, upgrades and statistics of the playing
// character, kept as one kind of record that the game's subsystems feed with
// deed events. The battle core owns the manager; the profile stores its
// progress and turns its rewards into standing modifiers.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/registries/SCondition.h"
#include "gamedata/state/C2GameStateData.h"
#include "skills/C2Modifier.h"

#include <cstdint>
#include <utility>

class CArtifact;
class CHero;
class CStatsAndAchievements;

// The glory points at which glory levels 0-10 begin; 2147483647 for any other
// level, negative ones included.
int32_t GetGloryForLevel(int32_t level);

class CBadassManager
{
public:
    struct SBadassKey
    {
        int32_t Type = 87;
        uint32_t Index = 0;

        // By Type as a signed number, then Index as an unsigned one.
        bool operator<(const SBadassKey& other) const
        {
            return Type != other.Type ? Type < other.Type : Index < other.Index;
        }
        bool operator==(const SBadassKey& other) const { return Type == other.Type && Index == other.Index; }
        bool operator!=(const SBadassKey& other) const { return !(*this == other); }

        // The stored form keeps both halves as int32, bit for bit.
        SBadassKeyData ToData() const { return {Type, static_cast<int32_t>(Index)}; }
        static SBadassKey FromData(const SBadassKeyData& data)
        {
            return {data.first, static_cast<uint32_t>(data.second)};
        }
    };
    // {87, 0}: no record.
    static constexpr SBadassKey kNoKey{87, 0};

    // A key with its progress, as GetProgressList gives them.
    using SProgressEntry = std::pair<SBadassKey, int32_t>;

    struct SBadassRewardAction
    {
        int32_t Kind = 0;
        C2Modifier Modifier;
        int32_t Target = 0; // 0 the local hero, 1 its companion
        uint32_t Id = 0;    // kind 1: the skill's id
        float Value = 0.0f;
        C2String Name; // kind 5 the story-data name, kind 6 the banter name

        SBadassRewardAction() = default;
        // The value is also the modifier's value; the conditions are the
        // modifier's second list.
        SBadassRewardAction(int32_t kind, int32_t target, float value, uint32_t id, EProperty property,
                            EModifierPriorityGroup valueKind, const A2Array<SCondition>& conditions,
                            const C2String& name);

        // Carries the action out on the local hero (target 0) or its companion (1).
        void Execute(CBadassManager& manager) const;
    };

    class CBadassReward
    {
    public:
        int32_t Kind = 0; // 0 none, 1 one-off, 2 perk, 3 scaled
        A2Array<SBadassRewardAction> Actions;

        // Runs the actions in their order.
        void Execute(CBadassManager& manager) const;
    };

    class CBadassAchievement
    {
    public:
        C2String Id;
        uint32_t NameHash = 0; // HashName of the lower-cased Id
        SBadassKey Key;
        int32_t Progress = 0;
        int32_t RevealAt = 0;
        A2Array<int32_t> Thresholds;
        A2Array<CBadassReward> Rewards;
        bool ReportToSteam = true;
        bool Silent = false;

        CBadassAchievement() = default;
        CBadassAchievement(const C2String& id, SBadassKey key, int32_t progress, int32_t revealAt,
                           const A2Array<int32_t>& thresholds, const A2Array<CBadassReward>& rewards,
                           bool reportToSteam, bool silent);

        // The number of leading thresholds not above the progress.
        int32_t GetLevel() const;
        // The threshold of level n (from 1); 0 outside the levels.
        int32_t GetThreshold(int32_t n) const;
        // The reward at index i, -1 for the last level reached; an empty
        // reward of kind 0 outside the rewards.
        CBadassReward GetReward(int32_t i) const;
        bool IsPerk() const;
        bool IsUnbounded() const;
        bool IsSteamAchievement() const;
        // Every action of reward i is a property modifier (also when it has
        // none); false outside the rewards.
        bool IsModifierOnlyReward(int32_t i) const;
        // The only way besides SetProgress in which progress moves.
        void ChangeProgress(int32_t amount);

        // The name at a level; -1 the current level.
        C2String GetName(int32_t level) const;
        // The full description, or only the reward lines without colour.
        C2String GetDescription(int32_t level, bool brief) const;
    };

    CBadassManager();
    ~CBadassManager();
    CBadassManager(const CBadassManager&) = delete;
    CBadassManager& operator=(const CBadassManager&) = delete;

    // Records and lookups.
    // The first definition of a key wins; rewards are padded to the thresholds.
    void Define(const C2String& id, SBadassKey key, const A2Array<int32_t>& thresholds, int32_t revealAt,
                A2Array<CBadassReward> rewards, bool reportToSteam, bool silent);
    void DefineStatistic(const C2String& id, SBadassKey key);
    CBadassAchievement* FindDeed(SBadassKey key);
    const CBadassAchievement* FindDeed(SBadassKey key) const;
    int32_t GetProgress(SBadassKey key) const;
    int32_t GetLevel(SBadassKey key) const;
    // Raw: no clamping, no events, no reporting.
    void SetProgress(SBadassKey key, int32_t value);
    void SetProgress(const SProgressEntry& entry);
    void ResetAllProgress();
    SBadassKey FindKeyByNameHash(uint32_t hash) const;
    // Every record's key and progress, in key order.
    A2Array<SProgressEntry> GetProgressList() const;
    void Clear();
    int32_t GetRecordCount() const { return Deeds.GetCount(); }
    const A2Array<C2String>& GetInkMaps() const { return InkMaps; }

    // The four tables, built once.
    void BuildDefinitions();
    void DefineDeeds();
    void DefinePerks();
    void DefineUpgrades();
    void DefineStatistics();

    // Progress during play.
    void AddProgress(SBadassKey key, int32_t amount);
    void RaiseProgressTo(SBadassKey key, int32_t value);
    void OnLevelUp(SBadassKey key, int32_t previousLevel);
    // The entry of every deed event.
    void OnBadassEvent(uint32_t unitId, int32_t type, int32_t parameter, int32_t count);
    // Once per battle frame, the frame time in seconds.
    void Update(float seconds);
    bool CanChangeUpgradeLevel(int32_t upgrade, bool raise) const;
    // True when the level changed.
    bool ChangeUpgradeLevel(int32_t upgrade, bool raise);
    void ValidateUpgradePoints();
    void InitProgressFromSteam();
    // The event types that travel between machines.
    static bool IsForwardedEventType(int32_t type);

private:
    A2Map<SBadassKey, CBadassAchievement> Deeds;
    A2Map<uint32_t, SBadassKey> KeysByName;
    A2Array<C2String> InkMaps; // sorted, unique
    uint32_t WalkedRemainder = 0;
    float MinuteFraction = 0.0f;
    float BuffMinutes = 0.0f;

    // Deed progress and events.
    uint32_t GloryEffect = 0; // the world's preloaded effect 0, looked up once
    void HandleKill(int32_t soldierId, int32_t count);
    void HandleFullEquipment(CArtifact& artifact, CHero& wearer);
    void HandleWalking(int32_t heroId, int32_t count);
    void HandleSkills();
    void HandleQuest(int32_t questHash);
    void HandleStoryData(int32_t nameHash);
    void HandleAttributes();
};

// The battle core's deed manager; null when no battle core runs.
CBadassManager* FindBadassManager();
// The statistics object of the running main core; null without one (no Steam).
CStatsAndAchievements* FindStatsAndAchievements();
