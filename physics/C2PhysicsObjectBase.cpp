/*
 * Owns the materials, actors, joints and cloths of one physics object, which name one another by
 * id instead of by pointer. Loading fills the four lists from an archive in a fixed order and
 * keeps them only if the ids they use resolve; otherwise the object ends up empty. Instantiate
 * makes a placed copy of a template: it duplicates the parts under fresh ids, rewrites the
 * references through old-to-new maps, drops the actors of other groups, records the initial poses
 * and only then applies the world matrix. The remaining methods move, search, edit or pick among
 * the parts held in those lists.
 */
#include "physics/C2PhysicsObjectBase.h"

#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsShape.h"
#include "physics/PhysicsArchive.h"
#include "physics/PhysicsIdCounter.h"
#include "physics/PhysicsMath.h"
#include "platform/D3D9Types.h"
#include "platform/Region.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{
CPhysicsIdCounter g_objectIds;

// The fewest bytes each record can take (an empty narrow name is 5 bytes), to
// check a count against what remains before anything is made for it.
constexpr uint64_t kMinMaterialRecord = 4 + 5 + 12;
// 74 bytes in all. These sums follow the record layouts, so a field added to or taken from a
// Serialize method has to be reflected here: a minimum that is too high would reject valid
// archives.
constexpr uint64_t kMinActorRecord = 4 + 5 + 48 + 4 + 4 + 1 + 4 + 4;
constexpr uint64_t kMinJointRecord = 4 + 4 + 5 + 8 + 12 + 12 + 8;
constexpr uint64_t kMinClothRecord = 4 + 5 + 4 + 48 + 32 + 7 + 24 + S2PhysicsActorLink::kStoredSize;
constexpr float kPickDistance = 1000000.0f;

// Reads a count and checks that that many records of at least minBytes remain.
bool ReadCount(C2Archive& archive, uint64_t minBytes, int32_t& count)
{
    // Zeroed first, so a failed read cannot leave an old count behind. For 100 materials the
    // archive is asked for 100 records of 21 bytes; if they are not there, it is marked as overrun
    // before the caller reserves memory or creates a part.
    count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || (count > 0 && !archive.CanRead(count, minBytes)))
    {
        archive.SetOverrun();
        return false;
    }
    return true;
}

// A projected coordinate cut to an integer; false when it has none.
bool CutToInt(float value, int32_t& out)
{
    // Written as a negated range test so that NaN is refused as well. The bounds matter because
    // converting a float outside the int32_t range is undefined behaviour.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return false;
    // The cast cuts toward zero: 99.6 gives 99 and -0.4 gives 0.
    out = static_cast<int32_t>(value);
    return true;
}

// The delete does not depend on the element having been found, so the pointer must come from this
// list and is dead afterwards.
template <class T> void TakeOutAndDelete(A2Array<T*>& elements, T* element)
{
    elements.Remove(element);
    delete element;
}
} // namespace

C2PhysicsObjectBase::C2PhysicsObjectBase() : m_nId(g_objectIds.Next())
{
}

// The copy is an object of its own with a new id; CopyFrom leaves m_nId alone.
C2PhysicsObjectBase::C2PhysicsObjectBase(const C2PhysicsObjectBase& other) : m_nId(g_objectIds.Next())
{
    CopyFrom(other);
}

C2PhysicsObjectBase& C2PhysicsObjectBase::operator=(const C2PhysicsObjectBase& other)
{
    CopyFrom(other);
    return *this;
}

C2PhysicsObjectBase::~C2PhysicsObjectBase()
{
    Clear();
}

// Frees the parts and the bone record but leaves the collision group, flags, template and world
// matrix as they are. It serves the destructor, the start of a load and the failure paths, so it
// has to work on a half-filled object too.
void C2PhysicsObjectBase::Clear()
{
    m_actors.DeleteAll();
    m_materials.DeleteAll();
    m_joints.DeleteAll();
    m_cloths.DeleteAll();
    ReleaseBoneMatrices();
}

