#include "physics/C2PhysicsActor.h"

#include "foundation/C2Archive.h"
#include "physics/C2PhysicsShape.h"
#include "physics/PhysicsArchive.h"
#include "physics/PhysicsIdCounter.h"
#include "physics/PhysicsMath.h"
#include "physics/PhysicsVersions.h"

#include <cmath>

namespace
{
CPhysicsIdCounter g_actorIds;

// The fewest bytes a shape record can take: kind, id, an empty narrow name,
// pose, material id and the smallest kind data.
constexpr uint64_t kMinShapeRecord = 4 + 4 + 5 + 48 + 4 + 4;
constexpr int32_t kLegacyFrameMarker = 1;
constexpr int32_t kLegacyBoneMarker = -1;
constexpr uint64_t kLegacyFrameEntry = 16;
} // namespace

C2PhysicsActor::C2PhysicsActor() : m_nId(g_actorIds.Next())
{
}

C2PhysicsActor::C2PhysicsActor(SNoId) : m_nId(-1)
{
}

C2PhysicsActor::C2PhysicsActor(const C2PhysicsActor& other) : C2PhysicsActor(SNoId{})
{
    CopyFrom(other);
}

C2PhysicsActor& C2PhysicsActor::operator=(const C2PhysicsActor& other)
{
    CopyFrom(other);
    return *this;
}

C2PhysicsActor::~C2PhysicsActor()
{
    ClearShapes();
}

void C2PhysicsActor::CopyFrom(const C2PhysicsActor& other)
{
    if (&other == this)
        return;
    m_nId = other.m_nId;
    m_name = other.m_name;
    m_pose = other.m_pose;
    m_inversePose = other.m_inversePose;
    m_initialPose = other.m_initialPose;
    m_fMass = other.m_fMass;
    m_bStatic = other.m_bStatic;
    m_bLinksToRenderer = other.m_bLinksToRenderer;
    m_bPoseChanged = other.m_bPoseChanged;
    m_nGroup = other.m_nGroup;
    m_nDominanceGroup = other.m_nDominanceGroup;
    m_fSleepDamping = other.m_fSleepDamping;
    m_fLinearDamping = other.m_fLinearDamping;
    m_fAngularDamping = other.m_fAngularDamping;
    m_fSleepLinearVelocity = other.m_fSleepLinearVelocity;
    m_fSleepAngularVelocity = other.m_fSleepAngularVelocity;
    ClearShapes();
    for (const C2PhysicsShape* shape : other.m_shapes)
        if (C2PhysicsShape* copy = C2PhysicsShape::CopyOf(*shape))
            m_shapes.Add(copy);
    m_links = other.m_links;
}

bool C2PhysicsActor::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_nId);
        m_name.Serialize(archive);
        archive.Write(&m_pose, sizeof m_pose);
        if (version >= kVersionInversePoses)
        {
            archive.Write(&m_inversePose, sizeof m_inversePose);
            archive.Write(&m_initialPose, sizeof m_initialPose);
        }
        archive.WriteFloat(m_fMass);
        archive.WriteInt32(m_nGroup);
        archive.WriteBool(m_bStatic);
        if (version >= kVersionActorBody)
        {
            archive.WriteInt32(m_nDominanceGroup);
            archive.WriteInt32(m_nDominanceGroup);
            archive.WriteFloat(m_fSleepDamping);
            archive.WriteFloat(m_fLinearDamping);
            archive.WriteFloat(m_fAngularDamping);
            archive.WriteFloat(m_fSleepLinearVelocity);
            archive.WriteFloat(m_fSleepAngularVelocity);
        }
        archive.WriteInt32(m_shapes.GetCount());
        for (C2PhysicsShape* shape : m_shapes)
            shape->Serialize(archive);
        // Links are stored in their current form only: an older archive gets
        // none, and the store reports the loss.
        const bool linksFit = version >= kVersionActorLinks;
        archive.WriteInt32(linksFit ? m_links.GetCount() : 0);
        if (linksFit)
            for (S2PhysicsActorLink& link : m_links)
                link.Serialize(archive);
        if (version >= kVersionLinksToRenderer)
            archive.WriteBool(m_bLinksToRenderer);
        return linksFit || m_links.IsEmpty();
    }

    ClearShapes();
    m_links.Clear();
    archive.ReadInt32(m_nId);
    m_name.Serialize(archive);
    archive.Read(&m_pose, sizeof m_pose);
    if (version >= kVersionInversePoses)
    {
        archive.Read(&m_inversePose, sizeof m_inversePose);
        archive.Read(&m_initialPose, sizeof m_initialPose);
    }
    m_bPoseChanged = true;
    archive.ReadFloat(m_fMass);
    archive.ReadInt32(m_nGroup);
    archive.ReadBool(m_bStatic);
    if (version >= kVersionActorBody)
    {
        archive.ReadInt32(m_nDominanceGroup);
        archive.ReadInt32(m_nDominanceGroup);
        archive.ReadFloat(m_fSleepDamping);
        archive.ReadFloat(m_fLinearDamping);
        archive.ReadFloat(m_fAngularDamping);
        archive.ReadFloat(m_fSleepLinearVelocity);
        archive.ReadFloat(m_fSleepAngularVelocity);
    }

    bool ok = true;
    int32_t shapeCount = 0;
    archive.ReadInt32(shapeCount);
    if (shapeCount > 0 && !archive.CanRead(shapeCount, kMinShapeRecord))
    {
        archive.SetOverrun();
        return false;
    }
    ReservePhysicsArray(m_shapes, shapeCount);
    for (int32_t i = 0; i < shapeCount; ++i)
    {
        int32_t kind = -1;
        archive.ReadInt32(kind);
        C2PhysicsShape* shape = C2PhysicsShape::Create(kind);
        if (shape == nullptr)
        {
            // Nothing says how long the unknown record is: the rest cannot be read.
            archive.SetOverrun();
            return false;
        }
        ok = shape->Serialize(archive) && ok;
        if (archive.HasOverrun())
        {
            delete shape;
            return false;
        }
        shape->SetKind(kind);
        shape->SetActorId(m_nId);
        m_shapes.Add(shape);
    }

    int32_t linkCount = 0;
    archive.ReadInt32(linkCount);
    if (version >= kVersionActorLinks)
    {
        if (linkCount > 0 && !archive.CanRead(linkCount, S2PhysicsActorLink::kStoredSize))
        {
            archive.SetOverrun();
            return false;
        }
        ReservePhysicsArray(m_links, linkCount);
        // Each link is read in place over a copy of a stored new link: a link
        // is 240 bytes, and building one field by field and copying it in took
        // longer than reading it.
        static const S2PhysicsActorLink unread;
        for (int32_t i = 0; i < linkCount; ++i)
        {
            const int32_t index = m_links.Add(unread);
            m_links[index].Serialize(archive);
        }
    }
    else if (linkCount > 0 && !SerializeLegacyLinks(archive, linkCount))
    {
        return false;
    }
    if (version >= kVersionLinksToRenderer)
        archive.ReadBool(m_bLinksToRenderer);
    return ok && !archive.HasOverrun();
}

