#pragma once
// What the physics code writes into the frame record for the renderer. The
// frame record sits above the physics floor and implements this.
class C2PrimitiveRenderData;

class I2PhysicsFrameData
{
public:
    // The frame owns the primitive from then on.
    virtual void AddPrimitive(C2PrimitiveRenderData* primitive) = 0;

protected:
    ~I2PhysicsFrameData() = default;
};