void C2PhysicsObjectBase::ReleaseBoneMatrices()
{
    // The pointer is set to null at the end, so a repeated call does nothing. The texture goes
    // back through the record's own callback, and only for an index of 0 or more; this has to
    // happen before the record that holds both is deleted.
    if (m_pBoneMatrices == nullptr)
        return;
    delete[] m_pBoneMatrices->pMatrices;
    if (m_pBoneMatrices->nBoneTextureIndex >= 0 && m_pBoneMatrices->pfnReleaseBoneTexture != nullptr)
        m_pBoneMatrices->pfnReleaseBoneTexture(m_pBoneMatrices->nBoneTextureIndex);
    delete m_pBoneMatrices;
    m_pBoneMatrices = nullptr;
}

void C2PhysicsObjectBase::SetBoneMatrices(S2PhysicsBoneMatrices* record)
{
    // The object owns the record from here on. Setting the same pointer again must return early,
    // or the record would be freed and then stored as a dangling pointer. Null simply releases the
    // current record.
    if (record == m_pBoneMatrices)
        return;
    ReleaseBoneMatrices();
    m_pBoneMatrices = record;
}

// Storing and loading must keep the same order: materials, actors, joints, cloths, collision
// group. Storing carries on after an actor reports failure and returns false at the end; loading
// is all or nothing and leaves the lists empty on failure.
bool C2PhysicsObjectBase::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        bool stored = true;
        archive.WriteInt32(m_materials.GetCount());
        for (C2PhysicsMaterial* material : m_materials)
            material->Serialize(archive);
        archive.WriteInt32(m_actors.GetCount());
        // The call stands before the && on purpose: the other way round, one failed actor would
        // keep all later ones from being written, although the count already includes them.
        for (C2PhysicsActor* actor : m_actors)
            stored = actor->Serialize(archive) && stored;
        // A joint of another kind writes nothing, so it is not counted.
        int32_t joints = 0;
        for (const C2PhysicsJoint* joint : m_joints)
            if (joint->GetKind() >= C2PhysicsJoint::kFixed && joint->GetKind() <= C2PhysicsJoint::kRevolute)
                ++joints;
        archive.WriteInt32(joints);
        // This must be the same test as in the counting loop. With kinds 0, 2 and 7 the count is 2
        // and two records follow; if the tests differed, the reader would lose its place in the
        // archive.
        for (C2PhysicsJoint* joint : m_joints)
            if (joint->GetKind() >= C2PhysicsJoint::kFixed && joint->GetKind() <= C2PhysicsJoint::kRevolute)
                joint->Serialize(archive);
        archive.WriteInt32(m_cloths.GetCount());
        for (C2PhysicsCloth* cloth : m_cloths)
            cloth->Serialize(archive);
        archive.WriteInt32(m_nCollisionGroup);
        return stored;
    }

    Clear();
    bool ok = true;
    // Each part is added to its list before a check can fail, so Clear reaches everything that was
    // created so far.
    auto fail = [this]() {
        Clear();
        return false;
    };
    int32_t count = 0;
    if (!ReadCount(archive, kMinMaterialRecord, count))
        return fail();
    ReservePhysicsArray(m_materials, count);
    for (int32_t i = 0; i < count; ++i)
    {
        // The constructor draws an id from the counter and Serialize then replaces it with the
        // stored one, so loading uses up counter values even though the stored ids do not move the
        // counter.
        auto* material = new C2PhysicsMaterial();
        material->Serialize(archive);
        m_materials.Add(material);
    }
    // This loop has no overrun check of its own: ReadCount also fails when an earlier material
    // record ran past the end. The joint loop relies on the next ReadCount in the same way.
    if (!ReadCount(archive, kMinActorRecord, count))
        return fail();
    ReservePhysicsArray(m_actors, count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* actor = new C2PhysicsActor();
        ok = actor->Serialize(archive) && ok;
        m_actors.Add(actor);
        // Checked after each actor, so a damaged archive stops the loop at once instead of
        // creating the rest of the counted actors.
        if (archive.HasOverrun())
            return fail();
    }
    if (!ReadCount(archive, kMinJointRecord, count))
        return fail();
    ReservePhysicsArray(m_joints, count);
    for (int32_t i = 0; i < count; ++i)
    {
        // The kind is read here because the class must be known before the object exists; the
        // joint's own Serialize continues after it.
        int32_t kind = -1;
        archive.ReadInt32(kind);
        C2PhysicsJoint* joint = C2PhysicsJoint::Create(kind);
        if (joint == nullptr)
        {
            // Nothing says how long the unknown record is: the rest cannot be read.
            archive.SetOverrun();
            return fail();
        }
        joint->Serialize(archive);
        m_joints.Add(joint);
    }
    if (!ReadCount(archive, kMinClothRecord, count))
        return fail();
    ReservePhysicsArray(m_cloths, count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* cloth = new C2PhysicsCloth();
        ok = cloth->Serialize(archive) && ok;
        m_cloths.Add(cloth);
        if (archive.HasOverrun())
            return fail();
    }
    archive.ReadInt32(m_nCollisionGroup);
    // The references can only be checked now, when all lists are complete. A part that failed
    // without an overrun is remembered in ok and refused here as well.
    if (archive.HasOverrun() || !ok || !ReferencesResolve())
        return fail();
    return true;
}

