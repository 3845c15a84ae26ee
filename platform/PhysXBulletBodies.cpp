// The Bullet back-end's rigid bodies: an actor is one btRigidBody over its
// shapes (a compound for several, the shape itself for one), placed so that
// callers see the actor's frame while Bullet moves the centre of mass.
#include "platform/PhysXBulletInternal.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Bullet's time a body must stay below its sleep speeds; the layer's wake-up counter.
extern btScalar gDeactivationTime;

namespace platform
{
namespace
{
constexpr float kBodiesPi = 3.14159265358979f;

// Gives the volume in the shape's own units, ignoring its local pose. CBulletShape multiplies it
// by a density to get a mass, so a kind without a case here, such as a heightfield, weighs nothing
// unless its description gives a mass.
float BodiesVolume(const NxShapeDesc& desc)
{
    switch (desc.type)
    {
    case NxShapeType::Sphere:
    {
        const float r = static_cast<const NxSphereShapeDesc&>(desc).radius;
        return 4.0f / 3.0f * kBodiesPi * r * r * r;
    }
    case NxShapeType::Capsule:
    {
        const auto& c = static_cast<const NxCapsuleShapeDesc&>(desc);
        // The height spans the two end centres, so the caps add one whole sphere: radius 1 and
        // height 2 give pi * (2 + 4/3), about 10.47.
        return kBodiesPi * c.radius * c.radius * (c.height + 4.0f / 3.0f * c.radius);
    }
    case NxShapeType::Box:
    {
        const NxVec3& d = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
        // The dimensions are half extents, hence the factor 8: (1, 2, 0.5) is a 2 by 4 by 1 box of
        // volume 8.
        return 8.0f * d.x * d.y * d.z;
    }
    case NxShapeType::Convex:
    {
        // The hull's box: enough to share a given total mass between shapes.
        const NxConvexMesh* mesh = static_cast<const NxConvexShapeDesc&>(desc).meshData;
        if (mesh == nullptr || mesh->getVertexCount() == 0)
            return 0.0f;
        NxVec3 lo = mesh->getVertices()[0];
        NxVec3 hi = lo;
        for (uint32_t i = 1; i < mesh->getVertexCount(); ++i)
        {
            const NxVec3& v = mesh->getVertices()[i];
            lo = NxVec3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
            hi = NxVec3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
        }
        return (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
    }
    default:
        return 0.0f;
    }
}

// Tests all twelve numbers, since a NaN in the rotation alone would already spoil the contacts and
// poses computed from this body.
bool BodiesFinite(const btTransform& t)
{
    const btMatrix3x3& b = t.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(b[r][c]))
                return false;
    return std::isfinite(t.getOrigin().x()) && std::isfinite(t.getOrigin().y()) && std::isfinite(t.getOrigin().z());
}
} // namespace

// Copies the matrix element by element; both sides index it as [row][column], so nothing is
// transposed. BulletToPose must keep the same order to stay its inverse.
btTransform BulletFromPose(const NxMat34& pose)
{
    const NxMat33& m = pose.M;
    return btTransform(btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0],
                                   m.m[2][1], m.m[2][2]),
                       btVector3(pose.t.x, pose.t.y, pose.t.z));
}

NxMat34 BulletToPose(const btTransform& transform)
{
    NxMat34 pose;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            pose.M.m[r][c] = transform.getBasis()[r][c];
    pose.t = BulletToVec(transform.getOrigin());
    return pose;
}

float BulletDampingFactor(float coefficient)
{
    // Bullet multiplies a velocity by (1 - damping)^t, so 1 - e^(-c) yields e^(-c t). For c = 0.5
    // the factor is about 0.393, and after 2 seconds 0.607^2 = 0.368 of the speed is left. The
    // clamp turns a negative coefficient into no damping.
    return std::clamp(1.0f - std::exp(-coefficient), 0.0f, 1.0f);
}

