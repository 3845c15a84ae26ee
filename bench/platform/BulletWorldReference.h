#pragma once
// A bare Bullet world for the physics benchmarks to measure the layer against:
// boxes falling onto flat heightfields, stepped as the layer steps its world.
// No Bullet header here: the benchmarks of physics/ include this one.
#include <memory>

class BulletWorldReference
{
public:
    // Four flat 160-unit heightfields at height 0 covering 320 x 320 with a tall
    // trigger box over each (the terrain partitions), and the boxes at the given places.
    BulletWorldReference(const float* positions, int boxCount, float halfExtent, float mass);
    ~BulletWorldReference();
    BulletWorldReference(const BulletWorldReference&) = delete;
    BulletWorldReference& operator=(const BulletWorldReference&) = delete;
    // One variable step of the given seconds.
    void Step(float seconds);
    // The height of the first box, so that the work cannot be left out.
    float FirstHeight() const;

private:
    struct SWorld;
    std::unique_ptr<SWorld> m_world;
};