// Checks shape to material, joint to actor and cloth to shape. An id of -1 in a joint or cloth
// means no partner and passes; a shape has no such exception and must name a material of this
// object. Repeated ids do no harm, since only presence is tested.
bool C2PhysicsObjectBase::ReferencesResolve() const
{
    // Sorted id lists rather than node-based sets: a level's block holds
    // hundreds of shapes, and a node per id cost more than reading them.
    std::vector<int32_t> materials;
    std::vector<int32_t> actors;
    std::vector<int32_t> shapes;
    materials.reserve(static_cast<size_t>(m_materials.GetCount()));
    actors.reserve(static_cast<size_t>(m_actors.GetCount()));
    for (const C2PhysicsMaterial* material : m_materials)
        materials.push_back(material->GetId());
    // Sorted before the actor loop, which already searches this list. The actor and shape ids are
    // collected in that loop and sorted after it, before the joints and cloths look them up.
    std::sort(materials.begin(), materials.end());
    auto holds = [](const std::vector<int32_t>& ids, int32_t id) {
        return std::binary_search(ids.begin(), ids.end(), id);
    };
    for (const C2PhysicsActor* actor : m_actors)
    {
        actors.push_back(actor->GetId());
        for (const C2PhysicsShape* shape : actor->GetShapes())
        {
            // Only cloths refer to shapes, so the ids are not gathered when there are none.
            if (!m_cloths.IsEmpty())
                shapes.push_back(shape->GetId());
            if (!holds(materials, shape->GetMaterialId()))
                return false;
        }
    }
    std::sort(actors.begin(), actors.end());
    std::sort(shapes.begin(), shapes.end());
    for (const C2PhysicsJoint* joint : m_joints)
        for (int32_t id : {joint->GetFirstActorId(), joint->GetSecondActorId()})
            if (id != -1 && !holds(actors, id))
                return false;
    for (const C2PhysicsCloth* cloth : m_cloths)
        if (cloth->GetAttachedShapeId() != -1 && !holds(shapes, cloth->GetAttachedShapeId()))
            return false;
    return true;
}

// The caller owns the result; null means an id counter ran out or a reference in the source did
// not resolve.
C2PhysicsObjectBase* C2PhysicsObjectBase::Instantiate(const C2PhysicsObjectBase& source, int32_t group,
                                                      const D3DXMATRIX& worldMatrix)
{
    auto* instance = new C2PhysicsObjectBase();
    if (!instance->CopyRenumbered(source))
    {
        delete instance;
        return nullptr;
    }
    instance->SetTemplate(&source);
    instance->KeepActorGroup(group);
    // Must come before SetWorldMatrix, so that the initial poses are those of the template and not
    // those of the placed instance.
    instance->StoreInitialPoses();
    instance->SetWorldMatrix(worldMatrix);
    return instance;
}

