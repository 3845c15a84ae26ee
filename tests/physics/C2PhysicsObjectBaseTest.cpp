/*
 * Checks a physics object as a container of materials, actors with shapes, joints and cloths that
 * refer to each other by id. Most tests compose a block of bytes with BlockWriter, load it through
 * an archive, and then look at the elements or compare what the object stores again. Others build
 * the object by hand, passing it newly created elements that the tests do not delete. Ids come
 * from counters shared across objects, so tests compare ids with one another or set the counter
 * first. Later tests cover instancing, group filtering, scaling, picking and drawing.
 */
#include "physics/C2PhysicsObjectBase.h"

#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsShape.h"
#include "platform/D3D9Types.h"
#include "platform/Region.h"
#include "tests/physics/FrameSink.h"
#include "tests/physics/PhysicsBlockWriter.h"

#include <gtest/gtest.h>
#include <memory>

using namespace physics_test;

namespace
{
// The eight corners of a cube with side 2, x changing fastest, then y, then z.
const std::vector<float> kCubePoints = {-1, -1, -1, 1, -1, -1, -1, 1, -1, 1, 1, -1,
                                        -1, -1, 1,  1, -1, 1,  -1, 1, 1,  1, 1, 1};

// A block with every element kind, written by the tests' writer at the version:
// material 7, actor 3 (group 0) with a sphere, capsule, box and convex shape
// (ids 11 to 14) and a bone link, actor 4 (group 1), a fixed joint between them,
// a cloth hanging from shape 11, collision group 2.
std::vector<uint8_t> FullBlock(uint32_t v)
{
    // Every nested writer gets the same version as the block, since the layout of the parts
    // depends on it.
    BlockWriter shapes(v);
    shapes.Sphere(11, 7, 0.5f, 3);
    // The capsule's numbers have to agree with its bounding volume: radius 0.5 and height 2, so
    // the segment runs from y = 1 to y = -1.
    shapes.Shape(1, 12, 7, BlockWriter(v).F32(0.5f).F32(2.0f), 3, 1.0f,
                 BlockWriter(v).BoundingCapsule({0, 1, 0}, {0, -1, 0}, 0.5f));
    shapes.Shape(2, 13, 7, BlockWriter(v).Floats({1, 2, 3}), 3, 1.0f, BlockWriter(v).BoundingBox({1, 2, 3}));
    BlockWriter convex(v);
    // The count 8 must match the points in kCubePoints. The hull's indices name two triangles, 0 1
    // 2 and 1 3 2, which together cover the face at z = -1.
    convex.I32(8).Floats(kCubePoints);
    shapes.Shape(3, 14, 7, convex, 3, 1.0f, BlockWriter(v).BoundingHull(kCubePoints, {0, 1, 2, 1, 3, 2}));
    BlockWriter links(v);
    // A bone link has three layouts: the writer's full link from version 492, a bone index with a
    // matrix from 56 to 491, and the index alone before that. The index is 5 in each, so one check
    // serves all versions.
    if (v >= 492)
        links.Link(2, -1, -1, -1, -1, 5);
    else if (v >= 56)
        links.I32(5).Floats(kIdentityMatrix);
    else
        links.I32(5);

    // The order is fixed: materials, actors, joints and cloths, each list led by its count, and
    // last the collision group as a bare number.
    BlockWriter block(v);
    block.I32(1).Material(7, u"Wood", 0.5f, 0.4f, 0.3f);
    block.I32(2);
    BlockWriter::ActorSpec first;
    first.id = 3;
    // The count must equal the number of shapes put into the writer, because the shapes are handed
    // over as ready bytes. The spec holds only pointers to the writers, so they must live until
    // the Actor call.
    first.shapeCount = 4;
    first.shapes = &shapes;
    first.linkCount = 1;
    first.links = &links;
    first.legacyMarker = -1;
    block.Actor(first);
    BlockWriter::ActorSpec second;
    second.id = 4;
    second.group = 1;
    // Nine numbers of identity rotation, then the position (0, 0, 5), which the instancing test
    // looks for.
    second.pose = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5};
    block.Actor(second);
    block.I32(1).FixedJoint(20, 3, 4, {0, 0, 2});
    std::vector<float> points = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    block.I32(1).Cloth(30, 11, points, {0, 1, 2});
    block.I32(2);
    return block.Bytes();
}

