#pragma once
// The first chapter's opening scene, on the server alone: the hero stands up
// with his pistol, five bandits attack and fall from one hit each, Viraveze
// walks to her place, and "cutscene_start_done" keeps the scene from playing
// again. Nothing is saved: the scene's state lives in memory only.
#include "foundation/A2Array.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CHero;

class CScript_Ch1_Cutscene_start : public CScriptBase
{
public:
    static constexpr int32_t kTypeId = 2006;

    CScript_Ch1_Cutscene_start();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    int32_t GetSide() override { return 2; }
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;

    int32_t GetState() const { return m_State; }
    const A2Array<uint32_t>& GetBanditIds() const { return m_BanditIds; }

private:
    bool StepState(CHero& hero);
    // State 5: the companion, the window, cinematic mode and the story data.
    void Close();

    int32_t m_State = 0;
    uint32_t m_BanditAttackTime = 0;
    uint32_t m_CompanionMoveTime = 0;
    A2Array<uint32_t> m_BanditIds;
};