// The order of the families matters: shapes need the material map, joints the actor map and cloths
// the shape map. If material 3 becomes 10, a shape that named 3 names 10 afterwards. On failure
// all copies made so far are deleted.
bool C2PhysicsObjectBase::CopyRenumbered(const C2PhysicsObjectBase& source)
{
    m_nCollisionGroup = source.m_nCollisionGroup;
    m_bContactFlag = source.m_bContactFlag;
    m_bCollectFlag = source.m_bCollectFlag;
    m_pTemplate = source.m_pTemplate;
    m_mWorld = source.m_mWorld;
    m_bSimulated = source.m_bSimulated;

    // Old id to new id per family; a repeated old id takes the later new one.
    std::map<int32_t, int32_t> materials;
    std::map<int32_t, int32_t> actors;
    std::map<int32_t, int32_t> shapes;
    auto fail = [this]() {
        Clear();
        return false;
    };
    for (const C2PhysicsMaterial* material : source.m_materials)
    {
        auto* copy = new C2PhysicsMaterial(*material);
        // Added before Renumber can fail, so that Clear frees this copy too; the other families do
        // the same.
        m_materials.Add(copy);
        if (copy->Renumber() == CPhysicsIdCounter::kExhausted)
            return fail();
        materials[material->GetId()] = copy->GetId();
    }
    for (const C2PhysicsActor* actor : source.m_actors)
    {
        auto* copy = new C2PhysicsActor(*actor);
        m_actors.Add(copy);
        if (copy->Renumber() == CPhysicsIdCounter::kExhausted)
            return fail();
        for (C2PhysicsShape* shape : copy->GetShapes())
        {
            // Kept before AssignNewId overwrites it, because cloths still refer to the shape by
            // this id.
            const int32_t oldId = shape->GetId();
            if (shape->AssignNewId() == CPhysicsIdCounter::kExhausted)
                return fail();
            shape->SetActorId(copy->GetId());
            const auto material = materials.find(shape->GetMaterialId());
            if (material == materials.end())
                return fail();
            shape->SetMaterialId(material->second);
            shapes[oldId] = shape->GetId();
        }
        copy->SetLinks(actor->GetLinks());
        actors[actor->GetId()] = copy->GetId();
    }
    for (const C2PhysicsJoint* joint : source.m_joints)
    {
        C2PhysicsJoint* copy = C2PhysicsJoint::CopyOf(*joint);
        // A joint of an unknown kind is left out without failing the copy, just as Serialize does
        // not store it.
        if (copy == nullptr)
            continue;
        m_joints.Add(copy);
        if (copy->AssignNewId() == CPhysicsIdCounter::kExhausted)
            return fail();
        // Side 0 is the first actor and side 1 the second. With actor 4 now 20, a joint between 4
        // and -1 becomes one between 20 and -1.
        for (int side = 0; side < 2; ++side)
        {
            const int32_t id = side == 0 ? copy->GetFirstActorId() : copy->GetSecondActorId();
            if (id == -1)
                continue;
            const auto actor = actors.find(id);
            if (actor == actors.end())
                return fail();
            if (side == 0)
                copy->SetFirstActorId(actor->second);
            else
                copy->SetSecondActorId(actor->second);
        }
    }
    for (const C2PhysicsCloth* cloth : source.m_cloths)
    {
        auto* copy = new C2PhysicsCloth(*cloth);
        m_cloths.Add(copy);
        if (copy->AssignNewId() == CPhysicsIdCounter::kExhausted)
            return fail();
        // A cloth that hangs from nothing keeps -1.
        if (copy->GetAttachedShapeId() == -1)
            continue;
        const auto shape = shapes.find(copy->GetAttachedShapeId());
        if (shape == shapes.end())
            return fail();
        copy->SetAttachedShapeId(shape->second);
    }
    return true;
}

// Unlike CopyRenumbered, this assigns no new ids and rewrites no references. The bone record is
// not copied either, since each object deletes its own.
void C2PhysicsObjectBase::CopyFrom(const C2PhysicsObjectBase& other)
{
    if (&other == this)
        return;
    m_nCollisionGroup = other.m_nCollisionGroup;
    m_bContactFlag = other.m_bContactFlag;
    m_bCollectFlag = other.m_bCollectFlag;
    m_pTemplate = other.m_pTemplate;
    m_mWorld = other.m_mWorld;
    m_bSimulated = other.m_bSimulated;
    for (const C2PhysicsActor* actor : other.m_actors)
        m_actors.Add(new C2PhysicsActor(*actor));
    for (const C2PhysicsMaterial* material : other.m_materials)
        m_materials.Add(new C2PhysicsMaterial(*material));
    for (const C2PhysicsJoint* joint : other.m_joints)
        if (C2PhysicsJoint* copy = C2PhysicsJoint::CopyOf(*joint))
            m_joints.Add(copy);
    for (const C2PhysicsCloth* cloth : other.m_cloths)
        m_cloths.Add(new C2PhysicsCloth(*cloth));
}