// ---- heightfield ----
CBulletHeightField::CBulletHeightField(const NxHeightFieldDesc& desc) : m_rows(desc.nbRows), m_columns(desc.nbColumns)
{
    // Widened before multiplying, so that a large grid does not wrap in 32 bits.
    const size_t count = static_cast<size_t>(desc.nbRows) * desc.nbColumns;
    auto heights = std::make_shared<std::vector<int16_t>>(count);
    const auto* bytes = static_cast<const uint8_t*>(desc.samples);
    for (size_t i = 0; i < count; ++i)
    {
        NxHeightFieldSample sample;
        // Steps by the caller's stride, which may exceed the sample's size; the copy also makes no
        // demand on alignment.
        std::memcpy(&sample, bytes + i * desc.sampleStride, sizeof(sample));
        (*heights)[i] = sample.height;
    }
    // Both iterators are dereferenced below, so the description must hold at least one sample. The
    // extremes stay unscaled, as the height scale belongs to the shape that uses the field.
    const auto range = std::minmax_element(heights->begin(), heights->end());
    m_minimum = *range.first;
    m_maximum = *range.second;
    m_heights = std::move(heights);
}

// ---- shape ----
CBulletShape::CBulletShape(CBulletActor& actor, const NxShapeDesc& desc, float margin)
    : m_actor(actor), m_type(desc.type), m_group(desc.group), m_flags(desc.shapeFlags),
      m_materialIndex(desc.materialIndex), m_local(BulletFromPose(desc.localPose))
{
    // The volume comes first because the mass below needs it. A positive mass wins over the
    // density; otherwise a box with half extents (1, 1, 1) and density 2 gets 8 * 2 = 16.
    m_volume = BodiesVolume(desc);
    m_givenMass = desc.mass > 0.0f;
    m_descMass = m_givenMass ? desc.mass : desc.density * m_volume;
    switch (desc.type)
    {
    case NxShapeType::Sphere:
        m_shape = std::make_unique<btSphereShape>(static_cast<const NxSphereShapeDesc&>(desc).radius);
        break;
    case NxShapeType::Capsule:
    {
        // Both along the local y axis, the height between the end centres.
        const auto& c = static_cast<const NxCapsuleShapeDesc&>(desc);
        m_shape = std::make_unique<btCapsuleShape>(c.radius, c.height);
        break;
    }
    case NxShapeType::Box:
    {
        const NxVec3& d = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
        auto box = std::make_unique<btBoxShape>(btVector3(d.x, d.y, d.z));
        // A box keeps its margin inside its half extents. Capping it at the thinnest one stops the
        // inner core from turning negative: half extents (1, 0.02, 1) with a margin of 0.05 use
        // 0.02.
        box->setMargin(std::min({margin, d.x, d.y, d.z}));
        m_shape = std::move(box);
        break;
    }
    case NxShapeType::Convex:
    {
        const NxConvexMesh* mesh = static_cast<const NxConvexShapeDesc&>(desc).meshData;
        auto hull = std::make_unique<btConvexHullShape>();
        // The false puts off the bounding box, which is then computed once after the last point
        // instead of once per point.
        for (uint32_t i = 0; i < mesh->getVertexCount(); ++i)
            hull->addPoint(BulletFromVec(mesh->getVertices()[i]), false);
        hull->recalcLocalAabb();
        hull->setMargin(margin);
        m_shape = std::move(hull);
        break;
    }
    case NxShapeType::HeightField:
    {
        const auto& h = static_cast<const NxHeightFieldShapeDesc&>(desc);
        // The cast is unchecked: the field must have been made by this back-end.
        const auto* field = static_cast<const CBulletHeightField*>(h.heightField);
        m_heights = field->GetHeights();
        const float a = static_cast<float>(field->GetMinimum()) * h.heightScale;
        const float b = static_cast<float>(field->GetMaximum()) * h.heightScale;
        // A negative height scale swaps the extremes, and Bullet needs them in order. Samples from
        // -10 to 20 at scale -0.5 give a = 5 and b = -10, so lo = -10 and hi = 5.
        const float lo = std::min(a, b);
        const float hi = std::max(a, b);
        const int columns = static_cast<int>(field->getNbColumns());
        const int rows = static_cast<int>(field->getNbRows());
        // x = column, y = row, z = height, in the samples' row-by-row order.
        auto shape = std::make_unique<btHeightfieldTerrainShape>(columns, rows, m_heights->data(), h.heightScale, lo,
                                                                 hi, 2, false);
        const float columnScale = std::fabs(h.columnScale);
        const float rowScale = std::fabs(h.rowScale);
        // The z scale stays 1 because the height scale was already handed to the constructor;
        // scaling here too would apply it twice.
        shape->setLocalScaling(btVector3(columnScale, rowScale, 1.0f));
        // Bullet centres the field on its box; the SDK's starts at sample (0, 0)
        // with rows along its x, heights along y and columns along z.
        const btVector3 centre(0.5f * static_cast<float>(columns - 1) * columnScale,
                               0.5f * static_cast<float>(rows - 1) * rowScale, 0.5f * (lo + hi));
        // Maps Bullet's (column, row, height) to the SDK's (row, height, column). It is a cyclic
        // swap of axes, so a pure rotation that does not mirror the surface.
        const btTransform axes(btMatrix3x3(0, 1, 0, 0, 0, 1, 1, 0, 0), btVector3(0, 0, 0));
        // Read from the right: shift by the centre, turn the axes, then apply the described pose.
        // With 5 columns at scale 2, 3 rows at scale 1 and heights 0 to 4, the centre (4, 1, 2)
        // lands at (1, 2, 4) in the shape's described frame.
        m_local = m_local * axes * btTransform(btMatrix3x3::getIdentity(), centre);
        m_shape = std::move(shape);
        break;
    }
    default:
        // isValid lets no other kind through; a plane stands in as an empty sphere.
        m_shape = std::make_unique<btSphereShape>(0.0f);
        break;
    }
    // Leads from a Bullet shape back to its wrapper. The actor holds its shapes through
    // unique_ptr, so this address survives the growth of its vector.
    m_shape->setUserPointer(this);
}

