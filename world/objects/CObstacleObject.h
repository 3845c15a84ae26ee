#pragma once
// An obstacle a skill or a script raises during play: it rises out of the
// ground, may block movement, can be damaged and destroyed, and sinks away
// when destroyed, showing an effect at each step.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "world/actors/CAnimActor.h"

#include <cstdint>

class CSoldier;
struct SDamage;

class CObstacleObject : public CAnimActor
{
public:
    enum ETransitionState : int32_t
    {
        TRANSITION_RISING = 0,
        TRANSITION_SINKING = 1,
        TRANSITION_STILL = 2,
    };
    // The effect slots.
    enum EObstacleEffect : int32_t
    {
        OBSTACLE_EFFECT_RISE = 0,
        OBSTACLE_EFFECT_DESTROY = 1,
        OBSTACLE_EFFECT_APPEAR = 2,
        OBSTACLE_EFFECT_HIT = 3,
    };
    // OBSTACLE_EVENT kinds.
    enum EObstacleEventKind : int32_t
    {
        OBSTACLE_EVENT_HIT_POINTS = 0,
        OBSTACLE_EVENT_DESTROYED = 1,
        OBSTACLE_EVENT_TRANSITION_TIME = 2,
        OBSTACLE_EVENT_BLOCKING = 3,
    };

    CObstacleObject(const C2String& displayName, const C2String& modelPath, int32_t maxHitPoints);
    ~CObstacleObject() override;

    // One game frame, dt in milliseconds.
    void Update(float dt);
    void TakeDamage(const A2Array<SDamage>& damage, CSoldier* attacker);
    void Destroy(CSoldier* killer);
    void SetTransitionTime(float time);
    void SetEffect(int32_t index, const C2String& name);
    void SetActive(bool blocking);
    // Has hit points, or is rising or sinking.
    bool IsAlive() const;

    bool IsBlocking() override { return blocking != 0; }
    float GetRadiusTowards(const CGameObject* other) override;
    bool IsAttackable() override { return hitPoints > 0.0f; }
    int32_t GetWorldMatrix(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone) override;
    void GetDisplayName(C2String& out) override { out = displayName; }

    const C2String& GetModelPath() const { return modelPath; }
    uint32_t GetModelHash() const { return modelId; }
    int32_t GetMaxHitPoints() const { return maxHitPoints; }
    float GetHitPoints() const { return hitPoints; }
    // The hit points another machine reports; nothing is announced.
    void SetHitPoints(float points) { hitPoints = points; }
    float GetTransitionTime() const { return transitionTime; }
    int32_t GetTransitionState() const { return transitionState; }
    float GetTransitionTimer() const { return transitionTimer; }
    const D3DXVECTOR3& GetMovement() const { return movement; }
    const D3DXVECTOR3& GetOffset() const { return offset; }
    float GetRadius() const { return radius; }
    const C2String& GetEffect(int32_t index) const;

private:
    // OBSTACLE_EVENT to the other users, only when the realm holds two or more.
    void SendObstacleEvent(int32_t eventKind, int32_t value);

    C2String displayName;
    C2String modelPath;
    uint32_t modelId = 0;
    int32_t maxHitPoints = 0;
    float hitPoints = 0.0f; // 0: cannot be damaged
    D3DXVECTOR3 movement{0.0f, 0.0f, 1.0f};
    float transitionTime = 0.0f; // ms; 0: none
    uint8_t blocking = 1;
    int32_t transitionState = TRANSITION_STILL;
    float transitionTimer = 0.0f;
    D3DXVECTOR3 offset{0.0f, 0.0f, 0.0f};
    float radius = 1.0f;
    C2String effects[4];
};