void C2PhysicsObjectBase::KeepActorGroup(int32_t group)
{
    // The index only advances past a kept actor; after DeleteAt the next one sits at the same
    // index.
    for (int32_t i = 0; i < m_actors.GetCount();)
    {
        if (m_actors[i]->GetGroup() == group)
            ++i;
        else
            m_actors.DeleteAt(i);
    }
    for (int32_t i = 0; i < m_joints.GetCount();)
    {
        const int32_t a0 = m_joints[i]->GetFirstActorId();
        const int32_t a1 = m_joints[i]->GetSecondActorId();
        // A joint stays only while the actors it names are still here. If actor 7 was dropped and
        // 5 kept, joints (5, 7) and (-1, 7) go, while (5, 5) and (5, -1) stay.
        bool keep;
        if (a0 >= 0 && a1 >= 0)
            keep = HasActor(a0) && HasActor(a1);
        else
            keep = !((a0 == -1 && !HasActor(a1)) || (a1 == -1 && !HasActor(a0)));
        if (keep)
            ++i;
        else
            m_joints.DeleteAt(i);
    }
}

void C2PhysicsObjectBase::StoreInitialPoses()
{
    for (C2PhysicsActor* actor : m_actors)
        actor->SetInitialPose(actor->GetPose());
}

void C2PhysicsObjectBase::SetWorldMatrix(const D3DXMATRIX& matrix)
{
    // The matrix is stored whole, scale included, although ApplyTransform uses only its rotation
    // and translation.
    m_mWorld = matrix;
    ApplyTransform(matrix);
}

void C2PhysicsObjectBase::ApplyTransform(const D3DXMATRIX& matrix)
{
    D3DXVECTOR3 scale;
    D3DXQUATERNION rotation(0.0f, 0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 translation;
    D3DXMatrixDecompose(&scale, &rotation, &translation, &matrix);
    // Placing never scales an instance: only rotation and translation enter.
    D3DXMATRIX r;
    D3DXMATRIX t;
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&r, &rotation);
    D3DXMatrixTranslation(&t, translation.x, translation.y, translation.z);
    D3DXMatrixIdentity(&m);
    // D3DX multiplies row vectors, so the rotation acts first and the translation second. With a
    // quarter turn about z and a shift of (10, 0, 0), the point (1, 0, 0) goes to (0, 1, 0) and
    // then to (10, 1, 0); the reverse order would give (0, 11, 0).
    D3DXMatrixMultiply(&m, &m, &r);
    D3DXMatrixMultiply(&m, &m, &t);
    const NxMat34 pose = NxMat34FromMatrix(m);
    for (C2PhysicsActor* actor : m_actors)
        actor->Transform(pose);
    // Anchors are moved from where they stand, so a second call adds to the first.
    for (C2PhysicsJoint* joint : m_joints)
        joint->TransformAnchor(pose);
    for (C2PhysicsCloth* cloth : m_cloths)
        cloth->TransformPose(pose);
}

// Moves the actors alone: joints, cloths and the stored world matrix stay, and the matrix is used
// as given, without the scale being taken out first.
void C2PhysicsObjectBase::TransformActors(const D3DXMATRIX& matrix)
{
    const NxMat34 pose = NxMat34FromMatrix(matrix);
    for (C2PhysicsActor* actor : m_actors)
        actor->Transform(pose);
}

void C2PhysicsObjectBase::Scale(const NxVec3& factor)
{
    // All three factors must be positive, or nothing is scaled; the negated form turns NaN away
    // too.
    if (!(factor.x > 0.0f && factor.y > 0.0f && factor.z > 0.0f))
        return;
    for (C2PhysicsActor* actor : m_actors)
        actor->ScaleShapes(factor, false);
    for (C2PhysicsJoint* joint : m_joints)
        joint->ScaleAnchor(factor.x);
}

C2PhysicsActor* C2PhysicsObjectBase::GetActor(int32_t index) const
{
    if (index < 0 || index >= m_actors.GetCount())
        return nullptr;
    return m_actors[index];
}

