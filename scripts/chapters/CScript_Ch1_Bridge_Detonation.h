#pragma once
// The Gorgon pass bridge: a hero entering "bridge_reached" starts a cinematic
// scene in which the bandit "Detonator" sets the charges while the heroes,
// invulnerable, fight the nearest enemies; then the bridge explodes (physics,
// sound, soldiers near it killed and thrown, heroes only thrown), a second
// camera path shows the ruin, and the heroes must beat the detonator's squad.
// Every machine; the realm master decides the states. A skip jumps to the
// explosion and the end of the scene.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/SharedScriptFunctions.h"

#include <cstdint>

class CScript_Ch1_Bridge_Detonation : public CScriptBase
{
public:
    // The explosion's centre and reach: the Part's constants for this map.
    static constexpr float kCentreX = 477.0f;
    static constexpr float kCentreY = 93.0f;
    static constexpr float kCentreZ = 55.0f;
    static constexpr float kReach = 400.0f;
    static constexpr float kInnerReach = 10.0f;
    static constexpr float kHeroFightRange = 100.0f;

    CScript_Ch1_Bridge_Detonation();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_BRIDGE_DETONATION; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;

    void SetState(int32_t state);
    // 0 intact, 1 collapsing, 2 collapsed.
    void SetBridgePose(int32_t pose);
    void Explode();
    void HeroesAttackNearest();

    int32_t GetState() const { return m_nState; }
    uint32_t GetHeroId() const { return m_nHeroId; }
    // The throw force of a soldier that is no hero at the squared distance.
    static float ThrowForceAt(float distanceSquared);

private:
    // What every machine shows of the explosion: the charges, the physics
    // blast and its sound (Explode's step 2), and the collapse (step 4).
    void ShowExplosion();
    bool SkipAllowed() const;
    void ApplySkip();

    int32_t m_nState = 0;
    uint32_t m_nDetonatorId = 0;
    CScriptSoldierSearch m_DetonatorSearch;
    C2String m_DetonatorSound;
    C2String m_ExplosionSound;
    uint32_t m_nTriggerHash = 0;
    bool m_bBridgeRefresh = true;
    uint32_t m_nHeroId = 0;
};
