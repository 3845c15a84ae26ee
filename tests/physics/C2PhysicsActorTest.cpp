/*
 * Checks that physics actors load from, and store to, the record layouts of several versions, and
 * that their links, shapes and names behave in memory. An ActorSpec describes a record,
 * BlockWriter turns it into bytes for a version, and an archive opened on those bytes feeds
 * Serialize; the getters then show what was kept, defaulted or dropped. Blocks of links and shapes
 * are written separately and hung into the spec by pointer, so they must outlive the call that
 * builds the record.
 */
#include "physics/C2PhysicsActor.h"

#include "foundation/C2Archive.h"
#include "physics/C2PhysicsShape.h"
#include "tests/physics/PhysicsBlockWriter.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace
{
// Loads an actor record at the version; whether it loaded, and what remains.
bool LoadActor(C2PhysicsActor& actor, const std::vector<uint8_t>& bytes, uint32_t version, uint64_t* remaining = nullptr)
{
    C2Archive in;
    // The version goes in with the bytes because Serialize chooses the fields to read by it; a
    // wrong one would shift everything after the first difference.
    OpenBytes(in, bytes, version);
    const bool loaded = actor.Serialize(in);
    // Filled in after a failed load too, so a caller can see how far the reader came.
    if (remaining)
        *remaining = in.GetRemaining();
    return loaded;
}

// D3DX keeps the offset in the fourth row, so x, y and z are elements 12 to 14 of the 16 floats,
// as in the link matrices written below.
D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}
} // namespace

TEST(C2PhysicsActor, DefaultActorStoresItsRecord)
{
    // A new actor takes its id from this shared counter, so the counter is set before the actor is
    // made; the record must then carry 5.
    C2PhysicsActor::SetIdCounter(5);
    C2PhysicsActor actor;
    C2Archive out;
    ASSERT_TRUE(actor.Serialize(out));
    BlockWriter::ActorSpec spec;
    spec.id = 5;
    EXPECT_EQ(StoredBytes(out), BlockWriter(721).Actor(spec).Bytes());
}

TEST(C2PhysicsActor, LegacyLinkBlocks)
{
    struct Case
    {
        uint32_t version;
        // 1 announces frame links and -1 bone links; 7 is neither, so the load must fail.
        int32_t marker;
        bool loads;
        int32_t kind;
        // Bone links carry a matrix from version 56. At 55 there is none, and the loaded offset
        // must be the identity.
        bool offsetStored;
    };
    const Case cases[] = {
        {491, 1, true, S2PhysicsActorLink::kFrame, false},
        {55, -1, true, S2PhysicsActorLink::kBone, false},
        {56, -1, true, S2PhysicsActorLink::kBone, true},
        {491, 7, false, 0, false},
    };
    for (const Case& c : cases)
    {
        BlockWriter links(c.version);
        // With two links and the checks made on the second, a wrong size for the first would show:
        // the last link must give frame 20 + 1 = 21 or bone 30 + 1 = 31.
        for (int32_t i = 0; i < 2; ++i)
        {
            if (c.marker == 1)
                links.I32(100).I32(101).I32(102).I32(20 + i);
            else
            {
                links.I32(30 + i);
                if (c.version >= 56)
                    links.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1});
            }
        }
        BlockWriter::ActorSpec spec;
        spec.id = 3;
        spec.linkCount = 2;
        spec.links = &links;
        spec.legacyMarker = c.marker;
        C2PhysicsActor actor;
        ASSERT_EQ(LoadActor(actor, BlockWriter(c.version).Actor(spec).Bytes(), c.version), c.loads) << c.version;
        if (!c.loads)
        {
            // A refused marker leaves the actor without links, so there is nothing more to check
            // in this row.
            EXPECT_EQ(actor.GetLinks().GetCount(), 0);
            continue;
        }
        ASSERT_EQ(actor.GetLinks().GetCount(), 2);
        const S2PhysicsActorLink& link = actor.GetLinks()[1];
        EXPECT_EQ(link.nKind, c.kind);
        // These legacy links come back with no model or object id, although the frame form stores
        // three numbers (100 to 102) before its frame index.
        EXPECT_EQ(link.nModelId, -1);
        EXPECT_EQ(link.nObjectId, -1);
        if (c.kind == S2PhysicsActorLink::kFrame)
            EXPECT_EQ(link.nFrameIndex, 21);
        else
        {
            EXPECT_EQ(link.nBoneIndex, 31);
            EXPECT_EQ(link.mOffset, c.offsetStored ? Translation(4, 5, 6) : Translation(0, 0, 0)) << c.version;
        }
    }
}

