#pragma once
// A small animal that lives in a level for atmosphere: a moving unit of no
// player, steered by a critter AI, that its type may let be shot, struck or
// trampled to death. Holder kind 28.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "units/actors/CMovingUnitActor.h"

#include <cstdint>

class CCritterAI;
class CCritterProperties;

class CCritter : public CMovingUnitActor
{
public:
    CCritter(CCritterProperties* critterProperties, int32_t kind);
    explicit CCritter(int32_t kind);
    CCritter(const CCritter&) = delete;
    // Deletes the AI, then the name list, then the moving-unit part.
    ~CCritter() override;

    // The moving unit's operations the critter replaces, in slot order.
    void Init() override;
    bool IsAttackable() override;
    A2Array<C2String>& GetIdleVariantNames() override { return m_IdleAnimationNames; }
    void OnModelSet() override;
    // The unit actor's and the moving unit's resets, then alive again.
    void ResetState() override;
    // One battle frame, dt in seconds.
    void Update(float dt) override;
    // Only the moving unit's initialisation.
    void Activate() override;
    // True unless the type avoids obstacles: such a critter walks straight to its destination.
    bool MovesStraight() override;

    void CreateAI();
    void Die(uint32_t killerId);
    void SetEventFlag(bool on);
    const A2Array<D3DXVECTOR2>& GetWaypointPositions();
    const A2Array<D3DXVECTOR2>& GetWaypointOrientations();
    void UpdateSpeed();
    void UpdateAnimation();
    E2AnimationType SelectAnimation(E2AnimationType base);

    CCritterProperties* GetCritterProperties() const { return m_CritterProperties; }
    CCritterAI* GetAI() const { return m_AI; }
    bool IsAlive() const { return m_Alive; }
    uint32_t GetKillerId() const { return m_KillerId; }
    bool GetEventFlag() const { return m_EventFlag; }
    bool DiedWithoutAnimation() const { return m_DiedWithoutAnimation; }

protected:
    CCritterAI* GetCritterAI() override { return m_AI; }
    // The trampling rule of the realm master; true when a hero trampled the critter.
    bool TryTrample();
    // Whether the playing trot has not yet passed its event time of that index.
    bool TrotRunning(int32_t eventIndex);
    // CRITTER_EVENT death to the other users of a shared realm.
    void SendDeath(uint32_t killerId);

    CCritterProperties* m_CritterProperties = nullptr; // not owned
    CCritterAI* m_AI = nullptr;                         // owned
    A2Array<C2String> m_IdleAnimationNames;
    bool m_HasWalkAnimation = false;
    bool m_EventFlag = false; // walk mode
    bool m_DiedWithoutAnimation = false;
    bool m_Alive = true;
    uint32_t m_KillerId = 0;
};
