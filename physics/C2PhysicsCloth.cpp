#include "physics/C2PhysicsCloth.h"

#include "physics/PhysicsArchive.h"
#include "physics/PhysicsIdCounter.h"
#include "physics/PhysicsMath.h"
#include "platform/PhysXCooking.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
CPhysicsIdCounter g_clothIds;

// What loading always cooks with, whatever the record says.
constexpr uint32_t kLoadMeshFlags = NX_CLOTH_MESH_WELD_VERTICES;
constexpr float kLoadWeldingDistance = 0.2f;
constexpr uint32_t kMinStride = 12;
constexpr uint32_t kVertexBytes = 12;
constexpr uint32_t kIndexBytes = 4;

// The stored welding distance is the float cut to an integer.
int32_t TruncatedDistance(float distance)
{
    if (!std::isfinite(distance) || std::fabs(distance) >= 2147483648.0f)
        return 0;
    return static_cast<int32_t>(distance);
}

NxClothMesh* CookAsLoaded(NxClothMeshDesc desc)
{
    desc.flags = kLoadMeshFlags;
    desc.weldingDistance = kLoadWeldingDistance;
    desc.vertexMassStrideBytes = 4;
    desc.vertexFlagStrideBytes = 4;
    desc.vertexMasses = nullptr;
    desc.vertexFlags = nullptr;
    return NxCookClothMesh(desc);
}
} // namespace

C2PhysicsCloth::C2PhysicsCloth() : m_nId(g_clothIds.Next())
{
}

C2PhysicsCloth::C2PhysicsCloth(SNoId) : m_nId(-1)
{
}

C2PhysicsCloth::C2PhysicsCloth(const C2PhysicsCloth& other) : C2PhysicsCloth(SNoId{})
{
    CopyFrom(other);
}

C2PhysicsCloth& C2PhysicsCloth::operator=(const C2PhysicsCloth& other)
{
    CopyFrom(other);
    return *this;
}

C2PhysicsCloth::~C2PhysicsCloth()
{
    ReleaseMeshAndBuffers();
}

void C2PhysicsCloth::ReleaseMeshAndBuffers()
{
    NxReleaseClothMesh(m_pCookedMesh);
    m_pCookedMesh = nullptr;
    ReleaseReceiveBuffers(m_pReceiveBuffers);
    m_pReceiveBuffers = nullptr;
}

NxMeshData* C2PhysicsCloth::CreateReceiveBuffers(uint32_t vertexCount, uint32_t triangleCount)
{
    auto* buffers = new NxMeshData();
    const size_t indexCount = static_cast<size_t>(triangleCount) * 3;
    buffers->verticesPosBegin = new uint8_t[static_cast<size_t>(vertexCount) * kVertexBytes]();
    buffers->verticesNormalBegin = new uint8_t[static_cast<size_t>(vertexCount) * kVertexBytes]();
    buffers->verticesPosByteStride = kVertexBytes;
    buffers->verticesNormalByteStride = kVertexBytes;
    buffers->maxVertices = vertexCount;
    buffers->numVerticesPtr = new uint32_t(0);
    if (indexCount != 0)
        buffers->indicesBegin = new uint8_t[indexCount * kIndexBytes]();
    buffers->indicesByteStride = kIndexBytes;
    buffers->maxIndices = static_cast<uint32_t>(indexCount);
    buffers->numIndicesPtr = new uint32_t(0);
    buffers->parentIndicesBegin = new uint8_t[static_cast<size_t>(vertexCount) * kIndexBytes]();
    buffers->parentIndicesByteStride = kIndexBytes;
    buffers->maxParentIndices = vertexCount;
    buffers->numParentIndicesPtr = new uint32_t(0);
    return buffers;
}

void C2PhysicsCloth::ReleaseReceiveBuffers(NxMeshData* buffers)
{
    if (buffers == nullptr)
        return;
    delete[] static_cast<uint8_t*>(buffers->verticesPosBegin);
    delete[] static_cast<uint8_t*>(buffers->verticesNormalBegin);
    delete buffers->numVerticesPtr;
    delete[] static_cast<uint8_t*>(buffers->indicesBegin);
    delete buffers->numIndicesPtr;
    delete[] static_cast<uint8_t*>(buffers->parentIndicesBegin);
    delete buffers->numParentIndicesPtr;
    delete buffers;
}