TEST(C2PhysicsActor, VersionGatesOfTheRecord)
{
    struct Case
    {
        uint32_t version;
        bool linksToRenderer; // the record carries a set byte from 494
        float angularDamping; // 20 stored from 528, else the default
        int32_t dominance;
    };
    // The pairs 493/494 and 527/528 sit on either side of a change: the renderer flag counts from
    // 494, the stored damping and dominance from 528. Before that the defaults 10 and 0 must
    // appear, not the spec's 20 and 6.
    const Case cases[] = {
        {493, false, 10.0f, 0}, {494, true, 10.0f, 0}, {498, true, 10.0f, 0},
        {499, true, 10.0f, 0},  {527, true, 10.0f, 0}, {528, true, 20.0f, 6},
    };
    for (const Case& c : cases)
    {
        BlockWriter::ActorSpec spec;
        spec.id = 4;
        spec.linksToRenderer = 1;
        spec.dominance = 6;
        spec.body = {0.5f, 0.6f, 20.0f, 2.0f, 3.0f};
        // Nine rotation values, here the identity, then the position.
        spec.pose = {1, 0, 0, 0, 1, 0, 0, 0, 1, 7, 8, 9};
        const std::vector<uint8_t> bytes = BlockWriter(c.version).Actor(spec).Bytes();
        C2PhysicsActor actor;
        // Starts at a value other than 0, so the check below passes only if the load really
        // consumed the whole record.
        uint64_t remaining = 99;
        ASSERT_TRUE(LoadActor(actor, bytes, c.version, &remaining)) << c.version;
        EXPECT_EQ(remaining, 0u) << c.version;
        EXPECT_EQ(actor.GetLinksToRenderer(), c.linksToRenderer) << c.version;
        EXPECT_EQ(actor.GetAngularDamping(), c.angularDamping) << c.version;
        EXPECT_EQ(actor.GetDominanceGroup(), c.dominance) << c.version;
        EXPECT_EQ(actor.GetPosition(), NxVec3(7, 8, 9));
        EXPECT_EQ(actor.GetInitialPose(), NxMat34());
        // Loading sets the current pose alone: the initial pose still equals a default one, and
        // the actor reports its pose as changed.
        EXPECT_TRUE(actor.IsPoseChanged()) << c.version;

        // The stored inverse is the cache as read; it is recomputed when used.
        C2Archive out;
        out.SetVersion(c.version);
        EXPECT_TRUE(actor.Serialize(out));
        // Byte equality is asked only from 499 on; for the older rows the store need only succeed.
        if (c.version >= 499)
        {
            EXPECT_EQ(StoredBytes(out), bytes) << c.version;
        }
        // Asked for last, because this call recomputes the cached inverse, and a store made after
        // it could differ from the bytes read. With no rotation the inverse is just the negated
        // position.
        EXPECT_EQ(actor.GetInversePose().t, NxVec3(-7, -8, -9));
    }
}

