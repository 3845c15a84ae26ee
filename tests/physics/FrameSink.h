#pragma once
// Collects the primitives the physics code queues for a frame.
#include "app/core/C2PrimitiveRenderData.h"
#include "physics/I2PhysicsFrameData.h"

#include <memory>
#include <vector>

namespace physics_test
{
class FrameSink : public I2PhysicsFrameData
{
public:
    void AddPrimitive(C2PrimitiveRenderData* primitive) override { primitives.emplace_back(primitive); }
    std::vector<std::unique_ptr<C2PrimitiveRenderData>> primitives;
};
} // namespace physics_test
