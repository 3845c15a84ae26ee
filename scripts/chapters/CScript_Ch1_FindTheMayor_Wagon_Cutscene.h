#pragma once
// The robbed wagon of the hunt for the mayor: once "Find_the_Werewolf_Lair_cutscene"
// announces the scene, the first local hero within 100 units of the wagon,
// with no enemy within 200, starts the banter "robbed_wagon"; each line the
// companion speaks walks it to the next numbered "wagon_viraveze_tracks"
// point, its hero following part of the way. Ends when played, skipped,
// played before, or when the werewolf lair has been found.
#include "foundation/A2Map.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_FindTheMayor_Wagon_Cutscene : public CScriptBase
{
public:
    static constexpr float kEnemyRange = 200.0f;
    static constexpr float kStartDistanceSquared = 10000.0f;
    static constexpr float kHeroFollowShare = 0.8f;

    CScript_Ch1_FindTheMayor_Wagon_Cutscene();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_FIND_THE_MAYOR_WAGON_CUTSCENE; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    void SetState(int32_t state);

    int32_t GetState() const { return m_nState; }
    int32_t GetNextTrack() const { return m_nNextTrack; }
    uint32_t GetSpeakerId() const { return m_nSpeakerId; }
    const A2Map<int32_t, D3DXVECTOR2>& GetTrackPoints() const { return m_TrackPoints; }

private:
    void OnSentence(uint32_t sentenceId);

    int32_t m_nState = 0;
    A2Map<int32_t, D3DXVECTOR2> m_TrackPoints;
    D3DXVECTOR2 m_WagonPosition{3.4028235e38f, 0.0f};
    int32_t m_nNextTrack = 0;
    uint32_t m_nAnnounceHash = 0;
    bool m_bSetupPending = true;
    uint32_t m_nSpeakerId = 0;
    // This script entered cinematic mode: its end leaves only a mode it
    // entered (not after a load or a hand-over to a new realm master, which
    // would end another script's).
    bool m_bCinematic = false;
};
