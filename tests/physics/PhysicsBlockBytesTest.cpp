// Physics records written byte by byte from their layout tables, one fixture
// for the current form and one for each archive version gate that changes the
// layout (at the version just below the gate), read with the real readers and
// checked field by field. The other tests build their input with the tests'
// own writer; a misreading shared by that writer and the loaders passes there,
// not here.
#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsShape.h"
#include "platform/PhysXTypes.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Rows of hex digits (spaces between values for reading only), one field each.
std::vector<uint8_t> PhysicsFixtureBytes(std::initializer_list<const char*> rows)
{
    std::vector<uint8_t> bytes;
    std::string digits;
    for (const char* row : rows)
        for (const char* c = row; *c != 0; ++c)
            if (*c != ' ')
                digits.push_back(*c);
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// An archive that reads the bytes as stored at the version (strings wide, the archive's default).
struct SPhysicsFixtureArchive
{
    SPhysicsFixtureArchive(const std::vector<uint8_t>& bytes, uint32_t version)
    {
        archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        archive.RewindForLoad();
        archive.SetVersion(version);
    }
    C2Archive archive;
};

// A shape record read as the actor's reader reads it: the kind, then the shape's own reader.
std::unique_ptr<C2PhysicsShape> ReadFixtureShape(C2Archive& archive)
{
    int32_t kind = -1;
    archive.ReadInt32(kind);
    std::unique_ptr<C2PhysicsShape> shape(C2PhysicsShape::Create(kind));
    if (shape)
    {
        EXPECT_TRUE(shape->Serialize(archive)) << kind;
    }
    return shape;
}
} // namespace

