#pragma once
// Capture the flag, two teams: each team's flag stands at the map's
// "ctf_flag_<team>" point. A hero picks up the enemy flag by coming within
// 20 units of it, returns its own flag from wherever it lies, and captures by
// bringing the enemy flag to its own flag at home. A dropped flag goes home by
// itself after 5000 ms.
#include "gamecontrol/CGameModeBase.h"

struct SCTFFlag
{
    int32_t m_Team = 0;            // 1 or 2
    uint32_t m_Carrier = 0;        // the carrying hero's unit id, 0 none
    uint32_t m_DropTime = 0;       // game time of the drop, 0 when not dropped
    D3DXVECTOR2 m_Position{0.0f, 0.0f};
    uint32_t m_Effect = 0;         // effect key of the flag's file
    uint8_t m_AtHome = 0;
    D3DXVECTOR2 m_Home{0.0f, 0.0f};
    uint32_t m_EffectInstance = 0; // the effect showing the flag, 0 none
    uint32_t m_ShownCarrier = 0;   // the hero the effect is attached to, 0 on the ground
    C2String m_EffectFile;         // the file of m_Effect
};

class CGameMode_CTF : public CGameModeBase
{
public:
    static constexpr uint32_t kFlagReturnTime = 5000; // ms
    static constexpr int32_t kKillPoints = 1;
    static constexpr int32_t kCarrierKillBonus = 4;
    static constexpr int32_t kCarryingKillerBonus = 2;
    static constexpr int32_t kCapturePoints = 10;
    static constexpr int32_t kReturnPoints = 5;
    static constexpr int32_t kPickUpPoints = 2;
    static constexpr float kTouchRadius = 20.0f;

    CGameMode_CTF();

    void OnGameSliceSent() override;
    void OnPlayerKilled(uint32_t victimUserId, uint32_t killerUserId) override;
    void UpdateMode(float frameTime) override;
    void OnStateChanged(int32_t previousState) override;

    void UpdateFlagEffect(SCTFFlag& flag);
    void ResetFlag(SCTFFlag& flag, uint32_t userId, bool announce);
    void DropFlag(SCTFFlag& flag);
    SCTFFlag* FindFlagOfCarrier(uint32_t unitId);

    SCTFFlag& GetFlag(int32_t index) { return m_Flags[index]; }

private:
    // Clears the flag and stands it at its home point; false without the point.
    bool PlaceFlag(SCTFFlag& flag, int32_t team, const char16_t* pointName, const C2String& effectFile);
    void RemoveShownEffect(SCTFFlag& flag);

    SCTFFlag m_Flags[2];
};
