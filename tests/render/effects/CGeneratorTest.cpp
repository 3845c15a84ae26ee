// Generators: the point of each kind from the global cursor, and the fixed
// or animated transform.
#include "EffectTableFixture.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CGeneratorKindData.h"
#include "render/effects/CEffect.h"
#include "render/effects/CParticleSystem.h"
#include "TestEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>
#include <numbers>

namespace
{

using GeneratorTest = EffectTableTest;

// Create chooses the generator class from the description's type, and the caller owns the result.
// A null result passes through, which is why some tests assert on it.
std::unique_ptr<CGeneratorBase> Build(const CPSNode& data)
{
    return std::unique_ptr<CGeneratorBase>(CGeneratorBase::Create(nullptr, &data));
}

void ExpectPoint(const D3DXVECTOR3& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
}

} // namespace

TEST_F(GeneratorTest, BoxDrawsThreeFractionsTheLastGivingX)
{
    // Each fraction f maps to 2f - 1, filling z, then y, then x: 0.25 gives z = -0.5, 0.5 gives y
    // = 0 and 1.0 gives x = 1.
    tables.Fractions(0, {0.25f, 0.5f, 1.0f});
    CGeneratorBoxData data(nullptr);
    auto box = Build(data);
    ASSERT_NE(box, nullptr);
    D3DXVECTOR3 p;
    box->Generate(p, nullptr, true);
    ExpectPoint(p, 1.0f, 0.0f, -0.5f);
    EXPECT_EQ(tables.manager->GetRandomCursor(), 3);
}