TEST(PhysicsBlockBytes, CurrentBlockReadsEveryField)
{
    const std::vector<uint8_t> bytes = PhysicsFixtureBytes({
        "01000000",                   // material count
        "07000000",                   // material: id 7
        "02000000 5700 6400 0000",    // name "Wd": length 2, two units, terminator
        "0000003f",                   // restitution 0.5
        "0000803e",                   // static friction 0.25
        "0000003e",                   // dynamic friction 0.125
        "01000000",                   // actor count
        "03000000",                   // actor: id 3
        "02000000 4100 6200 0000",    // name "Ab"
        "0000803f 00000000 00000000", // pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // pose: rotation row 3 (0, 0, 1)
        "0000803f 00000040 00004040", // pose: translation (1, 2, 3)
        "0000803f 00000000 00000000", // inverse pose (from 499): rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // inverse pose (from 499): rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // inverse pose (from 499): rotation row 3 (0, 0, 1)
        "000080bf 000000c0 000040c0", // inverse pose (from 499): translation (-1, -2, -3)
        "0000803f 00000000 00000000", // initial pose (from 499): rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // initial pose (from 499): rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // initial pose (from 499): rotation row 3 (0, 0, 1)
        "00000000 00000000 00008040", // initial pose (from 499): translation (0, 0, 4)
        "0000f041",                   // mass 30
        "01000000",                   // group 1
        "01",                         // static flag 1
        "05000000",                   // dominance group 5 (from 528)
        "06000000",                   // dominance group again 6: the one kept
        // damping: sleep, linear, angular; sleep velocity: linear, angular
        "0000803e 0000003f 00000040 00004040 00008040",
        "01000000",                            // shape count
        "00000000",                            // shape: kind 0, sphere
        "0b000000",                            // shape id 11
        "01000000 5300 0000",                  // name "S"
        "0000803f 00000000 00000000",          // local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000",          // local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f",          // local pose: rotation row 3 (0, 0, 1)
        "00000000 0000803f 00000000",          // local pose: translation (0, 1, 0)
        "07000000",                            // material id 7
        "0000003f",                            // sphere radius 0.5
        "0000803f 00000000 00000000",          // inverse local pose (from 499): rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000",          // inverse local pose (from 499): rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f",          // inverse local pose (from 499): rotation row 3 (0, 0, 1)
        "00000000 000080bf 00000000",          // inverse local pose (from 499): translation (0, -1, 0)
        "03000000",                            // actor id 3 (from 499)
        "00000040",                            // mass 2 (from 529)
        "0000403f",                            // bounding sphere: radius 0.75 (no leading vector from 530)
        "0000803f 00000000 00000000 00000000", // bounding transform (from 499): row 1 (1, 0, 0, 0)
        "00000000 0000803f 00000000 00000000", // bounding transform (from 499): row 2 (0, 1, 0, 0)
        "00000000 00000000 0000803f 00000000", // bounding transform (from 499): row 3 (0, 0, 1, 0)
        "00000000 0000803f 00000000 0000803f", // bounding transform (from 499): row 4 (0, 1, 0, 1)
        "01000000",                            // link count
        // link: kind 2, model 8, entity 9, extra 10, frame -1, bone 12
        "02000000 08000000 09000000 0a000000 ffffffff 0c000000",
        "0000803f 00000000 00000000 00000000", // link offset matrix: row 1 (1, 0, 0, 0)
        "00000000 0000803f 00000000 00000000", // link offset matrix: row 2 (0, 1, 0, 0)
        "00000000 00000000 0000803f 00000000", // link offset matrix: row 3 (0, 0, 1, 0)
        "00000000 00000000 0000a040 0000803f", // link offset matrix: row 4 (0, 0, 5, 1)
        "01",                                  // links to renderer 1 (from 494)
        "01000000",                            // joint count
        "01000000",                            // joint: kind 1, spherical
        "14000000",                            // joint id 20
        "00000000 0000",                       // name "": length 0, terminator
        "03000000 ffffffff",                   // first actor 3, second actor -1
        "00000000 0000803f 00000000",          // axis (0, 1, 0)
        "0000803f 00000000 00000000",          // anchor (1, 0, 0) (no padding from 526)
        "0000c842 00004843",                   // maximum force 100, maximum torque 200
        "0000803f 00000000 00000000",          // swing axis (1, 0, 0)
        "000000bf 0000803e 0000803f",          // twist low limit: value, restitution, hardness
        "0000003f 0000803e 0000803f",          // twist high limit
        "0000403f 00000000 0000003f",          // swing limit
        "0000803f 00000040 00004040",          // twist spring: spring, damper, target value
        "00008040 0000a040 0000c040",          // swing spring
        "0000e040 00000041 00001041",          // joint spring
        "01 00 00 00 01",                      // on: twist limit, swing limit, twist spring, swing spring, joint spring
        "01000000",                            // cloth count
        "1e000000",                            // cloth: id 30
        "00000000 0000",                       // name ""
        "0b000000",                            // attached shape id 11
        "0000803f 00000000 00000000",          // global pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000",          // global pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f",          // global pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 0000803f",          // global pose: translation (0, 0, 1)
        // thickness, density, bending, stretching, damping, friction, pressure, tear
        "cdcc4c3e 0000fa43 0000403f 0000803f 0000003f 0000803e 0000803f 0000c03f",
        "01 00 01 00 00 00 01",                // seven switches
        "00000000 00000000",                   // mesh flags 0, welding distance 0 (both ignored)
        "03000000 01000000 0c000000 0c000000", // vertices 3, triangles 1, point stride 12, triangle stride 12
        // points (0, 0, 0), (1, 0, 0), (0, 1, 0)
        "00000000 00000000 00000000 0000803f 00000000 00000000 00000000 0000803f 00000000",
        "00000000 01000000 02000000", // triangle 0, 1, 2
        // link: kind 3, model, entity and extra -1, mesh 0, subset 1
        "03000000 ffffffff ffffffff ffffffff 00000000 01000000",
        "0000803f 00000000 00000000 00000000", // cloth link offset matrix: row 1 (1, 0, 0, 0)
        "00000000 0000803f 00000000 00000000", // cloth link offset matrix: row 2 (0, 1, 0, 0)
        "00000000 00000000 0000803f 00000000", // cloth link offset matrix: row 3 (0, 0, 1, 0)
        "00000000 00000000 00000000 0000803f", // cloth link offset matrix: row 4 (0, 0, 0, 1)
        "02000000",                            // collision group 2
    });
    SPhysicsFixtureArchive in(bytes, 721);
    C2PhysicsObjectBase object;
    ASSERT_TRUE(object.Serialize(in.archive));
    EXPECT_FALSE(in.archive.HasOverrun());
    EXPECT_EQ(in.archive.GetRemaining(), 0u);

    ASSERT_EQ(object.GetMaterialCount(), 1);
    const C2PhysicsMaterial* material = object.GetMaterial(0);
    EXPECT_EQ(material->GetId(), 7);
    EXPECT_EQ(material->GetName(), u"Wd");
    EXPECT_EQ(material->GetRestitution(), 0.5f);
    EXPECT_EQ(material->GetStaticFriction(), 0.25f);
    EXPECT_EQ(material->GetDynamicFriction(), 0.125f);

    ASSERT_EQ(object.GetActorCount(), 1);
    const C2PhysicsActor* actor = object.GetActor(0);
    EXPECT_EQ(actor->GetId(), 3);
    EXPECT_EQ(actor->GetName(), u"Ab");
    EXPECT_EQ(actor->GetPosition(), NxVec3(1, 2, 3));
    EXPECT_EQ(actor->GetInitialPose().t, NxVec3(0, 0, 4));
    EXPECT_EQ(actor->GetMass(), 30.0f);
    EXPECT_EQ(actor->GetGroup(), 1);
    EXPECT_TRUE(actor->IsStatic());
    EXPECT_EQ(actor->GetDominanceGroup(), 6);
    EXPECT_EQ(actor->GetSleepDamping(), 0.25f);
    EXPECT_EQ(actor->GetLinearDamping(), 0.5f);
    EXPECT_EQ(actor->GetAngularDamping(), 2.0f);
    EXPECT_EQ(actor->GetSleepLinearVelocity(), 3.0f);
    EXPECT_EQ(actor->GetSleepAngularVelocity(), 4.0f);
    EXPECT_TRUE(actor->GetLinksToRenderer());

    ASSERT_EQ(actor->GetShapes().GetCount(), 1);
    auto* sphere = dynamic_cast<const C2PhysicsSphereShape*>(actor->GetShapes()[0]);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->GetKind(), C2PhysicsShape::kSphere);
    EXPECT_EQ(sphere->GetId(), 11);
    EXPECT_EQ(sphere->GetName(), u"S");
    EXPECT_EQ(sphere->GetLocalPosition(), NxVec3(0, 1, 0));
    EXPECT_EQ(sphere->GetMaterialId(), 7);
    EXPECT_EQ(sphere->GetRadius(), 0.5f);
    EXPECT_EQ(sphere->GetActorId(), 3);
    EXPECT_EQ(sphere->GetMass(), 2.0f);
    EXPECT_EQ(sphere->GetBoundingSphere()->GetRadius(), 0.75f);
    EXPECT_EQ(sphere->GetBoundingSphere()->GetTransform()._42, 1.0f);

    ASSERT_EQ(actor->GetLinks().GetCount(), 1);
    const S2PhysicsActorLink& link = actor->GetLinks()[0];
    EXPECT_EQ(link.nKind, S2PhysicsActorLink::kBone);
    EXPECT_EQ(link.nModelId, 8);
    EXPECT_EQ(link.nEntityId, 9);
    EXPECT_EQ(link.nExtraId, 10);
    EXPECT_EQ(link.nFrameIndex, -1);
    EXPECT_EQ(link.nBoneIndex, 12);
    EXPECT_EQ(link.mOffset._43, 5.0f);
    EXPECT_EQ(link.nObjectId, -1);
    EXPECT_EQ(link.nActorId, -1);

    ASSERT_EQ(object.GetJointCount(), 1);
    auto* joint = dynamic_cast<const C2PhysicsSphericalJoint*>(object.GetJoint(0));
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetId(), 20);
    EXPECT_EQ(joint->GetFirstActorId(), 3);
    EXPECT_EQ(joint->GetSecondActorId(), -1);
    EXPECT_EQ(joint->GetAxis(), NxVec3(0, 1, 0));
    EXPECT_EQ(joint->GetAnchor(), NxVec3(1, 0, 0));
    EXPECT_EQ(joint->GetMaxForce(), 100.0f);
    EXPECT_EQ(joint->GetMaxTorque(), 200.0f);
    EXPECT_EQ(joint->GetSwingAxis(), NxVec3(1, 0, 0));
    EXPECT_EQ(joint->GetTwistLowLimit().GetValue(), -0.5f);
    EXPECT_EQ(joint->GetTwistLowLimit().GetRestitution(), 0.25f);
    EXPECT_EQ(joint->GetTwistLowLimit().GetHardness(), 1.0f);
    EXPECT_EQ(joint->GetTwistHighLimit().GetValue(), 0.5f);
    EXPECT_EQ(joint->GetSwingLimit().GetValue(), 0.75f);
    EXPECT_EQ(joint->GetSwingLimit().GetHardness(), 0.5f);
    EXPECT_EQ(joint->GetTwistSpring(), (S2PhysicsJointSpring{1, 2, 3}));
    EXPECT_EQ(joint->GetSwingSpring(), (S2PhysicsJointSpring{4, 5, 6}));
    EXPECT_EQ(joint->GetJointSpring(), (S2PhysicsJointSpring{7, 8, 9}));
    EXPECT_TRUE(joint->IsTwistLimitEnabled());
    EXPECT_FALSE(joint->IsSwingLimitEnabled());
    EXPECT_FALSE(joint->IsTwistSpringEnabled());
    EXPECT_FALSE(joint->IsSwingSpringEnabled());
    EXPECT_TRUE(joint->IsJointSpringEnabled());

    ASSERT_EQ(object.GetClothCount(), 1);
    const C2PhysicsCloth* cloth = object.GetCloth(0);
    EXPECT_EQ(cloth->GetId(), 30);
    EXPECT_EQ(cloth->GetAttachedShapeId(), 11);
    EXPECT_EQ(cloth->GetGlobalPosition(), NxVec3(0, 0, 1));
    EXPECT_EQ(cloth->GetThickness(), 0.2f);
    EXPECT_EQ(cloth->GetDensity(), 500.0f);
    EXPECT_EQ(cloth->GetBendingStiffness(), 0.75f);
    EXPECT_EQ(cloth->GetStretchingStiffness(), 1.0f);
    EXPECT_EQ(cloth->GetDampingCoefficient(), 0.5f);
    EXPECT_EQ(cloth->GetFriction(), 0.25f);
    EXPECT_EQ(cloth->GetPressure(), 1.0f);
    EXPECT_EQ(cloth->GetTearFactor(), 1.5f);
    const bool switches[7] = {true, false, true, false, false, false, true};
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(cloth->GetSwitch(i), switches[i]) << i;
    ASSERT_NE(cloth->GetReceiveBuffers(), nullptr);
    EXPECT_EQ(cloth->GetReceiveBuffers()->maxVertices, 3u);
    EXPECT_EQ(cloth->GetLink().nKind, S2PhysicsActorLink::kClothMesh);
    EXPECT_EQ(cloth->GetLink().nFrameIndex, 0);
    EXPECT_EQ(cloth->GetLink().nBoneIndex, 1);

    EXPECT_EQ(object.GetCollisionGroup(), 2);
}