// A linear search, like the other finders; if an id occurs twice, the first in the list is
// returned.
C2PhysicsActor* C2PhysicsObjectBase::FindActor(int32_t id) const
{
    for (C2PhysicsActor* actor : m_actors)
        if (actor->GetId() == id)
            return actor;
    return nullptr;
}

C2PhysicsMaterial* C2PhysicsObjectBase::FindMaterial(int32_t id) const
{
    for (C2PhysicsMaterial* material : m_materials)
        if (material->GetId() == id)
            return material;
    return nullptr;
}

C2PhysicsJoint* C2PhysicsObjectBase::FindJoint(int32_t id) const
{
    for (C2PhysicsJoint* joint : m_joints)
        if (joint->GetId() == id)
            return joint;
    return nullptr;
}

C2PhysicsCloth* C2PhysicsObjectBase::FindCloth(int32_t id) const
{
    for (C2PhysicsCloth* cloth : m_cloths)
        if (cloth->GetId() == id)
            return cloth;
    return nullptr;
}

bool C2PhysicsObjectBase::HasGroupOneActor() const
{
    for (const C2PhysicsActor* actor : m_actors)
        if (actor->GetGroup() == 1)
            return true;
    return false;
}

bool C2PhysicsObjectBase::HasShape(int32_t id) const
{
    for (const C2PhysicsActor* actor : m_actors)
        if (actor->FindShape(id) != nullptr)
            return true;
    return false;
}

bool C2PhysicsObjectBase::HasBoneLinks() const
{
    for (const C2PhysicsActor* actor : m_actors)
        for (const S2PhysicsActorLink& link : actor->GetLinks())
            if (link.nKind == S2PhysicsActorLink::kBone)
                return true;
    return false;
}

void C2PhysicsObjectBase::RemoveActor(C2PhysicsActor* actor)
{
    TakeOutAndDelete(m_actors, actor);
}

void C2PhysicsObjectBase::RemoveMaterial(C2PhysicsMaterial* material)
{
    TakeOutAndDelete(m_materials, material);
}

void C2PhysicsObjectBase::RemoveJoint(C2PhysicsJoint* joint)
{
    TakeOutAndDelete(m_joints, joint);
}

void C2PhysicsObjectBase::RemoveCloth(C2PhysicsCloth* cloth)
{
    TakeOutAndDelete(m_cloths, cloth);
}

// Changing the kind means changing the class, so the joint is replaced by a new one in the same
// list position with the same id. Its name, actors, anchor and limits start again at their
// defaults, and pointers to the old joint become invalid. A joint already of that kind is returned
// untouched.
C2PhysicsJoint* C2PhysicsObjectBase::SetJointKind(int32_t id, int32_t kind)
{
    int32_t index = -1;
    for (int32_t i = 0; i < m_joints.GetCount() && index < 0; ++i)
        if (m_joints[i]->GetId() == id)
            index = i;
    if (index < 0)
        return nullptr;
    if (m_joints[index]->GetKind() == kind)
        return m_joints[index];
    C2PhysicsJoint* replacement = C2PhysicsJoint::Create(kind);
    // Another kind would delete the joint and put nothing in its place.
    if (replacement == nullptr)
        return nullptr;
    replacement->SetId(id);
    delete m_joints[index];
    m_joints[index] = replacement;
    return replacement;
}

// The plain mean of the actor positions, without regard to mass: (0, 0, 0) and (4, 2, 0) give (2,
// 1, 0). An empty object answers the origin, which also avoids dividing by zero.
NxVec3 C2PhysicsObjectBase::GetCentre() const
{
    NxVec3 sum(0.0f, 0.0f, 0.0f);
    if (m_actors.IsEmpty())
        return sum;
    for (const C2PhysicsActor* actor : m_actors)
        sum += actor->GetPosition();
    return sum / static_cast<float>(m_actors.GetCount());
}

