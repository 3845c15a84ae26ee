/*
 * Checks physics descriptions, converts world-space joint anchors and axes into actor frames, and
 * creates or deletes the SDK object for the chosen back-end. The isValid methods build on a few
 * shared finiteness and range helpers, and derived shape and joint checks run their base check
 * first. An actor description in turn validates its body and each of its shapes. The back-end
 * choice is the only state held here; it is read when an SDK is created, so it has to be set
 * before that call.
 */
#include "platform/PhysXSdk.h"

#include "platform/PhysXBackends.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace
{
// Atomic, so the choice may be stored on one thread and read on another without a data race.
// Bullet applies until a choice is stored.
std::atomic<platform::PhysicsBackendKind> g_physxChosenBackend{platform::PhysicsBackendKind::Bullet};

bool PhysXValidMatrix33(const NxMat33& m)
{
    for (const auto& row : m.m)
        for (float v : row)
            if (!NxIsFiniteValue(v))
                return false;
    return true;
}

bool PhysXValidSpring(const NxSpringDesc& s)
{
    return NxIsFiniteValue(s.spring) && NxIsFiniteValue(s.damper) && NxIsFiniteValue(s.targetValue);
}

bool PhysXValidLimit(const NxJointLimitDesc& l)
{
    return NxIsFiniteValue(l.value) && NxIsFiniteValue(l.restitution) && NxIsFiniteValue(l.hardness);
}

// The largest float is a value callers pass on purpose (no limit); other
// numbers beyond the coordinate range are damage.
bool PhysXValidLimitValue(float v)
{
    return NxIsFiniteValue(v) && v >= 0.0f;
}

float PhysXLength(const NxVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A vector of zero length comes back unchanged, which avoids dividing by zero; callers can
// therefore still receive a zero vector.
NxVec3 PhysXNormalisedOrSame(const NxVec3& v)
{
    const float length = PhysXLength(v);
    return length != 0.0f ? NxVec3(v.x / length, v.y / length, v.z / length) : v;
}

// The world vector in the frame of the actor's rotation (its transpose applied).
NxVec3 PhysXIntoActorRotation(const NxActor* actor, const NxVec3& v)
{
    if (actor == nullptr)
        return v;
    // Element [row][column] is read with the indices swapped, which multiplies by the transpose.
    // That undoes the rotation only while the matrix is orthonormal.
    const NxMat33 r = actor->getGlobalPose().M;
    return NxVec3(r.m[0][0] * v.x + r.m[1][0] * v.y + r.m[2][0] * v.z,
                  r.m[0][1] * v.x + r.m[1][1] * v.y + r.m[2][1] * v.z,
                  r.m[0][2] * v.x + r.m[1][2] * v.y + r.m[2][2] * v.z);
}
} // namespace

bool NxIsFiniteValue(float value)
{
    return std::isfinite(value);
}

// The bound is inclusive and applies to both signs: 1.0e7 and -1.0e7 pass, while NaN and the
// infinities fail.
bool NxIsValidCoordinate(float value)
{
    return std::isfinite(value) && std::fabs(value) <= NX_MAX_COORDINATE;
}

bool NxIsValidVector(const NxVec3& v)
{
    return NxIsValidCoordinate(v.x) && NxIsValidCoordinate(v.y) && NxIsValidCoordinate(v.z);
}

// The rotation part only has to be finite; it is not tested for being orthonormal. The translation
// must also lie within the coordinate range.
bool NxIsValidPose(const NxMat34& pose)
{
    return PhysXValidMatrix33(pose.M) && NxIsValidVector(pose.t);
}

// Gravity needs finite components only, without the coordinate bound. A zero time step is
// rejected.
bool NxSceneDesc::isValid() const
{
    return NxIsFiniteValue(gravity.x) && NxIsFiniteValue(gravity.y) && NxIsFiniteValue(gravity.z) &&
           NxIsFiniteValue(maxTimestep) && maxTimestep > 0.0f;
}

bool NxMaterialDesc::isValid() const
{
    return NxIsFiniteValue(restitution) && restitution >= 0.0f && restitution <= 1.0f &&
           NxIsFiniteValue(staticFriction) && staticFriction >= 0.0f && NxIsFiniteValue(dynamicFriction) &&
           dynamicFriction >= 0.0f && NxIsFiniteValue(staticFrictionV) && staticFrictionV >= 0.0f &&
           NxIsFiniteValue(dynamicFrictionV) && dynamicFrictionV >= 0.0f && NxIsFiniteValue(dirOfAnisotropy.x) &&
           NxIsFiniteValue(dirOfAnisotropy.y) && NxIsFiniteValue(dirOfAnisotropy.z);
}

bool NxShapeDesc::isValid() const
{
    // A negative mass asks for the mass from the density.
    const bool massOk = mass < 0.0f || (NxIsFiniteValue(mass) && mass > 0.0f);
    // The density must be positive even when an explicit mass is given. A skin width of exactly
    // -1, the default, is accepted as a special value; other negative widths are not.
    return NxIsValidPose(localPose) && massOk && NxIsFiniteValue(density) && density > 0.0f &&
           NxIsFiniteValue(skinWidth) && (skinWidth == -1.0f || skinWidth >= 0.0f);
}

bool NxSphereShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && NxIsValidCoordinate(radius) && radius > 0.0f;
}