// Gate 531: below it the bounding box carries a leading vector and a 3x3
// identity, the bounding hull a leading vector; the sphere's already stopped.
TEST(PhysicsBlockBytes, BoxAndHullRecordsBelow531)
{
    const std::vector<uint8_t> bytes = PhysicsFixtureBytes({
        "02000000",                   // shape: kind 2, box
        "28000000",                   // shape id 40
        "00000000 0000",              // name ""
        "0000803f 00000000 00000000", // local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // local pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00000000", // local pose: translation (0, 0, 0)
        "07000000",                   // material id 7
        "0000803f 00000040 00004040", // half extents (1, 2, 3)
        "0000803f 00000000 00000000", // inverse local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // inverse local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // inverse local pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00000000", // inverse local pose: translation (0, 0, 0)
        "03000000",                   // actor id 3
        "0000803f",                   // mass 1
        "00000000 00000000 00000000", // bounding box: leading vector, unused (before 531)
        "00008040 0000a040 0000c040", // bounding half extents (4, 5, 6)
        // 3x3 identity, unused (before 531)
        "0000803f 00000000 00000000 00000000 0000803f 00000000 00000000 00000000 0000803f",
        "0000803f 00000000 00000000 00000000", // bounding transform: row 1 (1, 0, 0, 0)
        "00000000 0000803f 00000000 00000000", // bounding transform: row 2 (0, 1, 0, 0)
        "00000000 00000000 0000803f 00000000", // bounding transform: row 3 (0, 0, 1, 0)
        "00000000 00000000 00000000 0000803f", // bounding transform: row 4 (0, 0, 0, 1)
        "03000000",                            // shape: kind 3, convex
        "29000000",                            // shape id 41
        "00000000 0000",                       // name ""
        "0000803f 00000000 00000000",          // local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000",          // local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f",          // local pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00000000",          // local pose: translation (0, 0, 0)
        "07000000",                            // material id 7
        "03000000",                            // point count 3
        // points (0, 0, 0), (2, 0, 0), (0, 2, 0)
        "00000000 00000000 00000000 00000040 00000000 00000000 00000000 00000040 00000000",
        "0000803f 00000000 00000000", // inverse local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // inverse local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // inverse local pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00000000", // inverse local pose: translation (0, 0, 0)
        "03000000",                   // actor id 3
        "0000803f",                   // mass 1
        "00000000 00000000 00000000", // bounding hull: leading vector, unused (before 531)
        "03000000",                   // hull vertex count 3
        "00000000 00000000 00000000 00000040 00000000 00000000 00000000 00000040 00000000", // hull vertices
        "03000000",                                                                         // hull index count 3
        "0000 0100 0200",                      // hull indices 0, 1, 2 (16-bit)
        "0000803f 00000000 00000000 00000000", // bounding transform: row 1 (1, 0, 0, 0)
        "00000000 0000803f 00000000 00000000", // bounding transform: row 2 (0, 1, 0, 0)
        "00000000 00000000 0000803f 00000000", // bounding transform: row 3 (0, 0, 1, 0)
        "00000000 00000000 00000000 0000803f", // bounding transform: row 4 (0, 0, 0, 1)
    });
    SPhysicsFixtureArchive in(bytes, 530);
    std::unique_ptr<C2PhysicsShape> box = ReadFixtureShape(in.archive);
    auto* boxShape = dynamic_cast<C2PhysicsBoxShape*>(box.get());
    ASSERT_NE(boxShape, nullptr);
    EXPECT_EQ(boxShape->GetId(), 40);
    EXPECT_EQ(boxShape->GetHalfExtents(), NxVec3(1, 2, 3));
    EXPECT_EQ(boxShape->GetActorId(), 3);
    EXPECT_EQ(boxShape->GetBoundingBox()->GetHalfExtents(), D3DXVECTOR3(4, 5, 6));
    std::unique_ptr<C2PhysicsShape> convex = ReadFixtureShape(in.archive);
    auto* convexShape = dynamic_cast<C2PhysicsConvexShape*>(convex.get());
    ASSERT_NE(convexShape, nullptr);
    EXPECT_EQ(convexShape->GetId(), 41);
    ASSERT_EQ(convexShape->GetVertexCount(), 3);
    EXPECT_EQ(convexShape->GetPoints()[1], NxVec3(2, 0, 0));
    const C2BoundingConvexHull* hull = convexShape->GetBoundingHull();
    ASSERT_EQ(hull->GetVertexCount(), 3);
    EXPECT_EQ(hull->GetVertices()[2], D3DXVECTOR3(0, 2, 0));
    EXPECT_EQ(hull->GetIndices(), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_FALSE(in.archive.HasOverrun());
    EXPECT_EQ(in.archive.GetRemaining(), 0u);
}

// Gate 530: below it the bounding sphere carries a leading vector, and the
// sphere, capsule and box set their volume again from their own geometry.
TEST(PhysicsBlockBytes, SphereRecordBelow530)
{
    const std::vector<uint8_t> bytes = PhysicsFixtureBytes({
        "00000000",                            // shape: kind 0, sphere
        "2a000000",                            // shape id 42
        "00000000 0000",                       // name ""
        "0000803f 00000000 00000000",          // local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000",          // local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f",          // local pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00000000",          // local pose: translation (0, 0, 0)
        "07000000",                            // material id 7
        "0000003f",                            // radius 0.5
        "0000803f 00000000 00000000",          // inverse local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000",          // inverse local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f",          // inverse local pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00000000",          // inverse local pose: translation (0, 0, 0)
        "03000000",                            // actor id 3
        "00004040",                            // mass 3
        "00000000 00000000 00000000",          // bounding sphere: leading vector, unused (before 530)
        "0000403f",                            // bounding radius 0.75 (set again from the radius before 530)
        "0000803f 00000000 00000000 00000000", // bounding transform: row 1 (1, 0, 0, 0)
        "00000000 0000803f 00000000 00000000", // bounding transform: row 2 (0, 1, 0, 0)
        "00000000 00000000 0000803f 00000000", // bounding transform: row 3 (0, 0, 1, 0)
        "00000000 00000000 00000000 0000803f", // bounding transform: row 4 (0, 0, 0, 1)
    });
    SPhysicsFixtureArchive in(bytes, 529);
    std::unique_ptr<C2PhysicsShape> shape = ReadFixtureShape(in.archive);
    auto* sphere = dynamic_cast<C2PhysicsSphereShape*>(shape.get());
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->GetId(), 42);
    EXPECT_EQ(sphere->GetRadius(), 0.5f);
    EXPECT_EQ(sphere->GetMass(), 3.0f);
    EXPECT_EQ(sphere->GetBoundingSphere()->GetRadius(), 0.5f);
    EXPECT_FALSE(in.archive.HasOverrun());
    EXPECT_EQ(in.archive.GetRemaining(), 0u);
}

