// Unit actors: the name key of their type, the scale they report and where a
// bone-linked effect sits.
#include "units/actors/CUnitActor.h"

#include "gamedata/units/CUnitProperties.h"
#include "units/components/CComponentPool.h"

#include <gtest/gtest.h>

namespace
{
// A unit whose bone 2 stands rotated and scaled at (5, 6, 7).
class CBonedUnit : public CUnitActor
{
public:
    // The test hands over properties it owns on its own stack, or null; the unit keeps working
    // from them, so they have to outlive it.
    explicit CBonedUnit(CUnitProperties* properties) : CUnitActor(properties, EID_UNIT_ACTOR) {}
    bool GetBoneWorldMatrix(int32_t bone, D3DXMATRIX& out) override
    {
        // For other bones the function returns false and leaves out unwritten.
        if (bone != 2)
            return false;
        D3DXMATRIX rotation;
        D3DXMatrixRotationZ(&rotation, 0.5f);
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, 2.0f, 2.0f, 2.0f);
        D3DXMATRIX translation;
        D3DXMatrixTranslation(&translation, 5.0f, 6.0f, 7.0f);
        // D3DX multiplies row vectors, so the left matrix applies first: scale, then rotate, then
        // translate. With the translation last it is neither scaled nor turned, and row 4 stays
        // (5, 6, 7).
        D3DXMatrixMultiply(&out, &scaling, &rotation);
        D3DXMatrixMultiply(&out, &out, &translation);
        return true;
    }
};

class UnitActorTest : public ::testing::Test
{
protected:
    // The pools must exist before a test body builds a unit and go only after that unit is
    // destroyed.
    void SetUp() override { CreateComponentPools(); }
    void TearDown() override { DestroyComponentPools(); }
};

TEST_F(UnitActorTest, TheNameKeyFallsBackToTheTypeName)
{
    struct Case
    {
        const char16_t* nameid;
        const char16_t* key;
    };
    for (const Case& c : {Case{u"", u"soldiers.Grunt.name"}, Case{u"orc_grunt", u"soldiers.orc_grunt.name"}})
    {
        CUnitProperties properties;
        properties.name = C2String(u"Grunt");
        properties.nameid = C2String(c.nameid);
        CBonedUnit unit(&properties);
        EXPECT_EQ(unit.GetNameKey(), C2String(c.key));
        EXPECT_EQ(unit.GetScale(), properties.scale);
    }
    CBonedUnit bare(nullptr);
    // The number is the largest finite float.
    EXPECT_EQ(bare.GetScale().x, 3.4028235e38f) << "unset without properties";
}

TEST_F(UnitActorTest, ABoneWithoutRotationOrScaleGivesItsPositionOnly)
{
    CUnitProperties properties;
    CBonedUnit unit(&properties);
    D3DXMATRIX out;
    // With both switches off, the bone's half-radian turn and factor 2 must vanish, leaving a pure
    // translation. 0 is the success result.
    ASSERT_EQ(unit.GetTransform(&out, false, false, 2), 0);
    D3DXMATRIX expected;
    D3DXMatrixTranslation(&expected, 5.0f, 6.0f, 7.0f);
    EXPECT_EQ(out, expected);

    properties.effectscaling = D3DXVECTOR3(3.0f, 3.0f, 3.0f);
    ASSERT_EQ(unit.GetTransform(&out, true, true, 2), 0);
    D3DXVECTOR3 axis(1.0f, 0.0f, 0.0f);
    D3DXVECTOR3 moved;
    // TransformNormal ignores the translation row, so the length shows scale alone: 2 from the
    // bone times 3 from effectscaling gives 6.
    D3DXVec3TransformNormal(&moved, &axis, &out);
    EXPECT_NEAR(D3DXVec3Length(&moved), 6.0f, 1e-5f) << "the bone's scale times the effect scaling";
    EXPECT_EQ(out._41, 5.0f);
}
} // namespace
