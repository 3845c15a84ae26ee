#pragma once
// The allied wolf pack of a chapter-3 map (player "allyfarkasok"): idle until
// "Attack_together", then it follows the unit that last entered
// "Werewolf_territory", and every three minutes, while it has fewer than five
// members and "ally_wolf_boss" lives, an "ally_werewolf" joins it at
// "spawn_werewolf". Realm master only; never ends.
#include "foundation/A2Array.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_Werewolf_Company : public CScriptBase
{
public:
    CScript_Ch3_Werewolf_Company();
    ~CScript_Ch3_Werewolf_Company() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_WEREWOLF_COMPANY; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    void RebuildPack();
    void LeadPack();
    void Reinforce();

    const A2Array<uint32_t>& GetPack() const { return m_Pack; }
    uint32_t GetFollowTarget() const { return m_nFollowTarget; }
    uint32_t GetLastReinforcement() const { return m_nLastReinforcement; }
    bool IsStarted() const { return m_bStarted; }
    bool AreReinforcementsOn() const { return m_bReinforcementsOn; }

private:
    uint32_t m_nAttackHash = 0;
    uint32_t m_nTerritoryHash = 0;
    uint32_t m_nWerewolfType = 0;
    uint32_t m_nWolfBossHash = 0;
    int32_t m_nPackSizeCap = 5;
    uint32_t m_nReinforcementInterval = 180000;
    uint32_t m_nFollowTarget = 0;
    uint32_t m_nLastReinforcement = 0;
    bool m_bStarted = false;
    bool m_bReinforcementsOn = true;
    A2Array<uint32_t> m_Pack;
};