// Gate 529: below it a shape record carries no mass.
TEST(PhysicsBlockBytes, CapsuleRecordBelow529)
{
    const std::vector<uint8_t> bytes = PhysicsFixtureBytes({
        "01000000",                            // shape: kind 1, capsule
        "2b000000",                            // shape id 43
        "00000000 0000",                       // name ""
        "0000803f 00000000 00000000",          // local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000",          // local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f",          // local pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00000000",          // local pose: translation (0, 0, 0)
        "07000000",                            // material id 7
        "0000003f 00000040",                   // radius 0.5, height 2
        "0000803f 00000000 00000000",          // inverse local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000",          // inverse local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f",          // inverse local pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00000000",          // inverse local pose: translation (0, 0, 0)
        "03000000",                            // actor id 3 (no mass before 529)
        "00000000 0000e040 00000000",          // bounding capsule: first point (0, 7, 0)
        "00000000 0000e0c0 00000000",          // second point (0, -7, 0)
        "00001041",                            // radius 9 (the capsule sets all three again before 530)
        "0000803f 00000000 00000000 00000000", // bounding transform: row 1 (1, 0, 0, 0)
        "00000000 0000803f 00000000 00000000", // bounding transform: row 2 (0, 1, 0, 0)
        "00000000 00000000 0000803f 00000000", // bounding transform: row 3 (0, 0, 1, 0)
        "00000000 00000000 00000000 0000803f", // bounding transform: row 4 (0, 0, 0, 1)
    });
    SPhysicsFixtureArchive in(bytes, 528);
    std::unique_ptr<C2PhysicsShape> shape = ReadFixtureShape(in.archive);
    auto* capsule = dynamic_cast<C2PhysicsCapsuleShape*>(shape.get());
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->GetId(), 43);
    EXPECT_EQ(capsule->GetRadius(), 0.5f);
    EXPECT_EQ(capsule->GetHeight(), 2.0f);
    EXPECT_EQ(capsule->GetActorId(), 3);
    EXPECT_EQ(capsule->GetMass(), 1.0f);
    EXPECT_EQ(capsule->GetBoundingCapsule()->GetFirstPoint(), D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(capsule->GetBoundingCapsule()->GetSecondPoint(), D3DXVECTOR3(0, -1, 0));
    EXPECT_EQ(capsule->GetBoundingCapsule()->GetRadius(), 0.5f);
    EXPECT_FALSE(in.archive.HasOverrun());
    EXPECT_EQ(in.archive.GetRemaining(), 0u);
}

