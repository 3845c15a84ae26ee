/*
 * Builds a Bullet world of four flat heightfields, four trigger boxes and a set of falling boxes,
 * and steps it directly. The constructor fills everything in a fixed order, which FirstHeight
 * relies on to find the first falling box. Bullet keeps plain pointers to shapes, bodies and
 * height samples, so SWorld owns them all for as long as the world runs. Two of the settings are
 * Bullet globals and reach beyond this one world.
 */
#include "bench/platform/BulletWorldReference.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <vector>

extern btScalar gDeactivationTime;
extern btScalar gContactBreakingThreshold;

struct BulletWorldReference::SWorld
{
    // The order of these members matters: each part is built before the ones that take its
    // address, and destruction runs the other way. Bodies come after shapes, so they are destroyed
    // before the shapes they point to.
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Shared by all four heightfields, which read these samples in place.
    short heights[4] = {0, 0, 0, 0};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    ~SWorld()
    {
        // The bodies are destroyed before the world, so they must leave it first; otherwise the
        // world's own destructor would touch freed bodies.
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
};

BulletWorldReference::BulletWorldReference(const float* positions, int boxCount, float halfExtent, float mass)
    : m_world(std::make_unique<SWorld>())
{
    SWorld& w = *m_world;
    // The settings the layer gives its world, so that both sleep and touch alike.
    gDeactivationTime = 0.4f;
    gContactBreakingThreshold = 0.2f;
    w.world.setGravity(btVector3(0, 0, -98.1f));
    for (int i = 0; i < 4; ++i)
    {
        // Two samples per side make a single square cell, with z (axis 2) as up. The scaling below
        // stretches it to 160 x 160.
        auto field = std::make_unique<btHeightfieldTerrainShape>(2, 2, w.heights, 1.0f, 0.0f, 0.0f, 2, false);
        field->setLocalScaling(btVector3(160, 160, 1));
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, field.get()));
        // Bullet centres a heightfield on its body, so the centres lie at 80 and 240: i = 3 gives
        // (240, 240).
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                            btVector3(80.0f + 160.0f * static_cast<float>(i % 2),
                                                      80.0f + 160.0f * static_cast<float>(i / 2), 0)));
        w.world.addRigidBody(body.get());
        w.shapes.push_back(std::move(field));
        w.bodies.push_back(std::move(body));
    }
    // The partitions' tall trigger boxes are bodies of the scene as well.
    for (int i = 0; i < 4; ++i)
    {
        auto trigger = std::make_unique<btBoxShape>(btVector3(80, 80, 10000));
        auto body =
            std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, trigger.get()));
        // The triggers still produce overlapping pairs to work on, but the boxes pass through them
        // without being pushed.
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                            btVector3(80.0f + 160.0f * static_cast<float>(i % 2),
                                                      80.0f + 160.0f * static_cast<float>(i / 2), 0)));
        w.world.addRigidBody(body.get());
        w.shapes.push_back(std::move(trigger));
        w.bodies.push_back(std::move(body));
    }
    auto box = std::make_unique<btBoxShape>(btVector3(halfExtent, halfExtent, halfExtent));
    btVector3 inertia;
    // All boxes share one shape and one mass, so the inertia is worked out once.
    box->calculateLocalInertia(mass, inertia);
    for (int i = 0; i < boxCount; ++i)
    {
        auto body =
            std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, box.get(), inertia));
        body->setSleepingThresholds(1.0f, 1.0f);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                            btVector3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2])));
        w.world.addRigidBody(body.get());
        w.bodies.push_back(std::move(body));
    }
    // Moved only after the loop, because box.get() would be null once the pointer has been handed
    // over.
    w.shapes.push_back(std::move(box));
}

// Defined here because SWorld is complete only in this file, and unique_ptr needs the whole type
// to delete it.
BulletWorldReference::~BulletWorldReference() = default;

void BulletWorldReference::Step(float seconds)
{
    // With zero substeps allowed, Bullet advances by exactly the given time in one step instead of
    // dividing it into fixed ones.
    m_world->world.stepSimulation(seconds, 0);
}

float BulletWorldReference::FirstHeight() const
{
    // Four heightfields and four triggers fill indices 0 to 7, so the first box is body 8. A world
    // without boxes answers 0.
    return m_world->bodies.size() > 8 ? m_world->bodies[8]->getWorldTransform().getOrigin().z() : 0.0f;
}
