// The Bullet back-end's cloth: a soft body made of the cooked (welded) cloth
// mesh, its nodes in the mesh's vertex order, written back into the owner's
// receive buffers after each step.
#include "platform/PhysXBulletInternal.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform
{
namespace
{
constexpr uint32_t kClothBending = 0x40;
// A margin too thin lets nodes through the bodies they lie on.
constexpr float kClothMinMargin = 0.01f;

float ClothUnit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

// Any early return leaves m_body null and the cloth out of the world; IsValid tells the creator,
// and the other methods then do nothing.
CBulletCloth::CBulletCloth(CBulletPhysicsScene& scene, const NxClothDesc& desc)
    : m_scene(scene), m_buffers(desc.meshData)
{
    NxClothMeshDesc mesh;
    if (!desc.clothMesh->saveToDesc(mesh) || mesh.numVertices == 0 || mesh.numTriangles == 0)
        return;
    const btTransform pose = BulletFromPose(desc.globalPose);
    std::vector<btScalar> points;
    points.reserve(static_cast<size_t>(mesh.numVertices) * 3);
    const auto* vertexBytes = static_cast<const uint8_t*>(mesh.points);
    for (uint32_t i = 0; i < mesh.numVertices; ++i)
    {
        NxVec3 v;
        std::memcpy(&v, vertexBytes + static_cast<size_t>(i) * mesh.pointStrideBytes, sizeof(v));
        // A soft body has no pose of its own, its nodes live in world space, so the start pose is
        // baked into the points.
        const btVector3 p = pose * BulletFromVec(v);
        points.insert(points.end(), {p.x(), p.y(), p.z()});
    }
    std::vector<int> triangles;
    triangles.reserve(static_cast<size_t>(mesh.numTriangles) * 3);
    const auto* triangleBytes = static_cast<const uint8_t*>(mesh.triangles);
    float area = 0.0f;
    for (uint32_t t = 0; t < mesh.numTriangles; ++t)
    {
        uint32_t index[3];
        std::memcpy(index, triangleBytes + static_cast<size_t>(t) * mesh.triangleStrideBytes, sizeof(index));
        btVector3 corner[3];
        for (int k = 0; k < 3; ++k)
        {
            // The cooked mesh keeps its indices below its vertex count.
            const uint32_t v = std::min(index[k], mesh.numVertices - 1);
            triangles.push_back(static_cast<int>(v));
            // Kept beside Bullet's list because WriteReceiveBuffers hands the indices back to the
            // owner.
            m_triangles.push_back(v);
            corner[k] = btVector3(points[v * 3], points[v * 3 + 1], points[v * 3 + 2]);
        }
        // Half the cross product is the triangle's area: legs of 2 and 3 at a right angle add 3.
        // The sum turns the density per area into a mass.
        area += 0.5f * (corner[1] - corner[0]).cross(corner[2] - corner[0]).length();
    }
    m_body.reset(btSoftBodyHelpers::CreateFromTriMesh(scene.GetSoftBodyInfo(), points.data(), triangles.data(),
                                                      static_cast<int>(mesh.numTriangles), false));
    // Nodes up to the last vertex a triangle names: a cooked mesh names them all.
    if (m_body == nullptr)
        return;
    m_body->m_materials[0]->m_kLST = ClothUnit(desc.stretchingStiffness);
    if ((desc.flags & kClothBending) != 0)
    {
        // Bending gets its own material, so its stiffness does not change that of the stretching
        // links, which use material 0.
        btSoftBody::Material* bending = m_body->appendMaterial();
        bending->m_kLST = ClothUnit(desc.bendingStiffness);
        m_body->generateBendingConstraints(2, bending);
    }
    // An area of 2 with density 0.5 weighs 1, spread over the nodes by the faces around them. If
    // the product is unusable, as with triangles of no area, the density itself serves as the
    // total.
    const float mass = area * desc.density;
    if (mass > 0.0f && std::isfinite(mass))
        m_body->setTotalMass(mass, true);
    else
        m_body->setTotalMass(desc.density, false);
    m_body->getCollisionShape()->setMargin(std::max(desc.thickness, kClothMinMargin));
    m_body->m_cfg.kDP = ClothUnit(desc.dampingCoefficient);
    m_body->m_cfg.kDF = ClothUnit(desc.friction);
    // Held between 1 and 64: a request for 0 runs once, and one for 200 costs no more than 64.
    m_body->m_cfg.piterations = static_cast<int>(std::clamp<uint32_t>(desc.solverIterations, 1, 64));
    // Soft-rigid contacts push both ways.
    m_body->m_cfg.collisions = btSoftBody::fCollision::SDF_RS;
    // Joins the world once fully set up. The world does not own the body, so the destructor has to
    // take it out again.
    scene.GetWorld().addSoftBody(m_body.get());
}

CBulletCloth::~CBulletCloth()
{
    if (m_body != nullptr)
        m_scene.GetWorld().removeSoftBody(m_body.get());
}

// Pins the nodes that lie inside the shape at this moment; nodes that enter later stay free, and
// if none is inside nothing is attached. The flags are ignored.
void CBulletCloth::attachToShape(const NxShape* shape, uint32_t /*attachmentFlags*/)
{
    if (m_body == nullptr || shape == nullptr)
        return;
    // Unchecked casts: the shape must be a live one from this back-end. The scene test below then
    // rejects actors of another scene.
    const auto* bullet = static_cast<const CBulletShape*>(shape);
    auto& actor = static_cast<CBulletActor&>(bullet->getActor());
    if (!m_scene.HasActor(&actor))
        return;
    // The shape in the world: the actor's pose, then the shape's own frame.
    const btTransform world = BulletFromPose(actor.getGlobalPose()) * bullet->GetLocalTransform();
    for (int i = 0; i < m_body->m_nodes.size(); ++i)
        if (bullet->Contains(world, m_body->m_nodes[i].m_x))
            m_body->appendAnchor(i, actor.GetBody(), true);
}

// Call this before the rigid body is freed, because anchors hold its bare address and the next
// step would follow it.
void CBulletCloth::DropAnchorsOf(const btRigidBody* body)
{
    if (m_body == nullptr)
        return;
    btAlignedObjectArray<btSoftBody::Anchor> kept;
    for (int i = 0; i < m_body->m_anchors.size(); ++i)
        if (m_body->m_anchors[i].m_body != body)
            kept.push_back(m_body->m_anchors[i]);
    m_body->m_anchors = kept;
    // Anchoring also listed the body as one not to collide with. Left there, the stale address
    // could match a new body placed at the same spot in memory.
    m_body->m_collisionDisabledObjects.remove(body);
}

void CBulletCloth::WriteReceiveBuffers()
{
    if (m_body == nullptr)
        return;
    const size_t nodes = static_cast<size_t>(m_body->m_nodes.size());
    // Limited by the owner's capacity: 500 nodes and room for 300 write the first 300.
    const size_t count = std::min<size_t>(nodes, m_buffers.maxVertices);
    auto* positions = static_cast<uint8_t*>(m_buffers.verticesPosBegin);
    auto* normals = static_cast<uint8_t*>(m_buffers.verticesNormalBegin);
    for (size_t i = 0; i < count; ++i)
    {
        const btSoftBody::Node& node = m_body->m_nodes[static_cast<int>(i)];
        const NxVec3 p = BulletToVec(node.m_x);
        const NxVec3 n = BulletToVec(node.m_n);
        if (positions != nullptr)
            std::memcpy(positions + i * static_cast<size_t>(m_buffers.verticesPosByteStride), &p, sizeof(p));
        if (normals != nullptr)
            std::memcpy(normals + i * static_cast<size_t>(m_buffers.verticesNormalByteStride), &n, sizeof(n));
    }
    // The reported count refers to positions, so it is 0 without a position buffer even when
    // normals were written.
    if (m_buffers.numVerticesPtr != nullptr)
        *m_buffers.numVerticesPtr = static_cast<uint32_t>(positions != nullptr ? count : 0);
    auto* indices = static_cast<uint8_t*>(m_buffers.indicesBegin);
    // Indices are written when their count can be reported as well. The step between entries is
    // the owner's byte stride, so they may be interleaved with other data.
    if (indices != nullptr && m_buffers.numIndicesPtr != nullptr)
    {
        const size_t indexCount = std::min<size_t>(m_triangles.size(), m_buffers.maxIndices);
        for (size_t i = 0; i < indexCount; ++i)
            std::memcpy(indices + i * static_cast<size_t>(m_buffers.indicesByteStride), &m_triangles[i], 4);
        *m_buffers.numIndicesPtr = static_cast<uint32_t>(indexCount);
    }
}
} // namespace platform