TEST_F(GeneratorTest, DotIsTheOriginAndDrawsNothing)
{
    // Starting at 40 tells an untouched cursor apart from one that was reset to 0.
    tables.manager->SetRandomCursor(40);
    CGeneratorDotData data(nullptr);
    auto dot = Build(data);
    // The point starts away from the origin, so the test shows that Generate writes it.
    D3DXVECTOR3 p(7.0f, 7.0f, 7.0f);
    dot->Generate(p, nullptr, true);
    ExpectPoint(p, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(tables.manager->GetRandomCursor(), 40);
}

TEST_F(GeneratorTest, ExponentZeroPutsEveryPointOnTheSurface)
{
    // Both descriptions keep their default exponent, which is the zero this test is about.
    CGeneratorSphereData sphereData(nullptr);
    CGeneratorCylinderData cylinderData(nullptr);
    auto sphere = Build(sphereData);
    auto cylinder = Build(cylinderData);
    for (int32_t i = 0; i < 8; ++i)
    {
        // Each round owns three table entries, so no round overwrites values that another one
        // reads. The last round starts at 7 * 3 = 21.
        const auto index = static_cast<uint16_t>(i * 3);
        tables.Fractions(index, {0.1f + 0.1f * i, 0.05f * i, 0.02f + 0.1f * i});
        const float angle = 0.7f * i;
        // The direction has unit length, so any shrinking of the radius by the varying fractions
        // would show in the length check.
        tables.manager->SetRandomDirection(index, D3DXVECTOR3(std::cos(angle), std::sin(angle), 0.0f));
        tables.manager->SetRandomCursor(index);
        D3DXVECTOR3 s, c;
        sphere->Generate(s, nullptr, true);
        EXPECT_NEAR(D3DXVec3Length(&s), 1.0f, 1e-5f) << i;
        // The cursor is wound back so that the cylinder reads the same entries as the sphere did.
        tables.manager->SetRandomCursor(index);
        cylinder->Generate(c, nullptr, true);
        EXPECT_NEAR(std::hypot(c.x, c.y), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(c.z, 0.05f * i, 1e-6f) << i; // the height is the second fraction
    }
    // The sphere reads the direction first, then the fraction.
    EXPECT_EQ(tables.manager->GetRandomCursor(), 21 + 3);
}

TEST_F(GeneratorTest, AnimatedTransformBlendsTheTwoSamplesAroundThePhase)
{
    CGeneratorDotData data(nullptr);
    data.m_bAnimated = true;
    // Sample i moves by i along x, so the x translation directly shows which table position was
    // read. Unit scales keep the matrix from collapsing.
    for (uint32_t i = 0; i < data.m_TranslationTable.count; ++i)
    {
        data.m_TranslationTable.samples[i] = D3DXVECTOR3(static_cast<float>(i), 0.0f, 0.0f);
        data.m_ScaleTable.samples[i] = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    }
    auto generator = Build(data);
    D3DXMATRIX m;
    // The phase is spread over the intervals between samples: 0.5 * 127 = 63.5, halfway between
    // samples 63 and 64.
    generator->GetTransform(m, 0.5f);
    EXPECT_FLOAT_EQ(m._41, 63.5f);
    // A phase beyond 1 is held at the last sample, number 127, and does not wrap round or read
    // past the table.
    generator->GetTransform(m, 2.0f);
    EXPECT_FLOAT_EQ(m._41, 127.0f);
}

TEST_F(GeneratorTest, FixedTransformScalesThenTurnsThenMoves)
{
    struct Case
    {
        D3DXVECTOR3 scale, rotation, translation, point, expected;
    };
    // The first rotation component turns about the y axis, taking +x to -z. The second case fixes
    // the order: (1, 0, 0) scales to (2, 0, 0), turns to (0, 0, -2) and moves by 5 to (0, 0, 3).
    // Moving before turning would give another point.
    const float half = std::numbers::pi_v<float> / 2.0f;
    const Case cases[] = {
        {{1, 1, 1}, {half, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {{2, 1, 1}, {half, 0, 0}, {0, 0, 5}, {1, 0, 0}, {0, 0, 3}},
        {{1, 1, 1}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        CGeneratorBoxData data(nullptr);
        data.m_vScale = c.scale;
        data.m_vRotation = c.rotation;
        data.m_vTranslation = c.translation;
        auto generator = Build(data);
        D3DXMATRIX m;
        // The phase of 0.3 has no influence on the expected points, as this transform is fixed.
        generator->GetTransform(m, 0.3f);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &c.point, &m);
        ExpectPoint(out, c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST_F(GeneratorTest, SplineSamplesThePathAtThePhaseOrAtAFraction)
{
    CGeneratorSplineData data(nullptr);
    for (uint32_t i = 0; i < data.m_PathTable.count; ++i)
        data.m_PathTable.samples[i] = D3DXVECTOR3(0.0f, static_cast<float>(i), 0.0f);
    auto spline = Build(data);
    D3DXVECTOR3 p;
    // GenerateAt takes the path position from its argument, so the cursor stays at 0. Generate
    // below draws one fraction for it: 0.5 * 127 = 63.5.
    spline->GenerateAt(p, 1.0f, nullptr, true);
    EXPECT_FLOAT_EQ(p.y, 127.0f);
    EXPECT_EQ(tables.manager->GetRandomCursor(), 0);
    tables.Fractions(0, {0.5f});
    spline->Generate(p, nullptr, true);
    EXPECT_FLOAT_EQ(p.y, 63.5f);
    EXPECT_EQ(tables.manager->GetRandomCursor(), 1);
}

TEST_F(GeneratorTest, BonesWithoutAnEntityGiveTheOrigin)
{
    CGeneratorBonesData bones(nullptr);
    auto generator = Build(bones);
    D3DXVECTOR3 p(1.0f, 1.0f, 1.0f);
    // No emitter is passed, so there is no entity to take bones from. The point is still written,
    // and no random value is used up.
    generator->Generate(p, nullptr, true);
    ExpectPoint(p, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(tables.manager->GetRandomCursor(), 0);
}

TEST_F(GeneratorTest, EffectTrailPlacesAlongTheSystemsTrailPoints)
{
    CEffect effect;
    CParticleSystem system(&effect);
    CTestEmitter* emitter = GiveEmitter(&system);
    struct Case
    {
        std::vector<D3DXVECTOR3> points;
        float fraction;
        float spread;
        D3DXVECTOR3 direction;
        D3DXVECTOR3 expected;
    };
    const Case cases[] = {
        // Two equal points: on the point, or on the sphere of the spread about it.
        {{{3, 4, 5}, {3, 4, 5}}, 0.3f, 0.0f, {0, 0, 1}, {3, 4, 5}},
        {{{3, 4, 5}, {3, 4, 5}}, 0.3f, 5.0f, {0.6f, 0.8f, 0}, {6, 8, 5}},
        // Three points at t = 0.75: halfway along the second segment.
        {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0.75f, 0.0f, {0, 0, 1}, {10, 5, 0}},
        {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0.0f, 0.0f, {0, 0, 1}, {0, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 1.0f, 0.0f, {0, 0, 1}, {10, 10, 0}},
    };
    for (const Case& c : cases)
    {
        // The generator itself holds no points: it reaches them through the emitter passed to
        // Generate, which belongs to this system.
        system.SetTrailPoints(c.points.data(), static_cast<int32_t>(c.points.size()));
        CGeneratorEffectTrailData data(nullptr);
        // The spread scales the drawn unit vector, which is then added to the trail point: (3, 4,
        // 5) + 5 * (0.6, 0.8, 0) = (6, 8, 5).
        data.Spread() = c.spread;
        auto generator = Build(data);
        ASSERT_NE(generator, nullptr);
        tables.manager->SetRandomCursor(100);
        // The fraction covers the whole trail: with three points, 0.75 * 2 segments = 1.5, so half
        // of the second segment. The direction is read one entry later, at 101.
        tables.Fractions(100, {c.fraction});
        tables.manager->SetRandomDirection(101, c.direction);
        D3DXVECTOR3 p;
        generator->Generate(p, emitter, true);
        ExpectPoint(p, c.expected.x, c.expected.y, c.expected.z);
        // The direction is drawn even when the spread is 0, so the number of values used does not
        // depend on the settings.
        EXPECT_EQ(tables.manager->GetRandomCursor(), 102) << "one fraction, then one unit vector";
    }
    // Until points are set the table holds two points at the origin.
    CParticleSystem fresh(&effect);
    CTestEmitter* other = GiveEmitter(&fresh);
    CGeneratorEffectTrailData data(nullptr);
    data.Spread() = 2.0f;
    auto generator = Build(data);
    D3DXVECTOR3 p;
    // The cursor goes on from 102, so the direction comes from entry 103, which this test never
    // set. The expected point shows the fixture's default there to be (0, 0, 1), scaled by the
    // spread of 2.
    generator->Generate(p, other, true);
    ExpectPoint(p, 0.0f, 0.0f, 2.0f);
}

TEST_F(GeneratorTest, EmittersSharingATrailGeneratorInterleaveOnTheGlobalCursor)
{
    CEffect effect;
    CParticleSystem system(&effect);
    CTestEmitter* first = GiveEmitter(&system);
    CTestEmitter* second = GiveEmitter(&system);
    const D3DXVECTOR3 points[2] = {{0, 0, 0}, {100, 0, 0}};
    system.SetTrailPoints(points, 2);
    CGeneratorEffectTrailData data(nullptr);
    auto generator = Build(data);
    // Each call uses two entries, one for the fraction and one for the direction, so only entries
    // 0, 2 and 4 place points. On a trail 100 long they give 10, 20 and 30. With a cursor for each
    // emitter, b would also be 10.
    tables.Fractions(0, {0.1f, 0.0f, 0.2f, 0.0f, 0.3f, 0.0f});
    D3DXVECTOR3 a, b, c;
    generator->Generate(a, first, true);
    generator->Generate(b, second, true);
    generator->Generate(c, first, true);
    EXPECT_NEAR(a.x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.x, 20.0f, 1e-4f);
    EXPECT_NEAR(c.x, 30.0f, 1e-4f);
}