void C2PhysicsCloth::CopyFrom(const C2PhysicsCloth& other)
{
    if (&other == this)
        return;
    ReleaseMeshAndBuffers();
    m_nId = other.m_nId;
    m_sName = other.m_sName;
    m_link = other.m_link;
    m_nAttachedShapeId = other.m_nAttachedShapeId;
    if (other.m_pCookedMesh != nullptr)
    {
        NxClothMeshDesc desc;
        other.m_pCookedMesh->saveToDesc(desc);
        m_pCookedMesh = NxCookClothMesh(desc);
    }
    if (const NxMeshData* source = other.m_pReceiveBuffers)
    {
        m_pReceiveBuffers = CreateReceiveBuffers(source->maxVertices, source->maxIndices / 3);
        const size_t vertexBytes = static_cast<size_t>(source->maxVertices) * kVertexBytes;
        if (vertexBytes != 0)
        {
            std::memcpy(m_pReceiveBuffers->verticesPosBegin, source->verticesPosBegin, vertexBytes);
            std::memcpy(m_pReceiveBuffers->verticesNormalBegin, source->verticesNormalBegin, vertexBytes);
        }
        *m_pReceiveBuffers->numVerticesPtr = *source->numVerticesPtr;
        const size_t indexBytes = static_cast<size_t>(m_pReceiveBuffers->maxIndices) * kIndexBytes;
        if (indexBytes != 0)
            std::memcpy(m_pReceiveBuffers->indicesBegin, source->indicesBegin, indexBytes);
        *m_pReceiveBuffers->numIndicesPtr = *source->numIndicesPtr;
    }
    m_globalPose = other.m_globalPose;
    m_fThickness = other.m_fThickness;
    m_fDensity = other.m_fDensity;
    m_fBendingStiffness = other.m_fBendingStiffness;
    m_fStretchingStiffness = other.m_fStretchingStiffness;
    m_fDampingCoefficient = other.m_fDampingCoefficient;
    m_fFriction = other.m_fFriction;
    m_fPressure = other.m_fPressure;
    m_fTearFactor = other.m_fTearFactor;
    std::memcpy(m_switches, other.m_switches, sizeof m_switches);
}

bool C2PhysicsCloth::Serialize(C2Archive& archive)
{
    if (!archive.IsStoring())
        ReleaseMeshAndBuffers();
    SerializeValues(archive, m_nId, m_sName, m_nAttachedShapeId);
    if (archive.IsStoring())
        archive.Write(&m_globalPose, sizeof m_globalPose);
    else
        archive.Read(&m_globalPose, sizeof m_globalPose);
    SerializeValues(archive, m_fThickness, m_fDensity, m_fBendingStiffness, m_fStretchingStiffness,
                    m_fDampingCoefficient, m_fFriction, m_fPressure, m_fTearFactor);
    for (bool& value : m_switches)
        SerializeValues(archive, value);
    if (!archive.IsStoring())
        return LoadMesh(archive);
    StoreMesh(archive);
    m_link.Serialize(archive);
    return true;
}

void C2PhysicsCloth::StoreMesh(C2Archive& archive) const
{
    // A cloth whose cooking failed is stored with an empty mesh.
    NxClothMeshDesc desc;
    desc.pointStrideBytes = kMinStride;
    desc.triangleStrideBytes = kMinStride;
    if (m_pCookedMesh != nullptr)
        m_pCookedMesh->saveToDesc(desc);
    archive.WriteInt32(desc.flags);
    archive.WriteInt32(TruncatedDistance(desc.weldingDistance));
    archive.WriteInt32(desc.numVertices);
    archive.WriteInt32(desc.numTriangles);
    archive.WriteInt32(desc.pointStrideBytes);
    archive.WriteInt32(desc.triangleStrideBytes);
    if (desc.numVertices != 0)
        archive.Write(desc.points, desc.numVertices * desc.pointStrideBytes);
    if (desc.numTriangles != 0)
        archive.Write(desc.triangles, desc.numTriangles * desc.triangleStrideBytes);
}

