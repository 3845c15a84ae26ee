#pragma once
// A lift between two floors. The owner is an interactable object linked to an
// animated prop that carries the lift animations; its two interact positions
// are the floors' standing points. The realm master decides rides; the other
// machines follow ELEVATOR_PLAY_ANIM (525) and ELEVATOR_HERO_ID (524).
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "world/interactions/CInteraction.h"

#include <cstdint>

class CAnimActor;
class CHero;

class CInteraction_Elevator : public CInteraction
{
public:
    enum ERideState : int32_t
    {
        RIDE_WALKING_ON = 0,
        RIDE_RIDING = 1,
        RIDE_WALKING_OFF = 2,
        RIDE_IDLE = 3,
    };

    // An empty parameter: the lift starts down.
    explicit CInteraction_Elevator(const C2String& parameter);

    void Interact(CSoldier* user) override;
    void OnObjectLinked() override;
    void Update(float dt) override;

    // The prop's go-down or go-up animation; -1 without one or without a prop.
    int32_t GetLiftAnimation(bool down);
    bool IsDown();
    // Applied from a game slice: the animation runs, nothing is announced.
    void SetFloor(bool down);
    void PlayLiftEffects(bool fromMessage);
    // 0 ends the ride.
    void StartRide(int32_t riderId);

    bool StartsDown() const { return m_StartsDown; }
    int32_t GetRideState() const { return m_RideState; }
    int32_t GetRider() const { return m_Rider; }
    const A2Array<uint32_t>& GetUpSounds() const { return m_UpSounds; }
    const A2Array<uint32_t>& GetDownSounds() const { return m_DownSounds; }

protected:
    CAnimActor* GetProp();
    // The carrying point: the prop's bone of body part 10.
    bool GetCarryPoint(CAnimActor* prop, int32_t& bone, D3DXVECTOR3& point);
    void EndRide();

    bool m_StartsDown;
    int32_t m_RideState = RIDE_IDLE;
    int32_t m_Rider = 0;
    A2Array<uint32_t> m_UpSounds;
    A2Array<uint32_t> m_DownSounds;
};