NxActor& CBulletShape::getActor() const
{
    return m_actor;
}

// The mask may carry several bits. Besides the stored word, just the raising of the CCD bit
// reaches Bullet, through the actor's sphere sweep.
void CBulletShape::setFlag(uint32_t flag, bool value)
{
    if (value)
        m_flags |= flag;
    else
        m_flags &= ~flag;
    if (value && (flag & NX_SF_DYNAMIC_DYNAMIC_CCD) != 0)
        m_actor.UseSweptSphere(*this);
}

// Moves the point into the shape's frame and tests it there. The tolerance accepts points on the
// surface: a sphere of radius 0.5 holds a point at distance 0.5005. Heightfields have no inside
// and answer false.
bool CBulletShape::Contains(const btTransform& world, const btVector3& point) const
{
    const btVector3 p = world.invXform(point);
    const float tolerance = 1.0e-3f;
    switch (m_type)
    {
    case NxShapeType::Sphere:
        return p.length() <= static_cast<const btSphereShape&>(*m_shape).getRadius() + tolerance;
    case NxShapeType::Capsule:
    {
        const auto& c = static_cast<const btCapsuleShape&>(*m_shape);
        const float half = c.getHalfHeight();
        // The nearest point of the capsule's core segment. With half height 1 and radius 0.5, the
        // point (0.2, 1.5, 0) is measured from (0, 1, 0); the distance of about 0.54 puts it
        // outside.
        const btVector3 onAxis(0.0f, std::clamp(p.y(), -half, half), 0.0f);
        return (p - onAxis).length() <= c.getRadius() + tolerance;
    }
    case NxShapeType::Box:
    {
        const btVector3 h = static_cast<const btBoxShape&>(*m_shape).getHalfExtentsWithMargin();
        return std::fabs(p.x()) <= h.x() + tolerance && std::fabs(p.y()) <= h.y() + tolerance &&
               std::fabs(p.z()) <= h.z() + tolerance;
    }
    case NxShapeType::Convex:
    {
        // A convex shape is tested by its bounding box, so points near the box's corners count as
        // inside even where the hull itself does not reach. The box includes the collision margin,
        // hence no added tolerance.
        btVector3 lo, hi;
        m_shape->getAabb(btTransform::getIdentity(), lo, hi);
        return p.x() >= lo.x() && p.y() >= lo.y() && p.z() >= lo.z() && p.x() <= hi.x() && p.y() <= hi.y() &&
               p.z() <= hi.z();
    }
    default:
        return false;
    }
}