// What one load leaves behind. The object sits behind a pointer so that its address stays the same
// when the result is moved; instances answer that address as their template.
struct Loaded
{
    std::unique_ptr<C2PhysicsObjectBase> object = std::make_unique<C2PhysicsObjectBase>();
    bool ok = false;
    bool overrun = false;
    uint64_t remaining = 0;
};

Loaded Load(const std::vector<uint8_t>& bytes, uint32_t version)
{
    Loaded result;
    C2Archive in;
    OpenBytes(in, bytes, version);
    result.ok = result.object->Serialize(in);
    // Overrun and remaining bytes are copied out here because the archive ends with this function.
    // Together they tell a block that broke off from one that was read whole and then refused.
    result.overrun = in.HasOverrun();
    result.remaining = in.GetRemaining();
    return result;
}

std::vector<uint8_t> Store(C2PhysicsObjectBase& object)
{
    C2Archive out;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed store is
    // recorded and the bytes are still returned.
    EXPECT_TRUE(object.Serialize(out));
    return StoredBytes(out);
}

// Looks at the four element lists only; the collision group is not part of the answer.
bool IsEmpty(const C2PhysicsObjectBase& object)
{
    return object.GetActorCount() == 0 && object.GetMaterialCount() == 0 && object.GetJointCount() == 0 &&
           object.GetClothCount() == 0;
}
} // namespace

TEST(C2PhysicsObjectBase, EmptyObjectIsTwentyBytes)
{
    C2PhysicsObjectBase object;
    // Four zero counts and the collision group -1, which stands for none set: five 32-bit numbers,
    // hence twenty bytes.
    EXPECT_EQ(Store(object), BlockWriter(721).I32(0).I32(0).I32(0).I32(0).I32(-1).Bytes());
}

TEST(C2PhysicsObjectBase, EveryElementKindStoresBackByteIdentical)
{
    const std::vector<uint8_t> bytes = FullBlock(721);
    Loaded loaded = Load(bytes, 721);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.remaining, 0u);
    // Comparing with the input catches any field that was read but dropped or changed. It works
    // only for version 721, the one the object stores.
    EXPECT_EQ(Store(*loaded.object), bytes);

    // Spherical and revolute joints and their settings, round trip at 721.
    auto* spherical = new C2PhysicsSphericalJoint();
    spherical->SetFirstActorId(3);
    spherical->SetSwingAxis(NxVec3(0, 1, 0));
    S2PhysicsJointSpring spring;
    spring.fSpring = 5.0f;
    spherical->SetJointSpring(spring);
    spherical->SetJointSpringEnabled(true);
    auto* revolute = new C2PhysicsRevoluteJoint();
    C2PhysicsJointLimit limit;
    limit.SetValue(0.5f);
    revolute->SetHighLimit(limit);
    revolute->SetLimitEnabled(true);
    // These follow the fixed joint already in the block, so after reloading the spherical joint is
    // at index 1 and the revolute one at index 2.
    loaded.object->AddJoint(spherical);
    loaded.object->AddJoint(revolute);
    const std::vector<uint8_t> more = Store(*loaded.object);
    Loaded again = Load(more, 721);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.remaining, 0u);
    EXPECT_EQ(Store(*again.object), more);
    // The cast also checks that the stored kind brought back the right class, not just a joint
    // with matching common fields.
    auto* loadedRevolute = dynamic_cast<C2PhysicsRevoluteJoint*>(again.object->GetJoint(2));
    ASSERT_NE(loadedRevolute, nullptr);
    EXPECT_EQ(loadedRevolute->GetHighLimit().GetValue(), 0.5f);
    EXPECT_TRUE(loadedRevolute->IsLimitEnabled());
    auto* loadedSpherical = dynamic_cast<C2PhysicsSphericalJoint*>(again.object->GetJoint(1));
    ASSERT_NE(loadedSpherical, nullptr);
    EXPECT_EQ(loadedSpherical->GetJointSpring().fSpring, 5.0f);
    EXPECT_EQ(loadedSpherical->GetSwingAxis(), NxVec3(0, 1, 0));
}

