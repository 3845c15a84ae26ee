/*
 * Stands in for the renderer's frame, so that tests can read back what was collected. Each add
 * method stores its argument in a public vector, and the two link methods return the new index.
 * Cloth arrays belong to the sink once their link is stored.
 */
#pragma once
// Collects what the physics code writes into a frame: primitives, actor links
// (cloth records with their vertex arrays, freed here) and physics updates.
#include "app/core/C2PrimitiveRenderData.h"
#include "physics/I2PhysicsFrameData.h"
#include "physics/S2PhysicsActorLink.h"

#include <memory>
#include <vector>

namespace physics_test
{
class FrameSink : public I2PhysicsFrameData
{
public:
    FrameSink() = default;
    // A copy would hold the same cloth array pointers and delete them a second time.
    FrameSink(const FrameSink&) = delete;
    FrameSink& operator=(const FrameSink&) = delete;
    ~FrameSink() { ClearLinks(); }

    // Takes ownership of the primitive.
    void AddPrimitive(C2PrimitiveRenderData* primitive) override { primitives.emplace_back(primitive); }
    int32_t AddPhysicsActorLink(const S2PhysicsActorLink& link) override
    {
        links.push_back(link);
        return static_cast<int32_t>(links.size()) - 1;
    }
    int32_t AddPhysicsUpdate(const S2PhysicsActorLink& link) override
    {
        updates.push_back(link);
        return static_cast<int32_t>(updates.size()) - 1;
    }
    void ClearLinks()
    {
        for (S2PhysicsActorLink& link : links)
        {
            // Only cloth records own their arrays; the pointers of other kinds are left alone.
            if (link.nKind != S2PhysicsActorLink::kClothMesh)
                continue;
            delete[] link.pPositions;
            delete[] link.pNormals;
        }
        links.clear();
    }

    std::vector<std::unique_ptr<C2PrimitiveRenderData>> primitives;
    std::vector<S2PhysicsActorLink> links;
    std::vector<S2PhysicsActorLink> updates;
};
} // namespace physics_test