// ---- actor ----
CBulletActor::CBulletActor(CBulletPhysicsScene& scene, const NxActorDesc& desc)
    : m_scene(scene), m_group(desc.group), m_dominanceGroup(desc.dominanceGroup), m_dynamic(desc.body != nullptr)
{
    const float defaultMargin = scene.GetConvexMargin();
    for (const NxShapeDesc* shapeDesc : desc.shapes)
    {
        // A negative skin width means "not set" and takes the scene's margin; zero is a value of
        // its own.
        const float margin = shapeDesc->skinWidth >= 0.0f ? shapeDesc->skinWidth : defaultMargin;
        m_shapes.push_back(std::make_unique<CBulletShape>(*this, *shapeDesc, margin));
        m_shapePointers.push_back(m_shapes.back().get());
        // One trigger shape makes the whole actor a trigger: the contact response is switched off
        // per body, not per shape.
        m_trigger = m_trigger || m_shapes.back()->IsTrigger();
        m_heightField = m_heightField || shapeDesc->type == NxShapeType::HeightField;
    }
    // The SDK has no moving heightfields.
    if (m_heightField)
        m_dynamic = false;
    if (m_shapes.size() > 1)
    {
        // Children go in by their position in m_shapes, and ShapeOfChild and BuildMass rely on the
        // two orders being equal.
        m_compound = std::make_unique<btCompoundShape>(true, static_cast<int>(m_shapes.size()));
        for (const auto& shape : m_shapes)
            m_compound->addChildShape(shape->GetLocalTransform(), shape->GetShape());
    }
    // A lone shape is used directly and its local frame goes into m_offset instead of a compound.
    // The description must have at least one shape.
    btCollisionShape* root = m_compound ? static_cast<btCollisionShape*>(m_compound.get()) : m_shapes[0]->GetShape();
    // Starts with zero mass and no motion state: BuildMass sets the mass later, and poses are read
    // from the body itself.
    m_body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, root));
    m_body->setUserPointer(this);
    // The custom material flag makes Bullet call its global contact-added callback for this body's
    // contacts.
    m_body->setCollisionFlags(m_body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                              (m_trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // BuildMass inverts m_offset to find the current pose, and a default btTransform is not
    // initialised, so the identity must be set before that call.
    m_offset.setIdentity();
    if (m_dynamic)
    {
        const NxBodyDesc& body = *desc.body;
        m_bodyFlags = body.flags;
        m_sleepLinear = body.sleepLinearVelocity >= 0.0f ? body.sleepLinearVelocity : scene.GetDefaultSleepLinear();
        m_sleepAngular =
            body.sleepAngularVelocity >= 0.0f ? body.sleepAngularVelocity : scene.GetDefaultSleepAngular();
        m_ccdThreshold = body.CCDMotionThreshold;
        BuildMass(desc.density, body.mass);
        m_body->setDamping(BulletDampingFactor(body.linearDamping), BulletDampingFactor(body.angularDamping));
        m_body->setSleepingThresholds(m_sleepLinear, m_sleepAngular);
        // This is a Bullet global, not a setting of the body: the latest positive counter holds
        // for all bodies in the process.
        if (body.wakeUpCounter > 0.0f)
            gDeactivationTime = body.wakeUpCounter;
    }
    else
        BuildMass(desc.density, 0.0f);
    // Placed after BuildMass, which has just decided m_offset. Without the offset a body with an
    // off-centre mass would appear shifted to callers.
    m_body->setWorldTransform(BulletFromPose(desc.globalPose) * m_offset);
    m_body->setInterpolationWorldTransform(m_body->getWorldTransform());
    if (m_dynamic)
    {
        // Velocities come before the flags, because ApplyBodyFlags strips the frozen axes and
        // stops a kinematic body.
        m_body->setLinearVelocity(BulletFromVec(desc.body->linearVelocity));
        m_body->setAngularVelocity(BulletFromVec(desc.body->angularVelocity));
        ApplyBodyFlags();
    }
    m_lastFinite = m_body->getWorldTransform();
    // Added last, since Bullet picks the collision filter from the static and kinematic state, and
    // the broadphase box from the transform, at this moment.
    m_scene.GetWorld().addRigidBody(m_body.get());
}

CBulletActor::~CBulletActor()
{
    // The world holds a bare pointer, so the body has to leave it before the members free the body
    // and its shapes.
    m_scene.GetWorld().removeRigidBody(m_body.get());
}

NxScene& CBulletActor::getScene() const
{
    return m_scene;
}

// Recomputes masses, inertia and centre of mass while the actor's pose stays put: the pose is
// recovered with the old offset and written back with the new one. Callable repeatedly; a zero
// density or total means "not given".
void CBulletActor::BuildMass(float density, float totalMass)
{
    const btTransform pose = m_body->getWorldTransform() * m_offset.inverse();
    std::vector<btScalar> masses;
    float sum = 0.0f;
    for (const auto& shape : m_shapes)
    {
        // An actor density replaces the shapes' own where they give no mass.
        float mass = shape->GetDescMass();
        if (density > 0.0f && !shape->HasGivenMass())
            mass = density * shape->GetVolume();
        masses.push_back(std::max(mass, 0.0f));
        sum += masses.back();
    }
    if (m_dynamic)
    {
        // The children's masses scaled to the actor's total.
        const float total = totalMass > 0.0f ? totalMass : (sum > 0.0f ? sum : 1.0f);
        for (btScalar& mass : masses)
            mass = sum > 0.0f ? mass * total / sum : total / static_cast<float>(masses.size());
        m_mass = total;
    }
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (m_compound)
    {
        // An earlier call left the children relative to the old centre of mass. They return to
        // their own frames first, or the shift would be applied twice.
        for (size_t i = 0; i < m_shapes.size(); ++i)
            m_compound->updateChildTransform(static_cast<int>(i), m_shapes[i]->GetLocalTransform(), false);
        m_offset.setIdentity();
        if (m_dynamic)
        {
            btTransform principal;
            m_compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            // Bullet takes a compound's origin as its centre of mass, so the children move the
            // opposite way. With the centre at (0, 1, 0) and no turn, a child at (0, 1.5, 0) goes
            // to (0, 0.5, 0).
            for (size_t i = 0; i < m_shapes.size(); ++i)
                m_compound->updateChildTransform(static_cast<int>(i),
                                                 principal.inverse() * m_shapes[i]->GetLocalTransform(), false);
            m_offset = principal;
        }
        m_compound->recalculateLocalAabb();
    }
    else
    {
        m_offset = m_shapes[0]->GetLocalTransform();
        if (m_dynamic)
            m_shapes[0]->GetShape()->calculateLocalInertia(m_mass, inertia);
    }
    // Zero mass is how Bullet marks a body static.
    m_body->setMassProps(m_dynamic ? m_mass : 0.0f, inertia);
    m_body->updateInertiaTensor();
    m_body->setWorldTransform(pose * m_offset);
    m_body->setInterpolationWorldTransform(m_body->getWorldTransform());
}

bool CBulletActor::updateMassFromShapes(float density, float totalMass)
{
    if (!m_dynamic || !NxIsFiniteValue(density) || !NxIsFiniteValue(totalMass) || density < 0.0f ||
        totalMass < 0.0f)
        return false;
    BuildMass(density, totalMass);
    // BuildMass gives even a kinematic body a real mass; applying the flags again returns it to
    // zero.
    ApplyBodyFlags();
    // The children may have moved against the body, so the broadphase box is refreshed without
    // waiting for a step.
    if (m_body->isInWorld())
        m_scene.GetWorld().updateSingleAabb(m_body.get());
    return true;
}

// Bullet chooses the collision filter when a body is added, so a switch between kinematic and
// dynamic takes effect there through a second add. During construction the body is not in the
// world yet and nothing happens.
void CBulletActor::Readd()
{
    if (!m_body->isInWorld())
        return;
    m_scene.GetWorld().removeRigidBody(m_body.get());
    m_scene.GetWorld().addRigidBody(m_body.get());
}

void CBulletActor::ApplyBodyFlags()
{
    if (!m_dynamic)
        return;
    const bool kinematic = (m_bodyFlags & NX_BF_KINEMATIC) != 0;
    // Bullet's own flag serves as the previous state, so it must be read before the branches below
    // change it.
    const bool wasKinematic = m_body->isKinematicObject();
    if (kinematic)
    {
        m_body->setCollisionFlags(m_body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // m_mass is left alone here, which is what lets the body get its weight back when the flag
        // is cleared.
        m_body->setMassProps(0.0f, btVector3(0, 0, 0));
        m_body->setLinearVelocity(btVector3(0, 0, 0));
        m_body->setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body must not fall asleep. The forced call matters on the way back as well:
        // the plain setter refuses to leave DISABLE_DEACTIVATION.
        m_body->forceActivationState(DISABLE_DEACTIVATION);
    }
    else if (wasKinematic)
    {
        m_body->setCollisionFlags(m_body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        BuildMass(0.0f, m_mass);
        m_body->forceActivationState(ACTIVE_TAG);
        m_body->activate(true);
    }
    // Bits 0x2-0x8 freeze the position on x, y, z; 0x10-0x40 the rotation.
    btVector3 linear(1, 1, 1);
    btVector3 angular(1, 1, 1);
    // For example 0x24 holds 0x4 and 0x20: both match at axis 1, freezing movement along y and
    // rotation about y.
    for (int axis = 0; axis < 3; ++axis)
    {
        if ((m_bodyFlags & (0x2u << axis)) != 0)
            linear[axis] = 0.0f;
        if ((m_bodyFlags & (0x10u << axis)) != 0)
            angular[axis] = 0.0f;
    }
    m_body->setLinearFactor(linear);
    m_body->setAngularFactor(angular);
    // The factors restrain later forces and impulses but not the motion already there, so the
    // frozen components are removed by hand.
    m_body->setLinearVelocity(m_body->getLinearVelocity() * linear);
    m_body->setAngularVelocity(m_body->getAngularVelocity() * angular);
    if (kinematic != wasKinematic)
        Readd();
}

NxMat34 CBulletActor::getGlobalPose() const
{
    // Undoes the offset: callers get the actor's frame, not the centre of mass that Bullet moves.
    return BulletToPose(m_body->getWorldTransform() * m_offset.inverse());
}

void CBulletActor::setGlobalPose(const NxMat34& pose)
{
    if (!NxIsValidPose(pose))
        return;
    m_body->setWorldTransform(BulletFromPose(pose) * m_offset);
    m_body->setInterpolationWorldTransform(m_body->getWorldTransform());
    // Remembered at once, so that a failed step after a teleport returns the body here and not to
    // its former place.
    m_lastFinite = m_body->getWorldTransform();
    if (m_dynamic)
        m_body->activate(true);
}

NxVec3 CBulletActor::getGlobalPosition() const
{
    return getGlobalPose().t;
}

void CBulletActor::setGlobalPosition(const NxVec3& position)
{
    NxMat34 pose = getGlobalPose();
    pose.t = position;
    setGlobalPose(pose);
}

void CBulletActor::setGlobalOrientationQuat(const NxQuat& q)
{
    const btQuaternion rotation(q.x, q.y, q.z, q.w);
    // Written as a negated comparison so that a NaN length is refused along with zero. Other
    // lengths are normalised: (0, 0, 0, 2) gives the identity.
    if (!(rotation.length2() > 0.0f) || !std::isfinite(rotation.length2()))
        return;
    NxMat34 pose = getGlobalPose();
    const btMatrix3x3 basis(rotation.normalized());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            pose.M.m[r][c] = basis[r][c];
    setGlobalPose(pose);
}

void CBulletActor::raiseBodyFlag(uint32_t flags)
{
    if (!m_dynamic)
        return;
    m_bodyFlags |= flags;
    ApplyBodyFlags();
}

void CBulletActor::clearBodyFlag(uint32_t flags)
{
    if (!m_dynamic)
        return;
    m_bodyFlags &= ~flags;
    ApplyBodyFlags();
}

NxVec3 CBulletActor::getLinearVelocity() const
{
    return m_dynamic ? BulletToVec(m_body->getLinearVelocity()) : NxVec3(0, 0, 0);
}

NxVec3 CBulletActor::getAngularVelocity() const
{
    return m_dynamic ? BulletToVec(m_body->getAngularVelocity()) : NxVec3(0, 0, 0);
}

// Impulses change the velocity at once, while forces gather until the step. Bullet's calls expect
// mass included, so modes 2 and 5 multiply by it: a change of 2 on a mass of 4 is an impulse of 8.
// Static and kinematic actors ignore the call.
void CBulletActor::addForce(const NxVec3& force, int32_t mode, bool wakeUp)
{
    if (!m_dynamic || m_body->isKinematicObject() || !NxIsValidVector(force))
        return;
    const btVector3 f = BulletFromVec(force);
    switch (mode)
    {
    case NX_IMPULSE:
        m_body->applyCentralImpulse(f);
        break;
    case 2: // a velocity change
        m_body->applyCentralImpulse(f * m_mass);
        break;
    case 5: // an acceleration
        m_body->applyCentralForce(f * m_mass);
        break;
    default: // a force
        m_body->applyCentralForce(f);
        break;
    }
    if (wakeUp)
        m_body->activate(true);
}

void CBulletActor::setCCDMotionThreshold(float threshold)
{
    if (NxIsFiniteValue(threshold) && threshold >= 0.0f)
        m_ccdThreshold = threshold;
}

void CBulletActor::UseSweptSphere(const CBulletShape& shape)
{
    if (!m_dynamic)
        return;
    // A sphere well inside the shape sweeps it when it moves farther than its radius in a step.
    btVector3 lo, hi;
    shape.GetShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    // Half extents (1, 0.5, 0.25) give 0.8 * 0.25 = 0.2, small enough to stay within the thinnest
    // side.
    const float radius = 0.8f * std::min({half.x(), half.y(), half.z()});
    if (radius <= 0.0f)
        return;
    m_body->setCcdSweptSphereRadius(std::max(m_body->getCcdSweptSphereRadius(), radius));
    const float threshold = m_body->getCcdMotionThreshold();
    // A threshold of zero means "off" to Bullet, so it must not take part in the minimum. Two
    // shapes with radii 0.2 and 0.5 end with a sphere of 0.5 and a threshold of 0.2.
    m_body->setCcdMotionThreshold(threshold > 0.0f ? std::min(threshold, radius) : radius);
}

CBulletShape* CBulletActor::ShapeOfChild(int index) const
{
    // A lone shape may come with a triangle index or -1, neither of which names a child, so the
    // index is ignored; one out of range also falls back to the first shape.
    if (m_shapes.size() == 1 || index < 0 || static_cast<size_t>(index) >= m_shapes.size())
        return m_shapes[0].get();
    return m_shapes[static_cast<size_t>(index)].get();
}

bool CBulletActor::RestoreIfNotFinite()
{
    // Velocities are tested too, since an infinite one would ruin the transform in the next step.
    if (BodiesFinite(m_body->getWorldTransform()) && std::isfinite(m_body->getLinearVelocity().length2()) &&
        std::isfinite(m_body->getAngularVelocity().length2()))
    {
        m_lastFinite = m_body->getWorldTransform();
        return false;
    }
    // The interpolation state is reset together with the real one, and the forces are cleared, or
    // the bad values would return with the next step.
    m_body->setWorldTransform(m_lastFinite);
    m_body->setInterpolationWorldTransform(m_lastFinite);
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    m_body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    m_body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    m_body->clearForces();
    return true;
}
} // namespace platform