TEST(C2PhysicsObjectBase, BlocksOfEveryOlderGateLoad)
{
    // The versions come mostly in neighbouring pairs, such as 55 and 56 or 491 and 492, so both
    // sides of a layout change are read. No bytes remaining shows that the reader took exactly the
    // layout written for that version.
    for (uint32_t v : {55u, 56u, 491u, 492u, 493u, 494u, 498u, 499u, 525u, 526u, 527u, 528u, 529u, 530u, 531u, 721u})
    {
        Loaded loaded = Load(FullBlock(v), v);
        ASSERT_TRUE(loaded.ok) << v;
        EXPECT_EQ(loaded.remaining, 0u) << v;
        ASSERT_EQ(loaded.object->GetActorCount(), 2) << v;
        const C2PhysicsActor* actor = loaded.object->GetActor(0);
        ASSERT_EQ(actor->GetShapes().GetCount(), 4) << v;
        EXPECT_EQ(actor->GetShapes()[2]->GetSize(), NxVec3(1, 2, 3)) << v;
        ASSERT_EQ(actor->GetLinks().GetCount(), 1) << v;
        EXPECT_EQ(actor->GetLinks()[0].nBoneIndex, 5) << v;
        EXPECT_EQ(loaded.object->GetJoint(0)->GetAnchor(), NxVec3(0, 0, 2)) << v;
        EXPECT_EQ(loaded.object->GetCloth(0)->GetAttachedShapeId(), 11) << v;
        EXPECT_EQ(loaded.object->GetCollisionGroup(), 2) << v;
    }
}

TEST(C2PhysicsObjectBase, InstanceTakesNewIdsAndRemapsEveryReference)
{
    Loaded loaded = Load(FullBlock(721), 721);
    ASSERT_TRUE(loaded.ok);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The second argument is the actor group to keep, here 0. The caller owns the returned object.
    // It keeps a pointer to its source, so the source is declared first and outlives it.
    std::unique_ptr<C2PhysicsObjectBase> instance(C2PhysicsObjectBase::Instantiate(*loaded.object, 0, identity));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetTemplate(), loaded.object.get());
    EXPECT_NE(instance->GetId(), loaded.object->GetId());
    ASSERT_EQ(instance->GetMaterialCount(), 1);
    const int32_t material = instance->GetMaterial(0)->GetId();
    EXPECT_NE(material, 7);
    ASSERT_EQ(instance->GetActorCount(), 1); // actor 4 is in group 1
    const C2PhysicsActor* actor = instance->GetActor(0);
    EXPECT_NE(actor->GetId(), 3);
    ASSERT_EQ(actor->GetShapes().GetCount(), 4);
    const C2PhysicsShape* shape = actor->GetShapes()[0];
    EXPECT_NE(shape->GetId(), 11);
    // New ids alone are not enough: the shape has to name the copied actor and the copied
    // material, or it would still point at the elements of the source.
    EXPECT_EQ(shape->GetActorId(), actor->GetId());
    EXPECT_EQ(shape->GetMaterialId(), material);
    EXPECT_EQ(actor->GetLinks().GetCount(), 1);
    // The joint lost its second actor with group 1, so it is gone; the cloth stays.
    EXPECT_EQ(instance->GetJointCount(), 0);
    ASSERT_EQ(instance->GetClothCount(), 1);
    EXPECT_NE(instance->GetCloth(0)->GetId(), 30);
    EXPECT_EQ(instance->GetCloth(0)->GetAttachedShapeId(), shape->GetId());

    // Kept group 1 with a one-sided joint: the joint names the new actor.
    loaded.object->GetJoint(0)->SetFirstActorId(-1);
    std::unique_ptr<C2PhysicsObjectBase> triggers(C2PhysicsObjectBase::Instantiate(*loaded.object, 1, identity));
    ASSERT_NE(triggers, nullptr);
    ASSERT_EQ(triggers->GetJointCount(), 1);
    EXPECT_EQ(triggers->GetJoint(0)->GetSecondActorId(), triggers->GetActor(0)->GetId());
    EXPECT_EQ(triggers->GetJoint(0)->GetFirstActorId(), -1);
    EXPECT_EQ(triggers->GetActor(0)->GetInitialPose().t, NxVec3(0, 0, 5));
}