bool C2PhysicsActor::SerializeLegacyLinks(C2Archive& archive, int32_t count)
{
    int32_t marker = 0;
    archive.ReadInt32(marker);
    const bool boneOffsets = archive.GetVersion() >= kVersionLegacyBoneOffsets;
    uint64_t entryBytes = 0;
    if (marker == kLegacyFrameMarker)
        entryBytes = kLegacyFrameEntry;
    else if (marker == kLegacyBoneMarker)
        entryBytes = boneOffsets ? 4 + 64 : 4;
    if (entryBytes == 0 || !archive.CanRead(count, entryBytes))
    {
        // An unknown marker leaves the rest of the record unreadable.
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        S2PhysicsActorLink link;
        if (marker == kLegacyFrameMarker)
        {
            int32_t skipped[3];
            archive.Read(skipped, sizeof skipped);
            archive.ReadInt32(link.nFrameIndex);
            link.nKind = S2PhysicsActorLink::kFrame;
        }
        else
        {
            archive.ReadInt32(link.nBoneIndex);
            if (boneOffsets)
                archive.ReadMatrix(link.mOffset);
            link.nKind = S2PhysicsActorLink::kBone;
        }
        m_links.Add(link);
    }
    return !archive.HasOverrun();
}

int32_t C2PhysicsActor::Renumber()
{
    m_nId = g_actorIds.Next();
    return m_nId;
}

bool C2PhysicsActor::SetId(int32_t id)
{
    if (!g_actorIds.Raise(id))
        return false;
    m_nId = id;
    return true;
}

void C2PhysicsActor::SetIdCounter(int32_t value)
{
    g_actorIds.Set(value);
}

int32_t C2PhysicsActor::GetIdCounter()
{
    return g_actorIds.Get();
}

void C2PhysicsActor::SetPose(const NxMat34& pose)
{
    if (!IsFinitePose(pose))
        return;
    m_pose = pose;
    m_bPoseChanged = true;
}

void C2PhysicsActor::SetOrientation(const NxMat33& rotation)
{
    if (!IsFiniteMatrix33(rotation))
        return;
    m_pose.M = rotation;
    m_bPoseChanged = true;
}

void C2PhysicsActor::SetPosition(const NxVec3& position)
{
    m_pose.t = position;
    m_bPoseChanged = true;
}

void C2PhysicsActor::SetInitialPose(const NxMat34& pose)
{
    if (IsFinitePose(pose))
        m_initialPose = pose;
}

void C2PhysicsActor::Transform(const NxMat34& p)
{
    CombinePoses(m_pose, p, m_pose);
    m_bPoseChanged = true;
}

const NxMat34& C2PhysicsActor::GetInversePose() const
{
    if (m_bPoseChanged)
    {
        InvertPose(m_pose, m_inversePose);
        m_bPoseChanged = false;
    }
    return m_inversePose;
}