// A height of zero passes, but the radius must be above zero.
bool NxCapsuleShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && NxIsValidCoordinate(radius) && radius > 0.0f && NxIsValidCoordinate(height) &&
           height >= 0.0f;
}

bool NxBoxShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && NxIsValidVector(dimensions) && dimensions.x >= 0.0f && dimensions.y >= 0.0f &&
           dimensions.z >= 0.0f;
}

bool NxConvexShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && meshData != nullptr;
}

// Row and column scales may be negative but not zero, while the height scale may be zero.
bool NxHeightFieldShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && heightField != nullptr && NxIsValidCoordinate(heightScale) &&
           NxIsValidCoordinate(rowScale) && NxIsValidCoordinate(columnScale) && rowScale != 0.0f &&
           columnScale != 0.0f;
}

// A default-constructed body fails because its mass is 0. The sleep, damping and threshold values
// are tested for finiteness only, so defaults such as -1 and the largest float pass.
bool NxBodyDesc::isValid() const
{
    return NxIsValidPose(massLocalPose) && NxIsValidVector(massSpaceInertia) && NxIsFiniteValue(mass) &&
           mass > 0.0f && NxIsValidVector(linearVelocity) && NxIsValidVector(angularVelocity) &&
           NxIsFiniteValue(wakeUpCounter) && NxIsFiniteValue(linearDamping) && NxIsFiniteValue(angularDamping) &&
           NxIsFiniteValue(maxAngularVelocity) && NxIsFiniteValue(CCDMotionThreshold) &&
           NxIsFiniteValue(sleepLinearVelocity) && NxIsFiniteValue(sleepAngularVelocity) &&
           NxIsFiniteValue(sleepEnergyThreshold) && NxIsFiniteValue(sleepDamping) &&
           NxIsFiniteValue(contactReportThreshold);
}

bool NxActorDesc::isValid() const
{
    if (!NxIsValidPose(globalPose) || shapes.empty())
        return false;
    // The body is optional; an actor without one is still a valid description.
    if (body != nullptr && !body->isValid())
        return false;
    // The call is virtual, so each shape is checked by the rules of its own type, radius or mesh
    // included.
    for (const NxShapeDesc* shape : shapes)
        if (shape == nullptr || !shape->isValid())
            return false;
    return NxIsFiniteValue(density) && density >= 0.0f;
}

bool NxJointDesc::isValid() const
{
    if (actor[0] == nullptr && actor[1] == nullptr)
        return false;
    // One missing actor is allowed and stands for the world, but a joint needs two different ends.
    if (actor[0] == actor[1])
        return false;
    for (int i = 0; i < 2; ++i)
        if (!NxIsValidVector(localNormal[i]) || !NxIsValidVector(localAxis[i]) || !NxIsValidVector(localAnchor[i]))
            return false;
    return PhysXValidLimitValue(maxForce) && PhysXValidLimitValue(maxTorque);
}

bool NxSphericalJointDesc::isValid() const
{
    return NxJointDesc::isValid() && NxIsValidVector(swingAxis) && NxIsFiniteValue(projectionDistance) &&
           PhysXValidLimit(twistLimit.low) && PhysXValidLimit(twistLimit.high) && PhysXValidLimit(swingLimit) &&
           PhysXValidSpring(twistSpring) && PhysXValidSpring(swingSpring) && PhysXValidSpring(jointSpring);
}

bool NxRevoluteJointDesc::isValid() const
{
    return NxJointDesc::isValid() && PhysXValidLimit(limit.low) && PhysXValidLimit(limit.high) &&
           PhysXValidSpring(spring) && NxIsFiniteValue(projectionDistance) && NxIsFiniteValue(projectionAngle);
}

bool NxClothDesc::isValid() const
{
    return clothMesh != nullptr && NxIsValidPose(globalPose) && NxIsFiniteValue(thickness) && thickness >= 0.0f &&
           NxIsFiniteValue(density) && density > 0.0f && NxIsFiniteValue(bendingStiffness) &&
           NxIsFiniteValue(stretchingStiffness) && NxIsFiniteValue(dampingCoefficient) &&
           NxIsFiniteValue(friction) && friction >= 0.0f && NxIsFiniteValue(pressure) && NxIsFiniteValue(tearFactor);
}

// The stride may exceed the 4-byte sample size, leaving room for other data between samples, but
// may not be smaller. A grid needs at least two rows and two columns to form a cell.
bool NxHeightFieldDesc::isValid() const
{
    return nbColumns >= 2 && nbRows >= 2 && samples != nullptr && sampleStride >= sizeof(NxHeightFieldSample) &&
           NxIsFiniteValue(verticalExtent) && NxIsFiniteValue(thickness) && NxIsFiniteValue(convexEdgeThreshold);
}

