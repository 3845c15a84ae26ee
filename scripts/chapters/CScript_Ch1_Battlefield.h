#pragma once
// The old battlefield's rusty bombs: the five "Rusty_bomb_%d" give the hero
// who picks one up the item "Rusty_bomb"; the ten "Rusty_bomb_explosive_%d"
// burn every soldier within 20 units a second after they are set off (again
// from the last use). Realm master only; nothing is saved.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_Battlefield : public CScriptBase
{
public:
    static constexpr uint32_t kFuseMs = 1000;
    static constexpr float kBlastRadius = 20.0f;
    static constexpr float kBlastFireDamage = 65.0f;
    static constexpr int32_t kFuseDeed = 35;

    CScript_Ch1_Battlefield();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_BATTEFIELD; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;

    const A2Map<uint32_t, uint32_t>& GetFuses() const { return m_Fuses; }

private:
    A2Array<uint32_t> m_Explosives;
    A2Array<uint32_t> m_Bombs;
    // The bombs given; a hidden bomb takes no further use, also after a load.
    A2Array<uint32_t> m_Given;
    // Explosive name hash -> game time of its explosion.
    A2Map<uint32_t, uint32_t> m_Fuses;
    C2String m_FuseEffect;
    C2String m_ExplosionEffect;
    bool m_bSetupPending = true;
};
