#pragma once
// The escort of the gypsy merchant "Merchant_fenyves": from the story data
// "bodyguarding_start" she goes over to the computer player
// "Merchant_Follower", at war with every other computer player, and follows
// the nearest visible hero or companion; at "bodyguarding_finish" she goes
// home to "merchant_fenyves_position", and a merchant never hurt on the way
// counts heroic deed 41. Realm master only; never finishes by itself.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CSoldier;

class CScript_Ch1_Bodyguarding_GypsyFollow : public CScriptBase
{
public:
    static constexpr int32_t kFollowerAI = 10;
    static constexpr int32_t kOwnAI = 24;
    static constexpr int32_t kUnhurtDeed = 41;
    static constexpr int32_t kFollowSubEvent = 17;

    CScript_Ch1_Bodyguarding_GypsyFollow();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_BODYGUARDING_GYPSY_FOLLOW; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    void ApplyGypsyMode(CSoldier* merchant);
    void StartFollowing();

    uint32_t GetGypsyId() const { return m_nGypsyId; }
    bool IsFollowing() const { return m_bFollowing; }
    bool IsInjured() const { return m_bInjured; }

private:
    void SendHome(CSoldier& merchant);

    uint32_t m_nGypsyId = 0;
    bool m_bFollowing = false;
    bool m_bSetupPending = true;
    bool m_bInjured = false;
    uint32_t m_nStartHash = 0;
    uint32_t m_nFinishHash = 0;
};
