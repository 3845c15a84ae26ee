#pragma once
// What the physics code writes into the frame record for the renderer. The
// frame record sits above the physics floor and implements this.
#include <cstdint>

class C2PrimitiveRenderData;
struct S2PhysicsActorLink;

class I2PhysicsFrameData
{
public:
    // The frame owns the primitive from then on.
    virtual void AddPrimitive(C2PrimitiveRenderData* primitive) = 0;
    // A copy of the link goes to the frame: frame links with their current
    // matrix, cloth records with their vertex arrays (the frame owns those).
    virtual int32_t AddPhysicsActorLink(const S2PhysicsActorLink& link) = 0;
    // A link whose actor the renderer drives, object and actor ids filled in.
    virtual int32_t AddPhysicsUpdate(const S2PhysicsActorLink& link) = 0;

protected:
    ~I2PhysicsFrameData() = default;
};