// Gate 528: below it an actor record carries no dominance group or body values.
TEST(PhysicsBlockBytes, ActorRecordBelow528)
{
    const std::vector<uint8_t> bytes = PhysicsFixtureBytes({
        "03000000",                   // actor: id 3
        "00000000 0000",              // name ""
        "0000803f 00000000 00000000", // pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // pose: rotation row 3 (0, 0, 1)
        "0000803f 00000040 00004040", // pose: translation (1, 2, 3)
        "0000803f 00000000 00000000", // inverse pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // inverse pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // inverse pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00000000", // inverse pose: translation (0, 0, 0)
        "0000803f 00000000 00000000", // initial pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // initial pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // initial pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00008040", // initial pose: translation (0, 0, 4)
        "0000f041",                   // mass 30
        "01000000",                   // group 1
        "01",                         // static flag 1
        "00000000",                   // shape count 0 (no dominance group or body values before 528)
        "00000000",                   // link count 0
        "01",                         // links to renderer 1
    });
    SPhysicsFixtureArchive in(bytes, 527);
    C2PhysicsActor actor;
    ASSERT_TRUE(actor.Serialize(in.archive));
    EXPECT_EQ(actor.GetId(), 3);
    EXPECT_EQ(actor.GetPosition(), NxVec3(1, 2, 3));
    EXPECT_EQ(actor.GetInitialPose().t, NxVec3(0, 0, 4));
    EXPECT_EQ(actor.GetMass(), 30.0f);
    EXPECT_EQ(actor.GetGroup(), 1);
    EXPECT_TRUE(actor.IsStatic());
    EXPECT_EQ(actor.GetDominanceGroup(), 0);
    EXPECT_EQ(actor.GetSleepDamping(), 0.01f);
    EXPECT_EQ(actor.GetAngularDamping(), 10.0f);
    EXPECT_EQ(actor.GetSleepAngularVelocity(), -1.0f);
    EXPECT_TRUE(actor.GetLinksToRenderer());
    EXPECT_FALSE(in.archive.HasOverrun());
    EXPECT_EQ(in.archive.GetRemaining(), 0u);
}

