#pragma once
// The AI of an ambient animal: it wanders around its home point or walks its
// route, turns alert when a hero comes near, flees or leaves, and calms down
// when the hero has gone. Not a soldier AI; the critter owns its controller.
// The dog and cat kinds add the chase and the flight of the animal pair.
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CCritter;
class CHero;

class CCritterAI
{
public:
    static constexpr int32_t kStateCalm = 1;
    static constexpr int32_t kStateAlert = 2;

    explicit CCritterAI(CCritter* critter);
    CCritterAI(const CCritterAI&) = delete;
    CCritterAI& operator=(const CCritterAI&) = delete;

    // The operations in their slot order.
    virtual ~CCritterAI();
    virtual void Reset();
    // The unit finished its path: decide at once.
    virtual void OnArrived();
    virtual void OnStopped() {}
    virtual void SpareOperation1() {}
    // No path to the target.
    virtual void OnPathFailed();
    virtual void OnAnimationFinished() {}
    virtual void FaceThreat() {}
    virtual void SetState(int32_t state);
    virtual bool SpareOperation2() { return true; }
    virtual void SpareOperation3() {}
    virtual void UpdateHook(float /*dt*/) {}
    virtual bool DecideCalm(float dt);
    virtual bool DecideAlert(float dt);
    // A kind's own reaction; false when it did not handle the step.
    virtual bool ReactCalm(float /*dt*/, bool& /*result*/) { return false; }
    virtual bool ReactAlert(float /*dt*/, bool& /*result*/) { return false; }
    // The point to run to, away from the threat; always true.
    virtual bool FindFleePoint(const D3DXVECTOR2& threat, float distance, D3DXVECTOR2& point);

    // One step of the controller, dt in seconds.
    void Update(float dt);
    void Wander(float dt);
    // The nearest living hero (not a companion) registered around the critter.
    CHero* FindNearestHero(float* distanceSq);
    // The nearest living critter of the kind; null when none.
    CCritter* FindNearestCritter(int32_t critterType, float* distanceSq);

    // Read by scripts: 1 calm, 2 alert.
    int32_t GetState() const { return State; }
    float GetStateTime() const { return StateTime; }
    // The points of the route the critter walks; the separation pass reads the count.
    int32_t GetFirstPointCount() const { return Route.GetCount(); }
    A2Array<D3DXVECTOR2>& GetRoute() { return Route; }
    A2Array<D3DXVECTOR2>& GetRouteFacing() { return RouteFacing; }
    const A2Array<D3DXVECTOR2>& GetRoute() const { return Route; }
    const A2Array<D3DXVECTOR2>& GetRouteFacing() const { return RouteFacing; }
    CCritter* GetCritter() const { return Critter; }
    const D3DXVECTOR2& GetHome() const { return Home; }
    float GetAlertRange2() const { return AlertRange2; }
    float GetLeaveRange2() const { return LeaveRange2; }
    float GetFleeRange2() const { return FleeRange2; }
    float GetMoveTimer() const { return MoveTimer; }
    float GetNextDecision() const { return NextDecision; }
    int32_t GetRouteIndex() const { return RouteIndex; }

protected:
    // A draw in [a, b) of the animals' random stream; a when there is no generator.
    static float DrawRange(float a, float b);
    // Whether a segment from the critter's ground position crosses an obstacle; the hit point when it does.
    bool FindObstacleHit(const D3DXVECTOR2& from, const D3DXVECTOR2& to, D3DXVECTOR2& hit) const;
    // Runs (event flag off) to the point with no point to face.
    void RunTo(const D3DXVECTOR2& point);

    CCritter* Critter = nullptr;
    int32_t State = kStateCalm;
    float StateTime = 0.0f;
    D3DXVECTOR2 Home{3.4028235e38f, 3.4028235e38f};
    float AlertRange2 = 0.0f;
    float LeaveRange2 = 0.0f;
    float FleeRange2 = 0.0f;
    float MoveTimer = 0.0f;
    float SpecAnimTimer = 0.0f;
    float Interval = 0.2f;
    float TimeSum = 0.0f;
    float NextDecision = 0.0f;
    A2Array<D3DXVECTOR2> Route;
    A2Array<D3DXVECTOR2> RouteFacing;
    int32_t RouteIndex = -1;

private:
    A2Array<SIDHolder> m_NearUnits; // the placement checker's answer, reused
};

// A dog chases the cats near it in cycles of a chase and a rest.
class CRAI_Dog : public CCritterAI
{
public:
    explicit CRAI_Dog(CCritter* critter) : CCritterAI(critter) {}
    void FaceThreat() override;
    void SetState(int32_t state) override;
    bool ReactAlert(float dt, bool& result) override;
    float GetChaseTime() const { return ChaseTime; }

private:
    float ChaseTime = 0.0f;
};

// A cat runs from the dogs near it.
class CRAI_Cat : public CCritterAI
{
public:
    explicit CRAI_Cat(CCritter* critter) : CCritterAI(critter) {}
    bool ReactCalm(float dt, bool& result) override;
    bool ReactAlert(float dt, bool& result) override;

private:
    bool Flee(bool& result);
};

// A dog's AI for 1, a cat's for 2, the plain one otherwise; reset at once.
CCritterAI* CreateCritterAI(CCritter* unit, int32_t crittertype);
// By the unit's "crittertype" (3 without critter data).
CCritterAI* CreateCritterAIForUnit(CCritter* unit);