TEST(C2PhysicsObjectBase, DanglingReferencesFailTheLoadAfterTheWholeBlock)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each block below has a complete layout and one reference that nothing satisfies: the shape
    // names material 9 where only 7 exists, the joint actor 5, the cloth shape 11.
    BlockWriter shapes(721);
    shapes.Sphere(11, 9, 1.0f, 3);
    BlockWriter::ActorSpec actor;
    actor.id = 3;
    actor.shapeCount = 1;
    actor.shapes = &shapes;
    BlockWriter badMaterial(721);
    badMaterial.I32(1).Material(7).I32(1).Actor(actor).I32(0).I32(0).I32(-1);
    BlockWriter badJoint(721);
    badJoint.I32(0).I32(0).I32(1).FixedJoint(1, 5, -1).I32(0).I32(-1);
    BlockWriter badCloth(721);
    badCloth.I32(0).I32(0).I32(0).I32(1).Cloth(1, 11, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}).I32(-1);
    const Case cases[] = {
        {"shape on absent material 9", badMaterial.Bytes()},
        {"joint on absent actor 5", badJoint.Bytes()},
        {"cloth on absent shape 11", badCloth.Bytes()},
    };
    for (const Case& c : cases)
    {
        Loaded loaded;
        EXPECT_NO_THROW(loaded = Load(c.bytes, 721)) << c.what;
        EXPECT_FALSE(loaded.ok) << c.what;
        // No overrun and no bytes left show that references are judged after reading ends, so the
        // archive stands just past the block even though the load fails and the object is emptied.
        EXPECT_FALSE(loaded.overrun) << c.what;
        EXPECT_EQ(loaded.remaining, 0u) << c.what;
        EXPECT_TRUE(IsEmpty(*loaded.object)) << c.what;
    }

    // Built by hand, such an object does not instance.
    C2PhysicsObjectBase object;
    auto* a = new C2PhysicsActor();
    a->AddShape(new C2PhysicsSphereShape()); // material 0, which the object lacks
    object.AddActor(a);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    C2PhysicsObjectBase* instance = nullptr;
    EXPECT_NO_THROW(instance = C2PhysicsObjectBase::Instantiate(object, 0, identity));
    EXPECT_EQ(instance, nullptr);
}

TEST(C2PhysicsObjectBase, BrokenBlocksOverrunAndLeaveNothing)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    BlockWriter unknownJoint(721);
    // Kind 3 is not a known joint kind, so its length cannot be known and the rest cannot be read.
    // The load ends as an overrun although 80 more bytes follow.
    unknownJoint.I32(0).I32(0).I32(1).I32(3).Zeros(80).I32(0).I32(-1);
    BlockWriter hugeCount(721);
    // A hundred million actors cannot fit in the 40 bytes that follow, so the count must be
    // refused instead of acted on.
    hugeCount.I32(1).Material(1).I32(100000000).Zeros(40);
    BlockWriter truncated(721);
    truncated.I32(1).Material(1).I32(1).I32(5);
    BlockWriter shapes(721);
    // The largest int32_t. The counter would have to move to 2147483648, which does not fit, so
    // the load fails; the layout itself is whole, so this is not an overrun.
    shapes.Sphere(2147483647, 1, 1.0f, 3);
    BlockWriter::ActorSpec actor;
    actor.shapeCount = 1;
    actor.shapes = &shapes;
    BlockWriter idPastCounter(721);
    idPastCounter.I32(1).Material(1).I32(1).Actor(actor).I32(0).I32(0).I32(-1);
    for (const Case& c : {Case{"unknown joint kind", unknownJoint.Bytes()}, Case{"huge actor count", hugeCount.Bytes()},
                          Case{"truncated actor", truncated.Bytes()}})
    {
        Loaded loaded = Load(c.bytes, 721);
        EXPECT_FALSE(loaded.ok) << c.what;
        EXPECT_TRUE(loaded.overrun) << c.what;
        EXPECT_TRUE(IsEmpty(*loaded.object)) << c.what;
    }
    Loaded loaded = Load(idPastCounter.Bytes(), 721);
    EXPECT_FALSE(loaded.ok);
    EXPECT_FALSE(loaded.overrun);
    EXPECT_TRUE(IsEmpty(*loaded.object));
}