// Gate 526: below it a joint record carries 36 unused bytes after the axis and 12 after the anchor.
TEST(PhysicsBlockBytes, RevoluteJointRecordBelow526)
{
    const std::vector<uint8_t> bytes = PhysicsFixtureBytes({
        "15000000",                   // joint id 21 (the kind, 2 revolute, is read by the object)
        "00000000 0000",              // name ""
        "03000000 04000000",          // first actor 3, second actor 4
        "00000000 00000000 0000803f", // axis (0, 0, 1)
        // three vectors, unused (before 526)
        "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000",
        "0000803f 00000040 00004040", // anchor (1, 2, 3)
        "00000000 00000000 00000000", // one vector, unused (before 526)
        "0000c842 00004843",          // maximum force 100, maximum torque 200
        "000000bf 0000803e 0000803f", // low limit: value, restitution, hardness
        "0000003f 0000003e 0000403f", // high limit
        "0000803f 00000040 00004040", // spring: spring, damper, target value
        "01 00",                      // limit enabled 1, spring enabled 0
    });
    SPhysicsFixtureArchive in(bytes, 525);
    std::unique_ptr<C2PhysicsJoint> read(C2PhysicsJoint::Create(C2PhysicsJoint::kRevolute));
    read->Serialize(in.archive);
    auto* joint = dynamic_cast<C2PhysicsRevoluteJoint*>(read.get());
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetId(), 21);
    EXPECT_EQ(joint->GetFirstActorId(), 3);
    EXPECT_EQ(joint->GetSecondActorId(), 4);
    EXPECT_EQ(joint->GetAxis(), NxVec3(0, 0, 1));
    EXPECT_EQ(joint->GetAnchor(), NxVec3(1, 2, 3));
    EXPECT_EQ(joint->GetMaxForce(), 100.0f);
    EXPECT_EQ(joint->GetMaxTorque(), 200.0f);
    EXPECT_EQ(joint->GetLowLimit().GetValue(), -0.5f);
    EXPECT_EQ(joint->GetLowLimit().GetRestitution(), 0.25f);
    EXPECT_EQ(joint->GetHighLimit().GetValue(), 0.5f);
    EXPECT_EQ(joint->GetHighLimit().GetRestitution(), 0.125f);
    EXPECT_EQ(joint->GetHighLimit().GetHardness(), 0.75f);
    EXPECT_EQ(joint->GetSpring(), (S2PhysicsJointSpring{1, 2, 3}));
    EXPECT_TRUE(joint->IsLimitEnabled());
    EXPECT_FALSE(joint->IsSpringEnabled());
    EXPECT_FALSE(in.archive.HasOverrun());
    EXPECT_EQ(in.archive.GetRemaining(), 0u);
}

