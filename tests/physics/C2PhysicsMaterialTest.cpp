/*
 * Checks how a physics material draws its id from a counter shared by the whole class, stores and
 * reads its values, and which values its setters accept. Since each construction moves that
 * counter, the tests that expect exact ids or counter values set it themselves first.
 */
#include "physics/C2PhysicsMaterial.h"

#include "foundation/C2Archive.h"
#include "tests/physics/PhysicsBlockWriter.h"

#include <gtest/gtest.h>

using namespace physics_test;

TEST(C2PhysicsMaterial, StoresItsDefaultsAndReadsThemBack)
{
    C2PhysicsMaterial::SetIdCounter(3);
    C2PhysicsMaterial material;
    EXPECT_EQ(material.GetId(), 3);
    C2Archive out;
    material.Serialize(out);
    EXPECT_EQ(StoredBytes(out), BlockWriter(721).Material(3).Bytes());

    C2Archive in;
    OpenBytes(in, StoredBytes(out), 721);
    // Construction draws a fresh id from the counter, so finding 3 afterwards shows that the id
    // came from the archive.
    C2PhysicsMaterial loaded;
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetId(), 3);
    EXPECT_EQ(loaded.GetRestitution(), 0.05f);
    EXPECT_EQ(loaded.GetStaticFriction(), 2.0f);
    EXPECT_EQ(loaded.GetDynamicFriction(), 1.0f);
}

TEST(C2PhysicsMaterial, OnlyTheMaterialDrawingIdZeroIsDefaultAndKeepsItsName)
{
    C2PhysicsMaterial::SetIdCounter(0);
    C2PhysicsMaterial first;
    C2PhysicsMaterial second;
    EXPECT_EQ(first.GetName(), u"Default");
    EXPECT_EQ(second.GetName(), u"");
    first.SetName(u"Stone");
    second.SetName(u"Stone");
    EXPECT_EQ(first.GetName(), u"Default");
    EXPECT_EQ(second.GetName(), u"Stone");
}

TEST(C2PhysicsMaterial, SettersRefuseOutOfRangeValues)
{
    struct Case
    {
        float value;
        bool restitutionTaken;
        bool frictionTaken;
    };
    // Restitution takes 0 to 1 with both ends included; friction has no upper limit at 1. So
    // 1.0001 changes only the frictions, and -0.1 leaves all three defaults.
    const Case cases[] = {{1.0f, true, true}, {1.0001f, false, true}, {-0.1f, false, false}, {0.0f, true, true}};
    for (const Case& c : cases)
    {
        C2PhysicsMaterial material;
        material.SetRestitution(c.value);
        material.SetStaticFriction(c.value);
        material.SetDynamicFriction(c.value);
        EXPECT_EQ(material.GetRestitution(), c.restitutionTaken ? c.value : 0.05f) << c.value;
        EXPECT_EQ(material.GetStaticFriction(), c.frictionTaken ? c.value : 2.0f) << c.value;
        EXPECT_EQ(material.GetDynamicFriction(), c.frictionTaken ? c.value : 1.0f) << c.value;
    }
}

TEST(C2PhysicsMaterial, SetIdRaisesTheCounterPastTheId)
{
    struct Case
    {
        int32_t counter;
        int32_t id;
        bool taken;
        int32_t counterAfter;
    };
    const Case cases[] = {{3, 10, true, 11}, {20, 10, true, 20}, {5, 2147483647, false, 5}};
    for (const Case& c : cases)
    {
        C2PhysicsMaterial material;
        // Set after the construction, which would otherwise move the counter on. Id 2147483647 is
        // refused because the counter would have to become 2147483648, which int32_t cannot hold.
        C2PhysicsMaterial::SetIdCounter(c.counter);
        EXPECT_EQ(material.SetId(c.id), c.taken);
        EXPECT_EQ(C2PhysicsMaterial::GetIdCounter(), c.counterAfter);
    }
}