TEST(C2PhysicsActor, LoadedLinksHaveNoObjectAndIdentityMatrices)
{
    BlockWriter links(721);
    // Of the five numbers after the kind, the last is the bone index. The matrix is the link's
    // offset; the current and reference matrices are not taken from it and must start as the
    // identity.
    links.Link(2, 11, 12, 13, 14, 15, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    BlockWriter shapes(721);
    shapes.Sphere(40, 0, 1.0f, 99);
    BlockWriter::ActorSpec spec;
    spec.id = 8;
    spec.shapeCount = 1;
    spec.shapes = &shapes;
    spec.linkCount = 1;
    spec.links = &links;
    C2PhysicsActor actor;
    ASSERT_TRUE(LoadActor(actor, BlockWriter(721).Actor(spec).Bytes(), 721));
    const S2PhysicsActorLink& link = actor.GetLinks()[0];
    EXPECT_EQ(link.nKind, 2);
    EXPECT_EQ(link.nBoneIndex, 15);
    EXPECT_EQ(link.mOffset, Translation(1, 2, 3));
    EXPECT_EQ(link.mCurrent, Translation(0, 0, 0));
    EXPECT_EQ(link.mReference, Translation(0, 0, 0));
    EXPECT_EQ(link.nObjectId, -1);
    EXPECT_EQ(link.nActorId, -1);
    EXPECT_EQ(link.pPositions, nullptr);
    // The shape takes the actor's id whatever its record said.
    ASSERT_EQ(actor.GetShapes().GetCount(), 1);
    EXPECT_EQ(actor.GetShapes()[0]->GetActorId(), 8);
}

TEST(C2PhysicsActor, UnknownShapeKindEndsTheLoad)
{
    BlockWriter shapes(721);
    // Kind 9 is followed by 92 more bytes, so the kind itself stops the load and not a lack of
    // data. The archive must end up marked as overrun, with no half-read shape in the actor.
    shapes.I32(9).I32(1).I32(2).I32(3).Zeros(80);
    BlockWriter::ActorSpec spec;
    spec.shapeCount = 1;
    spec.shapes = &shapes;
    C2Archive in;
    OpenBytes(in, BlockWriter(721).Actor(spec).Bytes(), 721);
    C2PhysicsActor actor;
    EXPECT_FALSE(actor.Serialize(in));
    EXPECT_TRUE(in.HasOverrun());
    EXPECT_EQ(actor.GetShapes().GetCount(), 0);
}

TEST(C2PhysicsActor, RemoveLinkMatchesTheFiveIdsOnly)
{
    C2PhysicsActor actor;
    S2PhysicsActorLink first;
    first.nKind = 1;
    first.nModelId = 3;
    first.nFrameIndex = 4;
    S2PhysicsActorLink second = first;
    // The two links differ only in this index, and this one is added first, so a search that
    // ignored it would stop at 0 instead of 1.
    second.nBoneIndex = 5;
    actor.AddLink(second);
    actor.AddLink(first);
    S2PhysicsActorLink probe = first;
    // Kind and offset take no part in the comparison: the probe differs from the first link in
    // both and still finds it.
    probe.nKind = 2;
    probe.mOffset = Translation(1, 1, 1);
    EXPECT_EQ(actor.FindLink(probe, 0), 1);
    actor.RemoveLink(probe);
    ASSERT_EQ(actor.GetLinks().GetCount(), 1);
    EXPECT_EQ(actor.GetLinks()[0].nBoneIndex, 5);
    // The owner is looked up by model id, which is 3; 4 is only the frame index.
    EXPECT_TRUE(actor.HasLinkOwner(3));
    EXPECT_FALSE(actor.HasLinkOwner(4));
}

TEST(C2PhysicsActor, ShapeOperations)
{
    C2PhysicsActor actor;
    auto* a = new C2PhysicsSphereShape();
    auto* b = new C2PhysicsBoxShape();
    a->SetLocalPosition(NxVec3(2, 0, 0));
    b->SetLocalPosition(NxVec3(0, 4, 0));
    b->SetMaterialId(6);
    actor.AddShape(a);
    actor.AddShape(b);
    // Adding the same shape twice has no effect, so the count stays 2.
    actor.AddShape(b);
    EXPECT_EQ(actor.GetShapes().GetCount(), 2);
    EXPECT_EQ(a->GetActorId(), actor.GetId());
    // The mean of the local positions: (2 + 0) / 2 = 1 and (0 + 4) / 2 = 2.
    EXPECT_EQ(actor.GetShapeCentre(), NxVec3(1, 2, 0));
    EXPECT_TRUE(actor.UsesMaterial(6));
    // One zero factor refuses the whole scale, so the radius keeps its default of 1.
    actor.ScaleShapes(NxVec3(2, 0, 2), false);
    EXPECT_EQ(a->GetRadius(), 1.0f);
    // With the flag set the sizes double but the local positions stay, as the check on (2, 0, 0)
    // shows.
    actor.ScaleShapes(NxVec3(2, 2, 2), true);
    EXPECT_EQ(a->GetRadius(), 2.0f);
    EXPECT_EQ(a->GetLocalPosition(), NxVec3(2, 0, 0));

    // The nearest shape the ray meets, by its origin.
    actor.SetPosition(NxVec3(0, 0, 10));
    int32_t hit = -1;
    // The sphere's centre is at (2, 0, 10) in the world, straight ahead on the ray. The direction
    // has length 5, so callers need not pass a unit vector.
    EXPECT_TRUE(actor.RayTest(NxVec3(-10, 0, 10), NxVec3(5, 0, 0), 100.0f, &hit));
    EXPECT_EQ(hit, a->GetId());

    // The id is read while the shape is still in the actor; after the removal only the id is used.
    const int32_t id = b->GetId();
    EXPECT_TRUE(actor.RemoveShape(id));
    EXPECT_FALSE(actor.RemoveShape(id));
    EXPECT_EQ(actor.FindShape(id), nullptr);

    // A copy has shapes of its own, as the differing pointers show, but actor and shapes keep
    // their ids, so an id alone does not tell the copy from the original.
    C2PhysicsActor copy(actor);
    EXPECT_EQ(copy.GetId(), actor.GetId());
    ASSERT_EQ(copy.GetShapes().GetCount(), 1);
    EXPECT_NE(copy.GetShapes()[0], actor.GetShapes()[0]);
    EXPECT_EQ(copy.GetShapes()[0]->GetId(), a->GetId());
}

// Shapes and actors keep no string while their name is empty; a name must still
// come through copies, renames, stores and loads in both string modes.
TEST(C2PhysicsActor, NamesSurviveCopiesRenamesStoresAndLoads)
{
    struct Case
    {
        const char* what;
        C2String name;
        uint32_t stringMode;
    };
    const C2String longName(std::u16string(300, u'q').c_str()); // longer than the reader's kept scratch
    // The order of the rows matters: the last one reads a short name after the long one, so
    // leftover characters would show.
    const Case cases[] = {
        {"empty, wide", C2String(), C2Archive::kStringModeWide},
        {"short, wide", C2String(u"Hip"), C2Archive::kStringModeWide},
        {"short, narrow", C2String(u"Hip"), 0},
        {"long, wide", longName, C2Archive::kStringModeWide},
        {"short after long, wide", C2String(u"Toe"), C2Archive::kStringModeWide},
    };
    for (const Case& c : cases)
    {
        C2PhysicsActor actor;
        actor.SetName(c.name);
        auto* shape = new C2PhysicsBoxShape();
        shape->SetName(c.name);
        actor.AddShape(shape);
        C2PhysicsActor copy(actor);
        EXPECT_EQ(copy.GetName(), c.name) << c.what;
        EXPECT_EQ(copy.FindShapeByName(c.name), copy.GetShapes()[0]) << c.what;

        C2Archive out;
        out.SetStringMode(c.stringMode);
        ASSERT_TRUE(copy.Serialize(out)) << c.what;
        C2Archive in;
        const std::vector<uint8_t> bytes = StoredBytes(out);
        OpenBytes(in, bytes, 721);
        // The mode must be the one used for storing, since it decides how the name's characters
        // are read.
        in.SetStringMode(c.stringMode);
        C2PhysicsActor loaded;
        // An old name shows in the empty row that loading replaces it and does not merely skip an
        // empty string.
        loaded.SetName(u"Before");
        ASSERT_TRUE(loaded.Serialize(in)) << c.what;
        EXPECT_EQ(in.GetRemaining(), 0u) << c.what;
        EXPECT_EQ(loaded.GetName(), c.name) << c.what;
        ASSERT_EQ(loaded.GetShapes().GetCount(), 1) << c.what;
        EXPECT_EQ(loaded.GetShapes()[0]->GetName(), c.name) << c.what;

        // Clearing the copy's name must leave the original's as it was.
        copy.SetName(C2String());
        EXPECT_EQ(copy.GetName(), C2String()) << c.what;
        EXPECT_EQ(actor.GetName(), c.name) << c.what;
    }
}