// Gate 499: below it an actor carries no inverse or initial pose, and a shape
// no inverse pose, actor id or bounding transform.
TEST(PhysicsBlockBytes, ActorWithShapeBelow499)
{
    const std::vector<uint8_t> bytes = PhysicsFixtureBytes({
        "03000000",                   // actor: id 3
        "00000000 0000",              // name ""
        "0000803f 00000000 00000000", // pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // pose: rotation row 3 (0, 0, 1)
        "0000803f 00000040 00004040", // pose: translation (1, 2, 3)
        "0000f041",                   // mass 30
        "01000000",                   // group 1
        "01",                         // static flag 1
        "01000000",                   // shape count 1 (no inverse or initial pose before 499)
        "00000000",                   // shape: kind 0, sphere
        "2c000000",                   // shape id 44
        "00000000 0000",              // name ""
        "0000803f 00000000 00000000", // local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // local pose: rotation row 3 (0, 0, 1)
        "00000000 0000803f 00000000", // local pose: translation (0, 1, 0)
        "07000000",                   // material id 7
        "0000003f",                   // radius 0.5
        "00000000 00000000 00000000", // bounding sphere: leading vector (no inverse pose, actor id or mass before 499)
        "0000403f",                   // bounding radius 0.75 (no transform before 499)
        "00000000",                   // link count 0
        "01",                         // links to renderer 1
    });
    SPhysicsFixtureArchive in(bytes, 498);
    C2PhysicsActor actor;
    ASSERT_TRUE(actor.Serialize(in.archive));
    EXPECT_EQ(actor.GetPosition(), NxVec3(1, 2, 3));
    EXPECT_EQ(actor.GetInitialPose(), NxMat34());
    EXPECT_TRUE(actor.GetLinksToRenderer());
    ASSERT_EQ(actor.GetShapes().GetCount(), 1);
    auto* sphere = dynamic_cast<const C2PhysicsSphereShape*>(actor.GetShapes()[0]);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->GetId(), 44);
    EXPECT_EQ(sphere->GetActorId(), 3);
    EXPECT_EQ(sphere->GetLocalPosition(), NxVec3(0, 1, 0));
    EXPECT_EQ(sphere->GetMass(), 1.0f);
    EXPECT_EQ(sphere->GetBoundingSphere()->GetRadius(), 0.5f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(sphere->GetBoundingSphere()->GetTransform(), identity);
    EXPECT_FALSE(in.archive.HasOverrun());
    EXPECT_EQ(in.archive.GetRemaining(), 0u);
}

// Gate 494: below it an actor record ends after its links, without the links-to-renderer byte.
TEST(PhysicsBlockBytes, ActorWithLinkBelow494)
{
    const std::vector<uint8_t> bytes = PhysicsFixtureBytes({
        "03000000",                   // actor: id 3
        "00000000 0000",              // name ""
        "0000803f 00000000 00000000", // pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // pose: rotation row 3 (0, 0, 1)
        "0000803f 00000040 00004040", // pose: translation (1, 2, 3)
        "0000f041",                   // mass 30
        "01000000",                   // group 1
        "01",                         // static flag 1
        "00000000",                   // shape count 0
        "01000000",                   // link count 1
        // link: kind 1, model 8, entity 9, extra 10, frame 11, bone -1
        "01000000 08000000 09000000 0a000000 0b000000 ffffffff",
        "0000803f 00000000 00000000 00000000", // link offset matrix: row 1 (1, 0, 0, 0)
        "00000000 0000803f 00000000 00000000", // link offset matrix: row 2 (0, 1, 0, 0)
        "00000000 00000000 0000803f 00000000", // link offset matrix: row 3 (0, 0, 1, 0)
        "00000000 00000000 0000a040 0000803f", // link offset matrix: row 4 (0, 0, 5, 1)
        // (no links-to-renderer byte before 494)
    });
    SPhysicsFixtureArchive in(bytes, 493);
    C2PhysicsActor actor;
    ASSERT_TRUE(actor.Serialize(in.archive));
    EXPECT_FALSE(actor.GetLinksToRenderer());
    ASSERT_EQ(actor.GetLinks().GetCount(), 1);
    const S2PhysicsActorLink& link = actor.GetLinks()[0];
    EXPECT_EQ(link.nKind, S2PhysicsActorLink::kFrame);
    EXPECT_EQ(link.nModelId, 8);
    EXPECT_EQ(link.nEntityId, 9);
    EXPECT_EQ(link.nExtraId, 10);
    EXPECT_EQ(link.nFrameIndex, 11);
    EXPECT_EQ(link.nBoneIndex, -1);
    EXPECT_EQ(link.mOffset._43, 5.0f);
    EXPECT_FALSE(in.archive.HasOverrun());
    EXPECT_EQ(in.archive.GetRemaining(), 0u);
}