// The vectors are held to the coordinate range, so a constant component above 1.0e7 is refused;
// the matrices and the torus radius only have to be finite.
bool NxForceFieldLinearKernelDesc::isValid() const
{
    return NxIsValidVector(constant) && PhysXValidMatrix33(positionMultiplier) && NxIsValidVector(positionTarget) &&
           PhysXValidMatrix33(velocityMultiplier) && NxIsValidVector(velocityTarget) &&
           NxIsFiniteValue(torusRadius) && NxIsValidVector(falloffLinear) && NxIsValidVector(falloffQuadratic) &&
           NxIsValidVector(noise);
}

// The actor may be null, but a kernel is required.
bool NxForceFieldDesc::isValid() const
{
    return NxIsValidPose(pose) && kernel != nullptr;
}

bool NxSphereForceFieldShapeDesc::isValid() const
{
    return NxIsValidPose(pose) && NxIsValidCoordinate(radius) && radius > 0.0f;
}

// Picks a perpendicular according to which components are non-zero. The result is not always of
// unit length: (1, 1, 1) normalises to about 0.577 each and gives (0.577, -0.577, 0), whose length
// is about 0.816.
NxVec3 NxPerpendicularVector(const NxVec3& v)
{
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f)
        return v;
    const NxVec3 n = PhysXNormalisedOrSame(v);
    const bool hasX = n.x != 0.0f;
    const bool hasY = n.y != 0.0f;
    const bool hasZ = n.z != 0.0f;
    if (hasX && hasY && hasZ)
        return NxVec3(n.y, -n.x, 0.0f);
    if (hasX && hasY)
        return NxVec3(0.0f, 0.0f, 1.0f);
    if (hasX && hasZ)
        return NxVec3(0.0f, 1.0f, 0.0f);
    if (hasX)
        return NxVec3(0.0f, 0.0f, n.x);
    if (hasY && hasZ)
        return NxVec3(1.0f, 0.0f, 0.0f);
    if (hasZ)
        return NxVec3(0.0f, n.z, 0.0f);
    return NxVec3(n.y, 0.0f, 0.0f);
}

// Reads the actors and their poses at the time of the call, so both must be set in the description
// first. With an actor at (10, 0, 0) turned 90 degrees about z, the world anchor (10, 2, 0) has
// offset (0, 2, 0) and becomes the local anchor (2, 0, 0).
void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& anchor)
{
    for (int i = 0; i < 2; ++i)
    {
        NxVec3 local = anchor;
        if (desc.actor[i] != nullptr)
        {
            const NxVec3 t = desc.actor[i]->getGlobalPose().t;
            local = PhysXIntoActorRotation(desc.actor[i], NxVec3(anchor.x - t.x, anchor.y - t.y, anchor.z - t.z));
        }
        desc.localAnchor[i] = local;
    }
}

void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& axis)
{
    // Normalised again because the perpendicular can be shorter than one. The axis itself is
    // stored with the length the caller gave, and a zero axis yields a zero normal.
    const NxVec3 normal = PhysXNormalisedOrSame(NxPerpendicularVector(axis));
    for (int i = 0; i < 2; ++i)
    {
        // Directions are only rotated; unlike an anchor, they must not have the actor's position
        // subtracted.
        desc.localAxis[i] = PhysXIntoActorRotation(desc.actor[i], axis);
        desc.localNormal[i] = PhysXIntoActorRotation(desc.actor[i], normal);
    }
}

namespace platform
{
void ChoosePhysicsBackend(PhysicsBackendKind kind)
{
    g_physxChosenBackend = kind;
}

PhysicsBackendKind GetChosenPhysicsBackend()
{
    return g_physxChosenBackend.load();
}
} // namespace platform

NxPhysicsSDK* NxCreatePhysicsSDK(uint32_t version, const NxPhysicsSDKDesc& /*desc*/, NxUserOutputStream* stream)
{
    // Tested before any back-end is created, so a mismatch returns null whichever one is chosen.
    if (version != NX_PHYSICS_SDK_VERSION)
        return nullptr;
    switch (platform::GetChosenPhysicsBackend())
    {
    case platform::PhysicsBackendKind::Recording:
        return platform::CreateRecordingPhysicsSDK(stream);
    case platform::PhysicsBackendKind::None:
        return platform::CreateNonePhysicsSDK();
    case platform::PhysicsBackendKind::Bullet:
        return platform::CreateBulletPhysicsSDK(stream);
    }
    // Reached only when the stored kind matches none of the cases.
    return nullptr;
}

// The virtual destructor lets this delete whichever back-end object was created; null is accepted
// and does nothing. The pointer must not be used afterwards.
void NxReleasePhysicsSDK(NxPhysicsSDK* sdk)
{
    delete sdk;
}