// A file must not send the shape id counter backwards or use it up: new
// instances would then take the ids of live shapes, and a cloth could hang from
// another object's shape.
TEST(C2PhysicsObjectBase, ShapeIdsThatLeaveTheCounterNoRoomFailTheLoad)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> shapeIds;
        bool loads;
    };
    // Loading id n moves the counter to n + 1, which must stay below 2147483647. Id 2147483645
    // gives 2147483646 and loads; 2147483646 would give the limit and is refused. The pairs with 5
    // show that the order of the shapes does not matter and that a small id does not hide a large
    // one.
    const Case cases[] = {
        {"largest id less two", {2147483645}, true},
        {"largest id less one, then 5", {2147483646, 5}, false},
        {"largest id", {2147483647}, false},
        {"5, then largest id less one", {5, 2147483646}, false},
    };
    for (const Case& c : cases)
    {
        BlockWriter shapes(721);
        for (int32_t id : c.shapeIds)
            shapes.Sphere(id, 1, 1.0f, 3);
        BlockWriter::ActorSpec actor;
        actor.id = 3;
        actor.shapeCount = static_cast<int32_t>(c.shapeIds.size());
        actor.shapes = &shapes;
        BlockWriter block(721);
        block.I32(1).Material(1).I32(1).Actor(actor).I32(0).I32(0).I32(-1);

        // Set again for each case, because the case that loads leaves the counter near its top.
        // The value 1000 also serves as a floor: a counter that had followed id 5 would stand at
        // 6.
        C2PhysicsShape::SetIdCounter(1000);
        Loaded loaded = Load(block.Bytes(), 721);
        EXPECT_EQ(loaded.ok, c.loads) << c.what;
        EXPECT_FALSE(loaded.overrun) << c.what;
        EXPECT_EQ(loaded.remaining, 0u) << c.what;
        EXPECT_EQ(IsEmpty(*loaded.object), !c.loads) << c.what;
        if (c.loads)
        {
            EXPECT_EQ(C2PhysicsShape::GetIdCounter(), c.shapeIds.back() + 1) << c.what;
            continue;
        }
        // The counter never went back: a new shape takes an id no live shape had.
        EXPECT_GE(C2PhysicsShape::GetIdCounter(), 1000) << c.what;
        C2PhysicsBoxShape fresh;
        EXPECT_GE(fresh.GetId(), 1000) << c.what;
        EXPECT_LT(fresh.GetId(), 2147483647) << c.what;
    }

    // Near the top, instances take the last fresh ids (each shape copy draws
    // one, then its new id another); the one that would repeat an id is refused.
    BlockWriter shapes(721);
    // Loading this id puts the counter at 2147483644. The first instance draws 2147483644 for the
    // copy and 2147483645 as its new id. That leaves the counter at 2147483646, without room for
    // the two ids the second instance needs.
    shapes.Sphere(2147483643, 1, 1.0f, 3);
    BlockWriter::ActorSpec actor;
    actor.id = 3;
    actor.shapeCount = 1;
    actor.shapes = &shapes;
    BlockWriter block(721);
    block.I32(1).Material(1).I32(1).Actor(actor).I32(0).I32(0).I32(-1);
    Loaded loaded = Load(block.Bytes(), 721);
    ASSERT_TRUE(loaded.ok);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    std::unique_ptr<C2PhysicsObjectBase> first(C2PhysicsObjectBase::Instantiate(*loaded.object, 0, identity));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetActor(0)->GetShapes()[0]->GetId(), 2147483645);
    std::unique_ptr<C2PhysicsObjectBase> second(C2PhysicsObjectBase::Instantiate(*loaded.object, 0, identity));
    EXPECT_EQ(second, nullptr);
    // The counter is shared by all shapes, so leaving it at the top would make later tests run out
    // of ids.
    C2PhysicsShape::SetIdCounter(0);
}

