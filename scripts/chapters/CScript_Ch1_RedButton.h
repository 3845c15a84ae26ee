#pragma once
// The red button: a remark at "Red_Button_banter" (again two minutes later),
// a glow once "red_button_active" is set; pressing it brings soldiers four
// seconds later at every "Red_Button_monster", and their defeat drops a pile
// of loot at the button. Realm master only.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_RedButton : public CScriptBase
{
public:
    static constexpr uint32_t kSpawnDelayMs = 4000;
    static constexpr uint32_t kSecondBanterDelayMs = 120000;

    CScript_Ch1_RedButton();
    ~CScript_Ch1_RedButton() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_RED_BUTTON; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    int32_t GetState() const { return m_nState; }
    const A2Array<uint32_t>& GetSoldierIds() const { return m_SoldierIds; }
    uint32_t GetSpawnTime() const { return m_nSpawnTime; }

private:
    void Press();

    uint32_t m_nActiveStoryHash = 0;
    int32_t m_nState = 0;
    A2Array<uint32_t> m_SoldierIds;
    uint32_t m_nSpawnTime = 0;
    uint32_t m_nSecondBanterTime = 0;
    C2String m_ActiveEffect;
    C2String m_TurnInEffect;
    uint32_t m_nActiveEffectInstance = 0;
    uint32_t m_nBanterTriggerHash = 0;
    uint32_t m_nBanterSpeakerId = 0;
    // Loaded in state 1: the soldiers are due at the next update.
    bool m_bSpawnAfterLoad = false;
};
