#pragma once
// The final battle's kennel gate: it opens and releases waves of electric
// werewolves through its opening, while the battle holds fewer than the cap.
#include "ai/CSoldierAIBase.h"
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <utility>

class CAI_Finalboss_KennelGate : public CSoldierAIBase
{
public:
    explicit CAI_Finalboss_KennelGate(CSoldier* unit);

    void OnDied(CSoldier* killer) override;
    void OnModelSet() override;
    bool SetState(int32_t /*state*/) override { return false; }
    void UpdateHook(float dt) override;
    bool DecideIdle(float elapsed) override;

    // Process-wide: every new gate sets it to 20, every gate's death lowers it by 3.
    static int32_t KennelMonsterCap;
    // Back to the value before any gate (tests).
    static void ResetCap() { KennelMonsterCap = 20; }

    float GetSpawnTimer() const { return SpawnTimer; }
    void SetSpawnTimer(float seconds) { SpawnTimer = seconds; }
    const A2Array<std::pair<float, uint32_t>>& GetPending() const { return Pending; }
    uint32_t GetDeadGateObject() const { return DeadGateObject; }

protected:
    void LinkDeadGate();

    float SpawnTimer = 0.0f;
    A2Array<std::pair<float, uint32_t>> Pending; // delay (s), werewolf id
    C2String DieEffectFile;
    uint32_t DeadGateObject = 0xFFFFFFFFu; // none yet
    uint32_t DeadGateHashes[4] = {};
};