// Gate 492: below it links come as a legacy block and shapes carry no bounding record.
TEST(PhysicsBlockBytes, ActorWithLegacyBoneLinksBelow492)
{
    const std::vector<uint8_t> bytes = PhysicsFixtureBytes({
        "03000000",                            // actor: id 3
        "00000000 0000",                       // name ""
        "0000803f 00000000 00000000",          // pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000",          // pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f",          // pose: rotation row 3 (0, 0, 1)
        "0000803f 00000040 00004040",          // pose: translation (1, 2, 3)
        "0000f041",                            // mass 30
        "01000000",                            // group 1
        "01",                                  // static flag 1
        "01000000",                            // shape count 1
        "00000000",                            // shape: kind 0, sphere
        "2d000000",                            // shape id 45
        "00000000 0000",                       // name ""
        "0000803f 00000000 00000000",          // local pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000",          // local pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f",          // local pose: rotation row 3 (0, 0, 1)
        "00000000 00000000 00000000",          // local pose: translation (0, 0, 0)
        "07000000",                            // material id 7
        "0000003f",                            // radius 0.5 (no bounding record before 492)
        "01000000",                            // link count 1
        "ffffffff",                            // legacy link marker -1: bone links
        "06000000",                            // bone index 6
        "0000803f 00000000 00000000 00000000", // offset matrix (from 56): row 1 (1, 0, 0, 0)
        "00000000 0000803f 00000000 00000000", // offset matrix (from 56): row 2 (0, 1, 0, 0)
        "00000000 00000000 0000803f 00000000", // offset matrix (from 56): row 3 (0, 0, 1, 0)
        "00000000 00000000 0000a040 0000803f", // offset matrix (from 56): row 4 (0, 0, 5, 1)
    });
    SPhysicsFixtureArchive in(bytes, 491);
    C2PhysicsActor actor;
    ASSERT_TRUE(actor.Serialize(in.archive));
    ASSERT_EQ(actor.GetShapes().GetCount(), 1);
    auto* sphere = dynamic_cast<const C2PhysicsSphereShape*>(actor.GetShapes()[0]);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->GetId(), 45);
    EXPECT_EQ(sphere->GetRadius(), 0.5f);
    EXPECT_EQ(sphere->GetBoundingSphere()->GetRadius(), 0.0f);
    ASSERT_EQ(actor.GetLinks().GetCount(), 1);
    const S2PhysicsActorLink& link = actor.GetLinks()[0];
    EXPECT_EQ(link.nKind, S2PhysicsActorLink::kBone);
    EXPECT_EQ(link.nBoneIndex, 6);
    EXPECT_EQ(link.nModelId, -1);
    EXPECT_EQ(link.mOffset._43, 5.0f);
    EXPECT_FALSE(actor.GetLinksToRenderer());
    EXPECT_FALSE(in.archive.HasOverrun());
    EXPECT_EQ(in.archive.GetRemaining(), 0u);
}

// Gate 56: below it a legacy bone link is its bone index alone.
TEST(PhysicsBlockBytes, ActorWithLegacyBoneLinksBelow56)
{
    const std::vector<uint8_t> bytes = PhysicsFixtureBytes({
        "03000000",                   // actor: id 3
        "00000000 0000",              // name ""
        "0000803f 00000000 00000000", // pose: rotation row 1 (1, 0, 0)
        "00000000 0000803f 00000000", // pose: rotation row 2 (0, 1, 0)
        "00000000 00000000 0000803f", // pose: rotation row 3 (0, 0, 1)
        "0000803f 00000040 00004040", // pose: translation (1, 2, 3)
        "0000f041",                   // mass 30
        "01000000",                   // group 1
        "01",                         // static flag 1
        "00000000",                   // shape count 0
        "02000000",                   // link count 2
        "ffffffff",                   // legacy link marker -1: bone links
        "06000000",                   // bone index 6 (no offset matrix before 56)
        "07000000",                   // bone index 7
    });
    SPhysicsFixtureArchive in(bytes, 55);
    C2PhysicsActor actor;
    ASSERT_TRUE(actor.Serialize(in.archive));
    ASSERT_EQ(actor.GetLinks().GetCount(), 2);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(actor.GetLinks()[i].nKind, S2PhysicsActorLink::kBone) << i;
        EXPECT_EQ(actor.GetLinks()[i].nBoneIndex, 6 + i) << i;
        EXPECT_EQ(actor.GetLinks()[i].mOffset, identity) << i;
    }
    EXPECT_FALSE(in.archive.HasOverrun());
    EXPECT_EQ(in.archive.GetRemaining(), 0u);
}