bool C2PhysicsCloth::LoadMesh(C2Archive& archive)
{
    uint32_t flags = 0;
    int32_t weld = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    int32_t pointStride = 0;
    int32_t triangleStride = 0;
    archive.ReadInt32(flags);
    archive.ReadInt32(weld);
    archive.ReadInt32(vertexCount);
    archive.ReadInt32(triangleCount);
    archive.ReadInt32(pointStride);
    archive.ReadInt32(triangleStride);
    if (archive.HasOverrun())
        return false;
    // Without sound counts and strides the record's length is unknown.
    if (vertexCount < 0 || triangleCount < 0 || pointStride < 0 || triangleStride < 0 ||
        !archive.CanRead(vertexCount, static_cast<uint64_t>(pointStride)))
    {
        archive.SetOverrun();
        return false;
    }
    std::vector<uint8_t> points(static_cast<size_t>(vertexCount) * static_cast<size_t>(pointStride));
    archive.Read(points.data(), static_cast<uint32_t>(points.size()));
    if (!archive.CanRead(triangleCount, static_cast<uint64_t>(triangleStride)))
    {
        archive.SetOverrun();
        return false;
    }
    std::vector<uint8_t> triangles(static_cast<size_t>(triangleCount) * static_cast<size_t>(triangleStride));
    archive.Read(triangles.data(), static_cast<uint32_t>(triangles.size()));
    m_link = S2PhysicsActorLink();
    m_link.Serialize(archive);
    if (archive.HasOverrun())
        return false;

    // Cooking would read past the points or triangles of a short stride or a
    // vertex the mesh lacks.
    if ((vertexCount > 0 && pointStride < static_cast<int32_t>(kMinStride)) ||
        (triangleCount > 0 && triangleStride < static_cast<int32_t>(kMinStride)))
        return false;
    for (int32_t t = 0; t < triangleCount; ++t)
    {
        uint32_t corners[3];
        std::memcpy(corners, triangles.data() + static_cast<size_t>(t) * static_cast<size_t>(triangleStride),
                    sizeof corners);
        for (uint32_t corner : corners)
            if (corner >= static_cast<uint32_t>(vertexCount))
                return false;
    }

    NxClothMeshDesc desc;
    desc.numVertices = static_cast<uint32_t>(vertexCount);
    desc.numTriangles = static_cast<uint32_t>(triangleCount);
    desc.pointStrideBytes = static_cast<uint32_t>(pointStride);
    desc.triangleStrideBytes = static_cast<uint32_t>(triangleStride);
    desc.points = points.data();
    desc.triangles = triangles.data();
    m_pCookedMesh = CookAsLoaded(desc);
    m_pReceiveBuffers = CreateReceiveBuffers(static_cast<uint32_t>(vertexCount), 0);
    return true;
}

bool C2PhysicsCloth::SetId(int32_t id)
{
    if (!g_clothIds.Raise(id))
        return false;
    m_nId = id;
    return true;
}

int32_t C2PhysicsCloth::AssignNewId()
{
    m_nId = g_clothIds.Next();
    return m_nId;
}

void C2PhysicsCloth::SetIdCounter(int32_t value)
{
    g_clothIds.Set(value);
}

int32_t C2PhysicsCloth::GetIdCounter()
{
    return g_clothIds.Get();
}

void C2PhysicsCloth::SetGlobalPose(const NxMat34& pose)
{
    if (IsFinitePose(pose))
        m_globalPose = pose;
}

void C2PhysicsCloth::SetGlobalOrientation(const NxMat33& rotation)
{
    if (IsFiniteMatrix33(rotation))
        m_globalPose.M = rotation;
}

void C2PhysicsCloth::TransformPose(const NxMat34& m)
{
    CombinePoses(m_globalPose, m, m_globalPose);
}

void C2PhysicsCloth::SetSwitch(int32_t index, bool value)
{
    if (index >= 0 && index < kSwitchCount)
        m_switches[index] = value;
}

bool C2PhysicsCloth::GetSwitch(int32_t index) const
{
    return index >= 0 && index < kSwitchCount && m_switches[index];
}
