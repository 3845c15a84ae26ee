#pragma once
// The will-o'-the-wisp: it meets a hero, hovers around them for five seconds,
// leads the heroes to "willo_end" while one stays near, then turns to fight
// with five minions and splits into eight more when it dies. When all are
// dead the reward drops where the last minion fell. Realm master only; the
// state travels only in saves.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CSoldier;

class CScript_Ch1_WilloTheWisp : public CScriptBase
{
public:
    static constexpr int32_t kArrivalMinions = 5;
    static constexpr int32_t kSplitMinions = 8;
    static constexpr uint32_t kHoverMs = 5000;

    CScript_Ch1_WilloTheWisp();
    ~CScript_Ch1_WilloTheWisp() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_WILLO_THE_WISP; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    void ApplyFightLook();

    int32_t GetState() const { return m_nState; }
    uint32_t GetWispId() const { return m_nWispId; }
    const A2Array<uint32_t>& GetMinionIds() const { return m_MinionIds; }
    uint32_t GetCreditedHeroId() const { return m_nCreditedHeroId; }
    const D3DXVECTOR2& GetLastKillPosition() const { return m_LastKillPosition; }

private:
    void SpawnMinions(CSoldier& wisp, int32_t count);
    void CreditKiller(uint32_t killerId);
    void SetBanterTriggerActive(bool active) const;
    void DropReward() const;

    int32_t m_nState = 0;
    D3DXVECTOR2 m_TargetPosition{3.4028235e38f, 3.4028235e38f};
    uint32_t m_nWispId = 0;
    uint32_t m_nBanterTriggerHash = 0;
    C2String m_FightEffect;
    C2String m_TransformEffect;
    A2Array<uint32_t> m_MinionIds;
    uint32_t m_nFollowStart = 0;
    D3DXVECTOR2 m_LastKillPosition{0.0f, 0.0f};
    bool m_bRefreshEffects = true;
    uint32_t m_nCreditedHeroId = 0;
};