bool C2PhysicsObjectBase::PickActor(const NxVec3& origin, const NxVec3& direction, int32_t* outActorId,
                                    int32_t* outShapeId) const
{
    if (m_actors.IsEmpty())
        return false;
    const C2PhysicsActor* picked = nullptr;
    int32_t pickedShape = -1;
    float pickedDistance = 0.0f;
    for (const C2PhysicsActor* actor : m_actors)
    {
        int32_t shape = -1;
        if (!actor->RayTest(origin, direction, kPickDistance, &shape))
            continue;
        const float dx = actor->GetPosition().x - origin.x;
        const float dy = actor->GetPosition().y - origin.y;
        // Among the actors hit, the winner is the one whose position is nearest to the ray's
        // origin in x and y, not the one with the nearest hit point. The square is enough for
        // comparing: offsets (3, 4) give 25 and beat (6, 0) with 36. On a tie the earlier actor
        // stays.
        const float distance = dx * dx + dy * dy;
        if (picked == nullptr || distance < pickedDistance)
        {
            picked = actor;
            pickedShape = shape;
            pickedDistance = distance;
        }
    }
    if (picked == nullptr)
        return false;
    // Either output may be null, and both are left untouched when nothing was hit.
    if (outActorId != nullptr)
        *outActorId = picked->GetId();
    if (outShapeId != nullptr)
        *outShapeId = pickedShape;
    return true;
}

void C2PhysicsObjectBase::PickActorsInRegion(const Region& region, const S2PhysicsPickView& view,
                                             A2Array<S2PhysicsPick>& outPairs, bool perShape) const
{
    platform::D3DVIEWPORT9 viewport;
    viewport.X = 0;
    viewport.Y = 0;
    viewport.Width = view.nWidth > 0 ? static_cast<uint32_t>(view.nWidth) : 0;
    viewport.Height = view.nHeight > 0 ? static_cast<uint32_t>(view.nHeight) : 0;
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 0.0f;
    D3DXMATRIX world;
    // Identity, because the shape centres are already in world space when they are projected.
    D3DXMatrixIdentity(&world);
    const int64_t right = static_cast<int64_t>(viewport.Width);
    const int64_t bottom = static_cast<int64_t>(viewport.Height);
    for (const C2PhysicsActor* actor : m_actors)
    {
        for (const C2PhysicsShape* shape : actor->GetShapes())
        {
            const NxVec3 centre = shape->GetWorldPosition(actor);
            D3DXVECTOR3 screen;
            D3DXVec3Project(&screen, &centre, &viewport, &view.mProjection, &view.mView, &world);
            int32_t x = 0;
            int32_t y = 0;
            int32_t px = 0;
            int32_t py = 0;
            // The cut coordinate is tested against the viewport, edges included, and the rounded
            // one against the region: 99.6 counts as 99 for the first and 100 for the second. Only
            // the shape's centre decides, not its extent.
            if (!CutToInt(screen.x, x) || !CutToInt(screen.y, y) || x < 0 || x > right || y < 0 || y > bottom ||
                !CutToInt(screen.x + 0.5f, px) || !CutToInt(screen.y + 0.5f, py) || !PtInRegion(&region, px, py))
                continue;
            if (perShape)
            {
                outPairs.Add(S2PhysicsPick{actor->GetId(), shape->GetId()});
                continue;
            }
            // Without perShape an actor is reported once, with 0 in place of a shape id, as soon
            // as one of its shapes lies in the region.
            outPairs.Add(S2PhysicsPick{actor->GetId(), 0});
            break;
        }
    }
}

void C2PhysicsObjectBase::UpdateBoundingObjects(I2PhysicsFrameData* frame) const
{
    for (const C2PhysicsActor* actor : m_actors)
    {
        const D3DXMATRIX actorMatrix = MatrixFromNxMat34(actor->GetPose());
        for (const C2PhysicsShape* shape : actor->GetShapes())
        {
            C2BoundingObject* bounding = shape->GetBoundingObject();
            if (bounding == nullptr)
                continue;
            // The local pose stands on the left so that it acts first: the shape is placed within
            // its actor, then the actor in the world.
            bounding->SetTransform(MatrixFromNxMat34(shape->GetLocalPose()) * actorMatrix);
            bounding->Draw(frame);
        }
    }
}

// Affects only objects created afterwards; existing ones keep their ids.
void C2PhysicsObjectBase::SetIdCounter(int32_t value)
{
    g_objectIds.Set(value);
}

int32_t C2PhysicsObjectBase::GetIdCounter()
{
    return g_objectIds.Get();
}
