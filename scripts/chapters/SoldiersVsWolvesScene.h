#pragma once
// The village's musketeers against werewolves, told once for both places:
// the units stand frozen (uncontrollable, untargettable) until the scene is
// set off, then the werewolves charge a random musketeer, the musketeers fire
// their volleys at set times, and at the release time everybody goes back to
// the normal AI. What differs between the places is data (SWolvesSceneSetup).
// Realm master only: the states change directly and are not sent.
#include "foundation/A2Array.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

struct SWolvesSceneSetup
{
    // One or two musketeer groups, by unit name; an empty name is no group.
    const char16_t* musketeerNames[2];
    const char16_t* werewolfName;
    bool namesIgnoreCase;
    // Hitting any of the frozen units also sets the scene off.
    bool startOnDamage;
    // On the start each werewolf leaves its hiding place ("invisible" off) and
    // gets "pathfinderprouser" for 20 seconds.
    bool werewolvesBurstOut;
    // Volleys of groups 1, 2 in turn, each at its delay (ms) after the start.
    int32_t volleyCount;
    int32_t volleyDelays[2];
    int32_t releaseDelay;
    const char16_t* startStoryData;
    // Saves "TimeVolley1" and "TimeVolley2" besides the common keys.
    bool savesVolleyTimes;
};

class CSoldiersVsWolvesScene : public CScriptBase
{
public:
    static constexpr float kBurstOutPathSeconds = 20.0f;
    static constexpr int32_t kVolleyDelaySpreadMs = 400;

    explicit CSoldiersVsWolvesScene(const SWolvesSceneSetup& setup);

    bool Update() override;
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    // Only in state 1: unfreezes, sends the werewolves at a random musketeer.
    void StartCharge();
    // Each living unit of the group attacks its nearest werewolf.
    void FireVolley(int32_t group);

    int32_t GetState() const { return m_nState; }
    uint32_t GetStartTime() const { return m_nStartTime; }
    const A2Array<int32_t>& GetMusketeers(int32_t group) const { return m_Groups[group]; }
    const A2Array<int32_t>& GetWerewolves() const { return m_Werewolves; }

private:
    int32_t GroupCount() const;
    void CollectUnits();
    // Musketeers first, then the werewolves.
    void SetFlagOnAll(int32_t flag, bool on);

    const SWolvesSceneSetup& m_Setup;
    int32_t m_nState = 0;
    uint32_t m_nStartTime = 0;
    A2Array<int32_t> m_Groups[2];
    A2Array<int32_t> m_Werewolves;
    int32_t m_nVolleyDelays[2] = {0, 0};
    int32_t m_nReleaseDelay = 0;
    uint32_t m_nStartHash = 0;
};