void C2PhysicsActor::AddShape(C2PhysicsShape* shape)
{
    if (shape == nullptr)
        return;
    shape->SetActorId(m_nId);
    if (!m_shapes.Contains(shape))
        m_shapes.Add(shape);
}

bool C2PhysicsActor::RemoveShape(int32_t id)
{
    const int32_t index = FindShapeIndex(id);
    if (index < 0)
        return false;
    m_shapes.DeleteAt(index);
    return true;
}

void C2PhysicsActor::ClearShapes()
{
    m_shapes.DeleteAll();
}

C2PhysicsShape* C2PhysicsActor::FindShape(int32_t id) const
{
    const int32_t index = FindShapeIndex(id);
    return index < 0 ? nullptr : m_shapes[index];
}

int32_t C2PhysicsActor::FindShapeIndex(int32_t id) const
{
    for (int32_t i = 0; i < m_shapes.GetCount(); ++i)
        if (m_shapes[i]->GetId() == id)
            return i;
    return -1;
}

C2PhysicsShape* C2PhysicsActor::FindShapeByName(const C2String& name) const
{
    for (C2PhysicsShape* shape : m_shapes)
        if (shape->GetName() == name)
            return shape;
    return nullptr;
}

bool C2PhysicsActor::HasNoShapeNamed(const C2String& name) const
{
    return FindShapeByName(name) == nullptr;
}

bool C2PhysicsActor::UsesMaterial(int32_t materialId) const
{
    for (const C2PhysicsShape* shape : m_shapes)
        if (shape->GetMaterialId() == materialId)
            return true;
    return false;
}

NxVec3 C2PhysicsActor::GetShapeCentre() const
{
    NxVec3 sum(0.0f, 0.0f, 0.0f);
    if (m_shapes.IsEmpty())
        return sum;
    for (const C2PhysicsShape* shape : m_shapes)
        sum += shape->GetLocalPosition();
    return sum / static_cast<float>(m_shapes.GetCount());
}

void C2PhysicsActor::ScaleShapes(const NxVec3& factor, bool keepPosition)
{
    if (!(factor.x > 0.0f && factor.y > 0.0f && factor.z > 0.0f))
        return;
    for (C2PhysicsShape* shape : m_shapes)
        if (shape->GetKind() >= C2PhysicsShape::kSphere && shape->GetKind() <= C2PhysicsShape::kConvex)
            shape->Scale(factor, keepPosition);
}

void C2PhysicsActor::TranslateShapes(const NxVec3& offset)
{
    if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)
        return;
    for (C2PhysicsShape* shape : m_shapes)
        shape->Translate(offset);
}

void C2PhysicsActor::RotateShapes(const NxQuat& rotation, const NxVec3& centre)
{
    if (QuaternionAngle(rotation) == 0.0f)
        return;
    for (C2PhysicsShape* shape : m_shapes)
        shape->RotateAround(rotation, centre);
}

void C2PhysicsActor::TransformShapes(const NxMat34& pose)
{
    for (C2PhysicsShape* shape : m_shapes)
        shape->TransformLocalPose(pose);
}

bool C2PhysicsActor::RayTest(const NxVec3& origin, const NxVec3& direction, float maxDistance,
                             int32_t* outShapeId) const
{
    NxVec3 d = direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length != 0.0f)
        d /= length;
    if (m_shapes.IsEmpty())
        return false;
    const C2PhysicsShape* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const C2PhysicsShape* shape : m_shapes)
    {
        if (!shape->IntersectRay(origin, d, maxDistance, this))
            continue;
        if (outShapeId == nullptr)
            return true;
        const NxVec3 offset = TransformPoint(m_pose, shape->GetLocalPosition()) - origin;
        const float distance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
        if (nearest == nullptr || distance < nearestDistance)
        {
            nearest = shape;
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr)
        return false;
    *outShapeId = nearest->GetId();
    return true;
}

int32_t C2PhysicsActor::FindLink(const S2PhysicsActorLink& link, int32_t start) const
{
    for (int32_t i = start < 0 ? 0 : start; i < m_links.GetCount(); ++i)
    {
        const S2PhysicsActorLink& l = m_links[i];
        if (l.nModelId == link.nModelId && l.nEntityId == link.nEntityId && l.nExtraId == link.nExtraId &&
            l.nFrameIndex == link.nFrameIndex && l.nBoneIndex == link.nBoneIndex)
            return i;
    }
    return -1;
}

void C2PhysicsActor::RemoveLink(const S2PhysicsActorLink& link)
{
    const int32_t index = FindLink(link, 0);
    if (index >= 0)
        m_links.RemoveAt(index);
}

bool C2PhysicsActor::HasLinkOwner(int32_t modelId) const
{
    for (const S2PhysicsActorLink& link : m_links)
        if (link.nModelId == modelId)
            return true;
    return false;
}