TEST(C2PhysicsObjectBase, KeepActorGroupKeepsJointsWhoseActorsStay)
{
    C2PhysicsObjectBase object;
    auto* kept = new C2PhysicsActor();
    auto* dropped = new C2PhysicsActor();
    dropped->SetGroup(1);
    object.AddActor(kept);
    object.AddActor(dropped);
    // Only the first pair survives. A joint goes if either actor it names goes, and also if it
    // names none, as with the third pair.
    const int32_t pairs[4][2] = {
        {kept->GetId(), -1}, {kept->GetId(), dropped->GetId()}, {-1, -1}, {dropped->GetId(), -1}};
    for (const auto& pair : pairs)
    {
        auto* joint = new C2PhysicsFixedJoint();
        joint->SetFirstActorId(pair[0]);
        joint->SetSecondActorId(pair[1]);
        object.AddJoint(joint);
    }
    object.AddCloth(new C2PhysicsCloth());
    // The id is noted beforehand so that the joint left over can be told from the three removed
    // ones.
    const int32_t firstJoint = object.GetJoint(0)->GetId();
    object.KeepActorGroup(0);
    ASSERT_EQ(object.GetActorCount(), 1);
    ASSERT_EQ(object.GetJointCount(), 1);
    EXPECT_EQ(object.GetJoint(0)->GetId(), firstJoint);
    // The cloth hangs from no shape here, and filtering by group leaves it in place.
    EXPECT_EQ(object.GetClothCount(), 1);
}

TEST(C2PhysicsObjectBase, WorldMatrixPlacesWithoutScaleAndScaleMovesJointsByX)
{
    C2PhysicsObjectBase object;
    auto* actor = new C2PhysicsActor();
    actor->SetPosition(NxVec3(1, 0, 0));
    object.AddActor(actor);
    auto* joint = new C2PhysicsFixedJoint();
    joint->SetAnchor(NxVec3(1, 1, 1));
    object.AddJoint(joint);
    D3DXMATRIX scale;
    D3DXMATRIX move;
    D3DXMatrixScaling(&scale, 2, 2, 2);
    D3DXMatrixTranslation(&move, 0, 0, 10);
    // Matrices apply from left to right, so this scales first and then moves. With the scale, the
    // actor at x = 1 would land at x = 2; it stays at 1 and only z changes to 10.
    const D3DXMATRIX world = scale * move;
    object.SetWorldMatrix(world);
    EXPECT_EQ(actor->GetPosition(), NxVec3(1, 0, 10));
    EXPECT_EQ(joint->GetAnchor(), NxVec3(1, 1, 11));
    // The object still answers the full matrix, scale included, although the placement left the
    // scale out.
    EXPECT_EQ(*object.GetWorldMatrix(), world);

    auto* sphere = new C2PhysicsSphereShape();
    actor->AddShape(sphere);
    // One factor of 0 makes the whole call do nothing, so the radius stays 1 and the anchor stays
    // put.
    object.Scale(NxVec3(1, 1, 0));
    EXPECT_EQ(sphere->GetRadius(), 1.0f);
    EXPECT_EQ(joint->GetAnchor(), NxVec3(1, 1, 11));
    object.Scale(NxVec3(2, 3, 4));
    // Anchors take the x factor on all three axes: (1, 1, 11) times 2 is (2, 2, 22). Actor
    // positions are not scaled.
    EXPECT_EQ(joint->GetAnchor(), NxVec3(2, 2, 22));
    EXPECT_EQ(sphere->GetRadius(), 4.0f);
    EXPECT_EQ(actor->GetPosition(), NxVec3(1, 0, 10));
}

TEST(C2PhysicsObjectBase, SetJointKindReplacesInPlace)
{
    C2PhysicsObjectBase object;
    object.AddJoint(new C2PhysicsFixedJoint());
    object.AddJoint(new C2PhysicsFixedJoint());
    const int32_t id = object.GetJoint(0)->GetId();
    // An unknown kind is refused before the old joint is touched, so a fixed joint is still there
    // afterwards.
    EXPECT_EQ(object.SetJointKind(id, 7), nullptr);
    EXPECT_EQ(object.GetJoint(0)->GetKind(), 0);
    // Asking for the kind the joint already has returns that same joint rather than a new one.
    EXPECT_EQ(object.SetJointKind(id, 0), object.GetJoint(0));
    // The new joint takes over both the id and the place in the list, so references by id or index
    // still hold. Pointers to the former joint do not, which is why it is fetched again.
    C2PhysicsJoint* revolute = object.SetJointKind(id, 2);
    ASSERT_NE(revolute, nullptr);
    EXPECT_EQ(object.GetJoint(0), revolute);
    EXPECT_EQ(revolute->GetId(), id);
    EXPECT_EQ(revolute->GetKind(), 2);
    EXPECT_EQ(object.GetJointCount(), 2);
    EXPECT_EQ(object.SetJointKind(-12, 1), nullptr);
}

