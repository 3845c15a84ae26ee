#pragma once
// A final-battle tower: it finds the boss, starts it, feeds the boss's
// tower-fed attacks and blows off the boss's equipment when it dies.
#include "ai/CSoldierAIBase.h"
#include "foundation/C2String.h"

class CAI_TheDoomsdayAutomaton;

class CAI_Finalboss_Tower : public CSoldierAIBase
{
public:
    explicit CAI_Finalboss_Tower(CSoldier* unit);

    void OnDied(CSoldier* killer) override;
    void OnModelSet() override;
    bool DecideIdle(float elapsed) override;

    // Used by the boss.
    bool FireForBoss(CSoldier* boss);
    bool HasTowerEffectSpell(CSoldier* boss);
    void FindBoss();

    uint32_t GetBossId() const { return BossId; }
    const C2String& GetDieEffectFile() const { return DieEffectFile; }

protected:
    // The boss soldier and its AI when both still exist.
    CSoldier* FindBossSoldier() const;
    CAI_TheDoomsdayAutomaton* FindBossAI() const;

    uint32_t BossId = 0;
    C2String DieEffectFile;
};

class CAI_Finalboss_Repair_Tower : public CAI_Finalboss_Tower
{
public:
    explicit CAI_Finalboss_Repair_Tower(CSoldier* unit) : CAI_Finalboss_Tower(unit) {}

    void OnMagicStateChanged(int32_t oldState, int32_t newState, C2Magic* magic) override;
    bool DecideIdle(float elapsed) override;
};

class CAI_Finalboss_Shield_Tower : public CAI_Finalboss_Tower
{
public:
    explicit CAI_Finalboss_Shield_Tower(CSoldier* unit) : CAI_Finalboss_Tower(unit) {}

    bool DecideIdle(float elapsed) override;
};
