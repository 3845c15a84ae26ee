#pragma once
// The records and interfaces of the physics SDK layer that the physics objects
// use without a scene: the SDK's 3x4 pose, its actor interface, its debug lines
// and the receive buffers a simulated cloth writes into. The scene itself and
// the actors behind the interface come with the simulation back-end.
#include "platform/D3DXMath.h"

#include <cstddef>
#include <cstdint>

// The SDK's vector and quaternion are the same floats as the engine's.
using NxVec3 = D3DXVECTOR3;
using NxQuat = D3DXQUATERNION; // (x, y, z, w)

// A 3x3 rotation stored row by row, used with column vectors: p' = M p.
struct NxMat33
{
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    bool operator==(const NxMat33& o) const
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (m[r][c] != o.m[r][c])
                    return false;
        return true;
    }
    bool operator!=(const NxMat33& o) const { return !(*this == o); }
};

// The SDK's pose: rotation, then translation; p' = M p + t. 48 bytes as stored.
struct NxMat34
{
    NxMat33 M;
    NxVec3 t;

    bool operator==(const NxMat34& o) const { return M == o.M && t == o.t; }
    bool operator!=(const NxMat34& o) const { return !(*this == o); }
};

static_assert(sizeof(NxMat33) == 36);
static_assert(sizeof(NxMat34) == 48);
static_assert(offsetof(NxMat34, t) == 36);

class NxShape;
class NxScene;

// A rigid body of the scene. Body members of a static actor (no body) read
// zero and ignore writes.
class NxActor
{
public:
    virtual ~NxActor() = default;
    virtual NxScene& getScene() const = 0;
    virtual NxMat34 getGlobalPose() const = 0;
    virtual void setGlobalPose(const NxMat34& pose) = 0;
    virtual NxVec3 getGlobalPosition() const = 0;
    virtual void setGlobalPosition(const NxVec3& position) = 0;
    virtual void setGlobalOrientationQuat(const NxQuat& orientation) = 0;
    virtual void setGroup(uint16_t group) = 0;
    virtual uint16_t getGroup() const = 0;
    virtual bool isDynamic() const = 0;
    virtual float getMass() const = 0;
    virtual bool updateMassFromShapes(float density, float totalMass) = 0;
    virtual void raiseBodyFlag(uint32_t flags) = 0;
    virtual void clearBodyFlag(uint32_t flags) = 0;
    // True when any of the flags is raised.
    virtual bool readBodyFlag(uint32_t flags) const = 0;
    virtual NxVec3 getLinearVelocity() const = 0;
    virtual NxVec3 getAngularVelocity() const = 0;
    virtual float getSleepLinearVelocity() const = 0;
    virtual float getSleepAngularVelocity() const = 0;
    // Mode 1 is an impulse; wakeUp wakes a sleeping body.
    virtual void addForce(const NxVec3& force, int32_t mode, bool wakeUp) = 0;
    virtual void setCCDMotionThreshold(float threshold) = 0;
    virtual uint32_t getNbShapes() const = 0;
    virtual NxShape* const* getShapes() const = 0;

    // The owner's mark; the SDK never reads it.
    void* userData = nullptr;
};

// One line of the scene's debug drawing: 28 bytes.
struct NxDebugLine
{
    NxVec3 p0;
    NxVec3 p1;
    uint32_t color = 0;
};
static_assert(sizeof(NxDebugLine) == 28);

// The scene's debug drawing; only its lines are used.
class NxDebugRenderable
{
public:
    NxDebugRenderable(const NxDebugLine* lines, uint32_t count) : m_lines(lines), m_count(count) {}
    uint32_t getNbLines() const { return m_count; }
    const NxDebugLine* getLines() const { return m_lines; }

private:
    const NxDebugLine* m_lines;
    uint32_t m_count;
};

// The buffers a simulated mesh writes its vertices into: positions, normals and
// indices with their strides, maxima and counters. The owner allocates and frees them.
struct NxMeshData
{
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    int32_t verticesPosByteStride = 0;
    int32_t verticesNormalByteStride = 0;
    uint32_t maxVertices = 0;
    uint32_t* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    int32_t indicesByteStride = 0;
    uint32_t maxIndices = 0;
    uint32_t* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    int32_t parentIndicesByteStride = 0;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndicesPtr = nullptr;
    uint32_t* dirtyBufferFlagsPtr = nullptr;
    uint32_t flags = 0;
    const char* name = nullptr;
};