TEST(C2PhysicsObjectBase, PicksActorsByRayAndByScreenRegion)
{
    C2PhysicsObjectBase object;
    EXPECT_EQ(object.GetCentre(), NxVec3(0, 0, 0));
    // With nothing to hit, the answer is false, and both result pointers may be null.
    EXPECT_FALSE(object.PickActor(NxVec3(0, 0, 0), NxVec3(1, 0, 0), nullptr, nullptr));
    for (float x : {10.0f, 20.0f})
    {
        auto* actor = new C2PhysicsActor();
        actor->SetPosition(NxVec3(x, 0, 0));
        auto* box = new C2PhysicsBoxShape();
        actor->AddShape(box);
        object.AddActor(actor);
    }
    EXPECT_EQ(object.GetCentre(), NxVec3(15, 0, 0));
    int32_t actorId = -1;
    int32_t shapeId = -1;
    // The ray starts at x = 30 and runs towards -x through both boxes. The one at x = 20 is
    // nearer, so it wins although it comes second in the list.
    ASSERT_TRUE(object.PickActor(NxVec3(30, 0, 0), NxVec3(-1, 0, 0), &actorId, &shapeId));
    EXPECT_EQ(actorId, object.GetActor(1)->GetId());
    EXPECT_EQ(shapeId, object.GetActor(1)->GetShapes()[0]->GetId());

    // Looking down -z from above at the origin; actor 0 at x = 10 projects left of centre.
    S2PhysicsPickView view;
    const D3DXVECTOR3 eye(0, 0, 100);
    const D3DXVECTOR3 at(0, 0, 0);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&view.mView, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&view.mProjection, 1.0f, 1.0f, 1.0f, 1000.0f);
    view.nWidth = 200;
    view.nHeight = 200;
    D3DXVECTOR3 screen;
    const D3DXVECTOR3 first(10, 0, 0);
    platform::D3DVIEWPORT9 viewport;
    viewport.Width = 200;
    viewport.Height = 200;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXVec3Project(&screen, &first, &viewport, &view.mProjection, &view.mView, &identity);
    // The expected pixel is computed by projection, and adding 0.5 rounds it. Actor 0 lands near
    // (82, 100) and actor 1 near x = 63, so a region two pixels to each side catches only the
    // first.
    const int32_t sx = static_cast<int32_t>(screen.x + 0.5f);
    const int32_t sy = static_cast<int32_t>(screen.y + 0.5f);
    const Region around = Region::FromRect(sx - 2, sy - 2, sx + 2, sy + 2);
    A2Array<S2PhysicsPick> picks;
    object.PickActorsInRegion(around, view, picks, false);
    ASSERT_EQ(picks.GetCount(), 1);
    EXPECT_EQ(picks[0], (S2PhysicsPick{object.GetActor(0)->GetId(), 0}));
    // Emptied first, so that the count of 2 belongs to the second call alone.
    picks.Clear();
    object.PickActorsInRegion(Region::FromRect(0, 0, 200, 200), view, picks, true);
    EXPECT_EQ(picks.GetCount(), 2);
}

TEST(C2PhysicsObjectBase, DrawsEveryShapesBoundingVolume)
{
    Loaded loaded = Load(FullBlock(721), 721);
    ASSERT_TRUE(loaded.ok);
    FrameSink frame;
    loaded.object->UpdateBoundingObjects(&frame);
    // One primitive for each of the four shapes on actor 3; actor 4 has no shapes and adds
    // nothing.
    EXPECT_EQ(frame.primitives.size(), 4u);
}
