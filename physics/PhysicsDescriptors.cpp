/*
 * Turns stored materials, shapes, actors, joints and cloths into SDK descriptors; creating the
 * scene objects from them is left to the caller. Each builder starts from a default-constructed
 * descriptor and overwrites only some fields, so the SDK's defaults stand for the rest. Shape and
 * joint builders choose a concrete type by kind and return it through a base pointer, while the
 * others return by value. The caller supplies what an element does not hold: the material index,
 * the trigger role and the two scene actors.
 */
#include "physics/PhysicsDescriptors.h"

#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsShape.h"
#include "physics/PhysicsMath.h"

NxMaterialDesc BuildMaterialDesc(const C2PhysicsMaterial& material)
{
    NxMaterialDesc desc;
    desc.restitution = material.GetRestitution();
    desc.staticFriction = material.GetStaticFriction();
    desc.dynamicFriction = material.GetDynamicFriction();
    return desc;
}

std::unique_ptr<NxShapeDesc> BuildShapeDesc(C2PhysicsShape& shape, uint16_t materialIndex, bool asTrigger)
{
    std::unique_ptr<NxShapeDesc> desc;
    // The kind alone decides the unchecked downcasts below, so it must match the element's real
    // class.
    switch (shape.GetKind())
    {
    case 0:
    {
        auto sphere = std::make_unique<NxSphereShapeDesc>();
        sphere->radius = static_cast<C2PhysicsSphereShape&>(shape).GetRadius();
        desc = std::move(sphere);
        break;
    }
    case 1:
    {
        auto capsule = std::make_unique<NxCapsuleShapeDesc>();
        capsule->radius = static_cast<C2PhysicsCapsuleShape&>(shape).GetRadius();
        capsule->height = static_cast<C2PhysicsCapsuleShape&>(shape).GetHeight();
        desc = std::move(capsule);
        break;
    }
    case 2:
    {
        auto box = std::make_unique<NxBoxShapeDesc>();
        box->dimensions = static_cast<C2PhysicsBoxShape&>(shape).GetHalfExtents();
        desc = std::move(box);
        break;
    }
    case 3:
    {
        auto convex = std::make_unique<NxConvexShapeDesc>();
        convex->meshData = static_cast<C2PhysicsConvexShape&>(shape).GetCookedMesh();
        desc = std::move(convex);
        break;
    }
    default:
        // Returning here keeps the shared assignments after the switch from dereferencing an empty
        // pointer.
        return nullptr;
    }
    desc->localPose = shape.GetLocalPose();
    desc->materialIndex = materialIndex;
    desc->mass = shape.GetMass();
    // Or-ed in, so the flags set by the descriptor's constructor stay.
    if (asTrigger)
        desc->shapeFlags |= NX_TRIGGER_ENABLE;
    return desc;
}

NxBodyDesc BuildBodyDesc(const C2PhysicsActor& actor)
{
    NxBodyDesc body;
    body.mass = actor.GetMass();
    // A zero inertia tensor leaves the SDK to derive one from the actor's shapes.
    body.massSpaceInertia = NxVec3(0.0f, 0.0f, 0.0f);
    body.wakeUpCounter = 0.39999998f;
    body.linearDamping = actor.GetLinearDamping();
    body.angularDamping = actor.GetAngularDamping();
    body.sleepDamping = actor.GetSleepDamping();
    body.sleepLinearVelocity = actor.GetSleepLinearVelocity();
    body.sleepAngularVelocity = actor.GetSleepAngularVelocity();
    // A negative value selects the SDK-wide default; sleepEnergyThreshold below works the same
    // way.
    body.maxAngularVelocity = -1.0f;
    body.CCDMotionThreshold = 0.0f;
    body.flags = 0x900;
    body.solverIterationCount = 4;
    body.sleepEnergyThreshold = -1.0f;
    // The largest finite float, so no finite contact force can exceed the threshold.
    body.contactReportThreshold = 3.4028235e38f;
    return body;
}

namespace
{
NxJointLimitDesc PhysicsLimitDesc(const C2PhysicsJointLimit& limit)
{
    NxJointLimitDesc desc;
    desc.value = limit.GetValue();
    desc.restitution = limit.GetRestitution();
    desc.hardness = limit.GetHardness();
    return desc;
}

NxSpringDesc PhysicsSpringDesc(const S2PhysicsJointSpring& spring)
{
    NxSpringDesc desc;
    desc.spring = spring.fSpring;
    desc.damper = spring.fDamper;
    desc.targetValue = spring.fTargetValue;
    return desc;
}
} // namespace

