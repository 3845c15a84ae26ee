#pragma once
// The Dreadknecht camp: werewolf prisoners (the soldiers of the player
// "Vrikolak_fogoly") in lightning cages fed by the machine "aramtermelo".
// Greets the hero at the camp once; keeps the machine and cage effects
// running while the machine works; when the machine is used it drops
// "Essence_of_electricity_quest" and opens the cages, and once no enemy is
// left at the camp a hero near a prisoner frees it; "Dreadknecht_camp_wolf_attack"
// turns the prisoners against the local player. Nothing is saved.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_DreadknechtCamp : public CScriptBase
{
public:
    struct SEffectData
    {
        // In object-effect index order.
        A2Array<C2String> effectFiles;
        C2String objectName;
    };

    static constexpr float kCampRadius = 100.0f;
    static constexpr float kFreeDistanceSquared = 2500.0f;
    static constexpr float kWalkOutDistance = 50.0f;

    CScript_Ch1_DreadknechtCamp();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_DREADKNECHT_CAMP; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;

    void SetState(int32_t state);
    void CollectPrisoners();

    int32_t GetState() const { return m_nState; }
    const A2Array<uint32_t>& GetPrisonerIds() const { return m_PrisonerIds; }
    const A2Array<SEffectData>& GetEffectTable() const { return m_EffectTable; }

private:
    void RefreshEffects();
    void UseMachine();

    int32_t m_nState = 0;
    A2Array<uint32_t> m_PrisonerIds;
    uint32_t m_nBanterTriggerHash = 0;
    uint32_t m_nWolfAttackHash = 0;
    bool m_bEffectsDirty = true;
    A2Array<SEffectData> m_EffectTable;
    C2String m_MachineStopSound;
};
