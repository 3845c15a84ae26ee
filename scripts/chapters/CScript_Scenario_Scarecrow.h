#pragma once
// The scenario map's scarecrow fight ("Scarecrow"): an opening scene (the
// scarecrow shows itself, the camera path "ink2_scarecrow_birth", a fade to
// black and back), the birth of eight harpies, then harpies coming in groups
// from the "harpy_spawn" points at the local hero until the scarecrow dies;
// then every hostile unit dies, the boss fight ends and every entrance
// opens. The realm master decides the states; the others follow.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/SharedScriptFunctions.h"

#include <cstdint>

class C2RandomGenerator;
class CSoldier;

class CScript_Scenario_Scarecrow : public CScriptBase
{
public:
    struct SSpawnGroup
    {
        float positionX = 0.0f;
        float positionY = 0.0f;
        float orientationX = 0.0f;
        float orientationY = 0.0f;
        uint32_t nextSpawn = 0; // game clock, ms
    };

    static constexpr int32_t kBirthCount = 8;
    static constexpr int32_t kLastState = 7;
    static constexpr float kRevealMs = 10000.0f;
    // Saved groups beyond the map's spawn points and this many more are not
    // read back: a record can name no more places than the map has.
    static constexpr int32_t kExtraSavedGroups = 16;

    CScript_Scenario_Scarecrow() = default;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_SCENARIO_SCARECROW; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);

    int32_t GetState() const { return m_nState; }
    const A2Array<SSpawnGroup>& GetSpawnGroups() const { return m_SpawnGroups; }
    bool IsBirthPending() const { return m_bBirthPending; }
    // The most groups a saved record may bring back on this map.
    static int32_t MaxSavedGroups();

private:
    CSoldier* KnownScarecrow() const;
    void BearHarpies(CSoldier& scarecrow);
    void SendWave(const SSpawnGroup& group, CSoldier& target);
    uint32_t NextWaveTime(uint32_t now, C2RandomGenerator* random) const;

    int32_t m_nState = 0;
    A2Array<SSpawnGroup> m_SpawnGroups;
    uint32_t m_nScarecrowId = 0;
    // The registry's entry of that id for the look of every frame.
    CScriptSoldierRef m_Scarecrow;
    uint32_t m_nIntervalMin = 7000;
    uint32_t m_nIntervalMax = 10000;
    int32_t m_nAliveCap = 25;
    int32_t m_nWaveSizeMin = 1;
    int32_t m_nWaveSizeMax = 3;
    bool m_bBirthPending = true;
};