std::unique_ptr<NxJointDesc> BuildJointDesc(const C2PhysicsJoint& joint, NxActor* first, NxActor* second)
{
    std::unique_ptr<NxJointDesc> desc;
    switch (joint.GetKind())
    {
    case 0:
        desc = std::make_unique<NxFixedJointDesc>();
        break;
    case 1:
        desc = std::make_unique<NxSphericalJointDesc>();
        break;
    case 2:
        desc = std::make_unique<NxRevoluteJointDesc>();
        break;
    default:
        return nullptr;
    }
    // The actors go in before the anchor and axis: the global setters convert world values into
    // each actor's local frame and need the actors for that.
    desc->actor[0] = first;
    desc->actor[1] = second;
    NxJointDesc_SetGlobalAnchor(*desc, joint.GetAnchor());
    NxJointDesc_SetGlobalAxis(*desc, joint.GetAxis());
    desc->maxForce = joint.GetMaxForce();
    desc->maxTorque = joint.GetMaxTorque();
    if (joint.GetKind() == 1)
    {
        const auto& spherical = static_cast<const C2PhysicsSphericalJoint&>(joint);
        auto& s = static_cast<NxSphericalJointDesc&>(*desc);
        // The swing axis in the first actor's joint frame.
        const NxVec3& n = s.localNormal[0];
        const NxVec3& x = s.localAxis[0];
        const NxVec3& axis = spherical.GetSwingAxis();
        // The cross product n x x completes the frame. With n = (0, 1, 0) and x = (1, 0, 0) it is
        // (0, 0, -1), so a swing axis of (0, 0, 1) becomes (0, -1, 0), and one along the joint
        // axis becomes (0, 0, 1).
        const NxVec3 nx(n.y * x.z - n.z * x.y, n.z * x.x - n.x * x.z, n.x * x.y - n.y * x.x);
        s.swingAxis = NxVec3(Dot(axis, n), Dot(axis, nx), Dot(axis, x));
        s.twistLimit.low = PhysicsLimitDesc(spherical.GetTwistLowLimit());
        s.twistLimit.high = PhysicsLimitDesc(spherical.GetTwistHighLimit());
        s.swingLimit = PhysicsLimitDesc(spherical.GetSwingLimit());
        s.twistSpring = PhysicsSpringDesc(spherical.GetTwistSpring());
        s.swingSpring = PhysicsSpringDesc(spherical.GetSwingSpring());
        s.jointSpring = PhysicsSpringDesc(spherical.GetJointSpring());
        s.projectionDistance = 10.0f;
        s.projectionMode = 2;
        // Limits and springs are filled in above even when disabled; these bits decide which of
        // them apply. A twist limit with a joint spring gives 1 | 0x10 = 0x11.
        s.flags = (spherical.IsTwistLimitEnabled() ? 1u : 0u) | (spherical.IsSwingLimitEnabled() ? 2u : 0u) |
                  (spherical.IsTwistSpringEnabled() ? 4u : 0u) | (spherical.IsSwingSpringEnabled() ? 8u : 0u) |
                  (spherical.IsJointSpringEnabled() ? 0x10u : 0u);
        // Replaces the 10 set above, so it must come after it: a spring of 250 gives a distance of
        // 260.
        if (spherical.IsJointSpringEnabled())
            s.projectionDistance = spherical.GetJointSpring().fSpring + 10.0f;
    }
    else if (joint.GetKind() == 2)
    {
        const auto& revolute = static_cast<const C2PhysicsRevoluteJoint&>(joint);
        auto& r = static_cast<NxRevoluteJointDesc&>(*desc);
        r.limit.low = PhysicsLimitDesc(revolute.GetLowLimit());
        r.limit.high = PhysicsLimitDesc(revolute.GetHighLimit());
        r.spring = PhysicsSpringDesc(revolute.GetSpring());
        r.projectionMode = 2;
        // The spring is bit 4 here, not 2, so limit and spring together give 5.
        r.flags = (revolute.IsLimitEnabled() ? 1u : 0u) | (revolute.IsSpringEnabled() ? 4u : 0u);
    }
    return desc;
}

NxClothDesc BuildClothDesc(const C2PhysicsCloth& cloth)
{
    NxClothDesc desc;
    desc.clothMesh = cloth.GetCookedMesh();
    // Only the record is copied; its pointers still name the same buffers, which must live as long
    // as the simulation writes to them. Without buffers the default meshData stays.
    if (const NxMeshData* buffers = cloth.GetReceiveBuffers())
        desc.meshData = *buffers;
    desc.globalPose = cloth.GetGlobalPose();
    desc.thickness = cloth.GetThickness();
    desc.density = cloth.GetDensity();
    desc.bendingStiffness = cloth.GetBendingStiffness();
    desc.dampingCoefficient = cloth.GetDampingCoefficient();
    desc.friction = cloth.GetFriction();
    desc.solverIterations = 30;
    desc.flags |= 0x340;
    return desc;
}
