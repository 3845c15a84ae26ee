// The Bullet back-end's joints and force fields. Joints become Bullet
// constraints in a frame with x along the joint axis at the anchor; force
// fields, which Bullet lacks, push the bodies inside their spheres before each step.
#include "platform/PhysXBulletInternal.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace platform
{
namespace
{
// Turns joint descriptions into Bullet constraints and force fields into central forces on bodies.
// A joint works out one world frame, expresses it in both bodies, then locks, limits, frees or
// springs its axes by the description's flags. The scene owns the joints, fields, groups and
// actors, while the pointers between them are borrowed. So a joint must be detached before its
// actor goes, and a group must leave the fields before it is destroyed. Field forces have to be
// applied before the world steps, or that step misses them.
constexpr float kJointsHalfPi = 1.57079632679f;
// The SDK's force and torque limits are per step of about this length.
constexpr float kJointsBreakStep = 0.05f;

// The joint's frame in the world: x along the axis, y along the normal, at the anchor.
btTransform JointsWorldFrame(const NxJointDesc& desc)
{
    // One side's axis, normal and anchor define the whole frame: the first actor's, or the
    // second's when the first is null and stands for the world.
    const int i = desc.actor[0] != nullptr ? 0 : 1;
    btVector3 x = BulletFromVec(desc.localAxis[i]);
    if (x.length2() < 1.0e-12f)
        x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = BulletFromVec(desc.localNormal[i]);
    // Takes out the part of the normal along the axis, so the two are at right angles: axis
    // (1,0,0) and normal (1,1,0) leave (0,1,0). A normal parallel to the axis leaves nothing, and
    // any perpendicular is used instead.
    y -= x * x.dot(y);
    if (y.length2() < 1.0e-12f)
    {
        btVector3 z;
        btPlaneSpace1(x, y, z);
    }
    y.normalize();
    const btVector3 z = x.cross(y);
    // btMatrix3x3 takes its elements row by row, so this order makes x, y and z the columns.
    const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform local(basis, BulletFromVec(desc.localAnchor[i]));
    if (desc.actor[i] == nullptr)
        return local;
    return BulletFromPose(desc.actor[i]->getGlobalPose()) * local;
}

// A null actor means the world, for which Bullet has one shared massless body. It belongs to
// Bullet and must not be changed or freed here.
btRigidBody& JointsBody(CBulletActor* actor)
{
    return actor != nullptr ? *actor->GetBody() : btTypedConstraint::getFixedBody();
}

void JointsSpring(btGeneric6DofSpring2Constraint& c, int index, const NxSpringDesc& spring)
{
    c.enableSpring(index, true);
    c.setStiffness(index, std::max(spring.spring, 0.0f));
    c.setDamping(index, std::max(spring.damper, 0.0f));
    c.setEquilibriumPoint(index, spring.targetValue);
}

// Sorts the two bounds, because a swapped pair such as 0.5 and -0.5 would otherwise read as a free
// axis.
void JointsLimit(btGeneric6DofSpring2Constraint& c, int index, float low, float high)
{
    c.setLimit(index, std::min(low, high), std::max(low, high));
}

// Bullet leaves an axis free when its low limit is above its high one.
void JointsFree(btGeneric6DofSpring2Constraint& c, int index)
{
    c.setLimit(index, 1.0f, -1.0f);
}
} // namespace

CBulletJoint::CBulletJoint(CBulletPhysicsScene& scene, const NxJointDesc& desc, CBulletActor* a, CBulletActor* b)
    : m_scene(scene), m_type(desc.type), m_actors{a, b}
{
    const btTransform world = JointsWorldFrame(desc);
    btRigidBody& bodyA = JointsBody(a);
    btRigidBody& bodyB = JointsBody(b);
    // Both frames come from the same world frame and the bodies' present poses, so the joint
    // starts without error and its angles count from the pose at creation.
    const btTransform frameA = bodyA.getWorldTransform().inverse() * world;
    const btTransform frameB = bodyB.getWorldTransform().inverse() * world;
    if (desc.type == NxJointType::Fixed)
        m_constraint = std::make_unique<btFixedConstraint>(bodyA, bodyB, frameA, frameB);
    else
    {
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
        // Axes 0 to 2 are linear and 3 to 5 angular. Equal limits lock an axis, so the anchors
        // stay together unless the joint spring below frees them again.
        for (int axis = 0; axis < 3; ++axis)
            c->setLimit(axis, 0.0f, 0.0f);
        if (desc.type == NxJointType::Revolute)
        {
            // The cast relies on the type field matching the real description; a type that is
            // neither Fixed nor Revolute is read as spherical.
            const auto& r = static_cast<const NxRevoluteJointDesc&>(desc);
            m_projectionDistance = r.projectionDistance;
            m_projectionMode = r.projectionMode;
            m_hardness[0] = r.limit.low.hardness;
            m_hardness[1] = r.limit.high.hardness;
            if ((r.flags & 1u) != 0)
            {
                JointsLimit(*c, 3, r.limit.low.value, r.limit.high.value);
                // The axis has one bounce value for both ends, so the larger restitution wins.
                c->setBounce(3, std::clamp(std::max(r.limit.low.restitution, r.limit.high.restitution), 0.0f, 1.0f));
            }
            else
                JointsFree(*c, 3);
            c->setLimit(4, 0.0f, 0.0f);
            c->setLimit(5, 0.0f, 0.0f);
            if ((r.flags & 4u) != 0)
                JointsSpring(*c, 3, r.spring);
        }
        else
        {
            const auto& s = static_cast<const NxSphericalJointDesc&>(desc);
            m_projectionDistance = s.projectionDistance;
            m_projectionMode = s.projectionMode;
            m_hardness[0] = s.twistLimit.low.hardness;
            m_hardness[1] = s.twistLimit.high.hardness;
            m_hardness[2] = s.swingLimit.hardness;
            if ((s.flags & 1u) != 0)
                JointsLimit(*c, 3, s.twistLimit.low.value, s.twistLimit.high.value);
            else
                JointsFree(*c, 3);
            if ((s.flags & 2u) != 0)
            {
                // A square cone for the round one; Bullet's middle axis stops short of a right angle.
                const float swing = std::fabs(s.swingLimit.value);
                // A swing of 1.6 gives about 1.56 on axis 4 and the full 1.6 on axis 5.
                const float middle = std::min(swing, kJointsHalfPi - 0.01f);
                c->setLimit(4, -middle, middle);
                c->setLimit(5, -swing, swing);
            }
            else
            {
                JointsFree(*c, 4);
                JointsFree(*c, 5);
            }
            if ((s.flags & 4u) != 0)
                JointsSpring(*c, 3, s.twistSpring);
            if ((s.flags & 8u) != 0)
            {
                JointsSpring(*c, 4, s.swingSpring);
                JointsSpring(*c, 5, s.swingSpring);
            }
            if ((s.flags & 0x10u) != 0)
            {
                for (int axis = 0; axis < 3; ++axis)
                {
                    // The spring can only act once the lock set earlier is lifted. Its target is
                    // zeroed so that it pulls the anchors together.
                    JointsFree(*c, axis);
                    NxSpringDesc linear = s.jointSpring;
                    linear.targetValue = 0.0f;
                    JointsSpring(*c, axis, linear);
                }
            }
        }
        m_constraint = std::move(c);
    }
    // Bullet has one breaking impulse for the whole constraint, so the smaller limit decides:
    // force 200 and torque 100 give 100 * 0.05 = 5. FLT_MAX leaves the joint unbreakable.
    const float limit = std::min(desc.maxForce, desc.maxTorque);
    if (limit < FLT_MAX)
        m_constraint->setBreakingImpulseThreshold(limit * kJointsBreakStep);
    // Jointed actors do not collide unless the joint asks for it (flag 1).
    m_scene.GetWorld().addConstraint(m_constraint.get(), (desc.jointFlags & 1u) == 0);
    // A sleeping body would not react to its new constraint.
    for (CBulletActor* actor : m_actors)
        if (actor != nullptr && actor->isDynamic())
            actor->GetBody()->activate(true);
}

CBulletJoint::~CBulletJoint()
{
    Detach();
}

// The world holds a plain pointer to the constraint, so it is removed there before being freed,
// while both bodies still exist. A second call does nothing, which lets the destructor follow an
// earlier detach.
void CBulletJoint::Detach()
{
    if (m_constraint != nullptr)
        m_scene.GetWorld().removeConstraint(m_constraint.get());
    m_constraint.reset();
    m_actors[0] = m_actors[1] = nullptr;
}

// ---- force fields ----
NxSphereForceFieldShape* CBulletFieldGroup::createShape(const NxSphereForceFieldShapeDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    // Each sphere has its own allocation, so the pointers handed out stay valid when the vector
    // grows.
    m_spheres.push_back(std::make_unique<CBulletFieldSphere>(desc));
    return m_spheres.back().get();
}

// Compares squared distances, and the surface counts as inside: radius 5 holds a point offset by
// (3,4,0), as 25 <= 25. A group without spheres holds nothing.
bool CBulletFieldGroup::Holds(const btVector3& point) const
{
    for (const auto& sphere : m_spheres)
    {
        // Sphere poses are in the world, as the explosions place them.
        const NxVec3 c = sphere->getPose().t;
        const float r = sphere->getRadius();
        if ((point - btVector3(c.x, c.y, c.z)).length2() <= r * r)
            return true;
    }
    return false;
}

void CBulletForceField::addShapeGroup(NxForceFieldShapeGroup& group)
{
    auto* bullet = static_cast<CBulletFieldGroup*>(&group);
    // A group is listed once however often it is added.
    if (std::find(m_groups.begin(), m_groups.end(), bullet) == m_groups.end())
        m_groups.push_back(bullet);
}

void CBulletForceField::removeShapeGroup(NxForceFieldShapeGroup& group)
{
    m_groups.erase(std::remove(m_groups.begin(), m_groups.end(), static_cast<CBulletFieldGroup*>(&group)),
                   m_groups.end());
}

void CBulletForceField::Apply(const std::vector<std::unique_ptr<CBulletActor>>& actors) const
{
    const auto* kernel = static_cast<const CBulletKernel*>(m_desc.kernel);
    if (kernel == nullptr)
        return;
    const NxForceFieldLinearKernelDesc& k = kernel->GetDesc();
    const btVector3 origin = BulletFromVec(m_pose.t);
    for (const auto& actor : actors)
    {
        btRigidBody* body = actor->GetBody();
        if (!actor->isDynamic() || body->isStaticOrKinematicObject() || actor->IsTriggerBody())
            continue;
        const btVector3 centre = body->getCenterOfMassPosition();
        bool inside = false;
        bool excluded = false;
        // Only the centre of mass is tested. One excluding group (flag 1) that holds it outweighs
        // the including ones, whatever their order, and a field without including groups pushes
        // nothing.
        for (const CBulletFieldGroup* group : m_groups)
        {
            if ((group->getFlags() & 1u) != 0)
                excluded = excluded || group->Holds(centre);
            else
                inside = inside || group->Holds(centre);
        }
        if (!inside || excluded)
            continue;
        btVector3 force;
        if (m_desc.coordinates == 1)
        {
            // Spherical: along the direction from the field's position.
            btVector3 direction = centre - origin;
            if (direction.length2() < 1.0e-12f)
                continue;
            direction.normalize();
            const float speed = body->getLinearVelocity().dot(direction);
            // With constant 10, multiplier 2, target 5 and an outward speed of 3, the push is 10 +
            // 2 * (5 - 3) = 14.
            force = direction * (k.constant.x + k.velocityMultiplier.m[0][0] * (k.velocityTarget.x - speed));
        }
        else
        {
            // Cartesian, in the field's frame.
            const btTransform frame = BulletFromPose(m_pose);
            // For a rotation the transpose is the inverse, so this brings the velocity into the
            // field's frame; the finished force is turned back below.
            const btVector3 v = frame.getBasis().transpose() * body->getLinearVelocity();
            const btVector3 target = BulletFromVec(k.velocityTarget) - v;
            btVector3 local = BulletFromVec(k.constant);
            for (int r = 0; r < 3; ++r)
                local[r] += k.velocityMultiplier.m[r][0] * target.x() + k.velocityMultiplier.m[r][1] * target.y() +
                            k.velocityMultiplier.m[r][2] * target.z();
            force = frame.getBasis() * local;
        }
        // One infinite or NaN force would spoil the body's velocity and then its position.
        if (!std::isfinite(force.length2()))
            continue;
        body->activate(true);
        body->applyCentralForce(force);
    }
}
} // namespace platform
