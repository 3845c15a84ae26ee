#pragma once
// The white mutant rat's chase: kept alarmed for five seconds of game time in
// all, counted in steps of at least 100 ms and reset by any calm moment, it
// dies and drops "Superegg_Rat" where it stood. The script ends then, or as
// soon as the rat is gone. Nothing is saved: a load starts the chase again.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CMovingUnitActor;

class CScript_Ch2_White_Rat : public CScriptBase
{
public:
    static constexpr uint32_t kChaseMs = 5000;
    static constexpr uint32_t kStepMs = 100;

    // How the script reaches the rat: the critters' death and alarm state
    // are their owner's to build, so a test (or that owner) can stand in.
    struct SRatAccess
    {
        // The rat of the id, or (id 0) the first critter of the type, whose id is stored; null when none.
        CMovingUnitActor* (*find)(uint32_t& id, uint32_t typeHash);
        // Alarmed (a unit within its flight distance) and not walking in its event mode.
        bool (*isChased)(CMovingUnitActor& rat);
        void (*die)(CMovingUnitActor& rat);
    };
    // Null: the map's critters.
    static void SetRatAccess(const SRatAccess* access);

    CScript_Ch2_White_Rat() = default;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_WHITE_RAT; }
    int32_t GetSide() override { return 1; }

    uint32_t GetRatId() const { return m_nRatId; }
    uint32_t GetChasedTime() const { return m_nChasedTime; }

private:
    uint32_t m_nRatId = 0;
    uint32_t m_nStepStart = 0;
    uint32_t m_nChasedTime = 0;
};
