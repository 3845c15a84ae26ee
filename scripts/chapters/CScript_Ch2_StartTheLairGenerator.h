#pragma once
// The chapter-2 quest "Ch2_Start_the_Lair_Generator" on the factory district:
// the engineer's guards, the engineer's conversation, the electric coils
// dropped by two machines and marked while they lie on the ground, the
// machines' effects and the two electric walls, and the energy-wall banters.
// It never finishes.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch2_StartTheLairGenerator : public CScriptBase
{
public:
    struct SEffectData
    {
        C2String effectFile;
        uint32_t object = 0; // instance name hash of an interactable object
    };

    CScript_Ch2_StartTheLairGenerator();
    ~CScript_Ch2_StartTheLairGenerator() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_START_THE_LAIR_GENERATOR; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);

    int32_t GetState() const { return m_nState; }
    uint32_t GetHeroId() const { return m_nHeroId; }
    int32_t GetEnergyWallCount() const { return m_nEnergyWallCount; }
    const A2Array<uint32_t>& GetMarkedCoils() const { return m_MarkedCoils; }

private:
    void MachineUsed(void* pointer);
    void TriggerEntered(uint32_t triggerHash, void* pointer);
    void RefreshEffects();
    void UpdateCoilMarkers();

    int32_t m_nState = 0;
    uint32_t m_nEngineerTrigger = 0;
    uint32_t m_nCoilsDone = 0;
    uint32_t m_nGuardsCleared = 0;
    uint32_t m_nWall1Trigger = 0;
    uint32_t m_nWall2Trigger = 0;
    uint32_t m_nHeroId = 0;
    A2Array<SEffectData> m_MachineEffects;
    bool m_bRefreshEffects = true;
    // The machines whose coil was dropped, by the hash of their story data.
    A2Array<uint32_t> m_Collected;
    A2Array<uint32_t> m_MarkedCoils;
    int32_t m_nEnergyWallCount = 0;
    bool m_bCheckGuards = true;
};
