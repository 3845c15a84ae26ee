/*
 * Checks the sun, point and spot lights through their public fields and methods: defaults,
 * visibility, flicker, copying, blending, storage and the sun's shadow views. The helpers build
 * lights whose fields differ from the defaults. The storage tests pass these through one archive
 * into another at a chosen version, so a field that was not carried over shows up as a default or
 * a rebuilt value. The shadow tests build cameras and cascade views and compare the matrices that
 * come back. Time is the one input shared outside a test: the published graphics frame time, which
 * the flicker test sets back to zero after use.
 */
#include "render/environment/C2Light.h"

#include "app/core/S2CameraParams.h"
#include "foundation/C2Archive.h"
#include "foundation/CAnimCurve.h"
#include "render/device/media/FrameTime.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Copies the stored bytes out, so the result can be compared or loaded again after the archive has
// gone out of scope.
std::vector<uint8_t> LightArchiveBytes(const C2Archive& archive)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

// Gives the fields that the version gates look at values a default sun does not have. The gate
// test depends on this: if a marked value equalled the default, a skipped field would look like a
// loaded one.
C2DirectLight MarkedSun()
{
    C2DirectLight sun;
    sun.Diffuse = D3DXVECTOR4(0.1f, 0.2f, 0.3f, 0.4f);
    sun.Specular = D3DXVECTOR4(0.5f, 0.6f, 0.7f, 0.8f);
    sun.SecondTable.samples[5] = D3DXVECTOR4(1, 2, 3, 4);
    // Two neighbouring samples hold the same value because version 270 resamples the table on
    // load. The position computed for sample 100 may round to slightly above 100, and mixing with
    // sample 101 then still gives 5.
    sun.ToneTable.samples[100] = D3DXVECTOR4(5, 6, 7, 8);
    sun.ToneTable.samples[101] = D3DXVECTOR4(5, 6, 7, 8);
    sun.AmbientUp = D3DXVECTOR4(0.5f, 0.6f, 0.7f, 2.0f);
    sun.AmbientBottom = D3DXVECTOR4(0.2f, 0.3f, 0.4f, 3.0f);
    const D3DXVECTOR3 direction(1.0f, 2.0f, -3.0f);
    // Loading and blending work with unit directions, so the marked one has unit length too: (1,
    // 2, -3) divided by the square root of 14.
    D3DXVec3Normalize(&sun.Direction, &direction);
    sun.DynamicLightScale = 2.0f;
    sun.ShadowIntensity = 0.7f;
    sun.ShadowDesaturation = 0.3f;
    sun.AmbientOcclusionMul = 0.25f;
    sun.LightMapBoost = 1.5f;
    sun.LightMapDirectIntensity = 0.6f;
    sun.LightMapDirectSpecIntensity = 0.8f;
    sun.ShadowedLightFactor = 0.9f;
    sun.AmbientOcclusionGamma = 0.4f;
    return sun;
}

// The point light counterpart of the marked sun. Phase is left alone because it is running state
// that is not part of the stored record.
C2PointLight MarkedPoint()
{
    C2PointLight light;
    light.Diffuse = D3DXVECTOR4(0.1f, 0.2f, 0.3f, 0.4f);
    light.Position = D3DXVECTOR3(1, 2, 3);
    light.Range = 200.0f;
    light.Attenuation = 2.0f;
    light.Translucency = 0.75f;
    light.IdValue = 7;
    light.JitterFrequency = 1.0f;
    light.JitterAmplitude = 2.0f;
    light.RangeFlickerFrequency = 3.0f;
    light.RangeFlickerAmplitude = 4.0f;
    light.IntensityFlickerFrequency = 5.0f;
    light.IntensityFlickerAmplitude = 6.0f;
    light.AuxiliaryValue1 = 0.5f;
    light.AuxiliaryValue2 = 0.25f;
    light.SkipFlag = true;
    return light;
}

// Stores the light at the version and loads it into a default light; the
// load must succeed and take exactly the stored bytes.
template <class Light> Light StoreAndLoadLight(Light& source, uint32_t version)
{
    // The version is set on both archives by hand because it is not among the stored bytes. If the
    // two differed, the load would expect fields the store did not write, or miss some that it
    // did.
    C2Archive out;
    out.SetVersion(version);
    EXPECT_TRUE(source.Serialize(out));
    const std::vector<uint8_t> bytes = LightArchiveBytes(out);
    C2Archive in;
    in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.SetVersion(version);
    in.RewindForLoad();
    Light loaded;
    // EXPECT is used here because the ASSERT macros return without a value and so cannot stand in
    // a function that returns a light. The version in the message tells which pass of a calling
    // loop failed.
    EXPECT_TRUE(loaded.Serialize(in)) << "version " << version;
    EXPECT_EQ(in.GetPosition(), bytes.size()) << "version " << version;
    EXPECT_FALSE(in.HasOverrun()) << "version " << version;
    return loaded;
}

// Shifts eye and target together, so the viewing direction stays the same and two cameras differ
// by a pure translation. DeriveView comes last because it works from the fields set before it; a
// caller that changes a field afterwards has to call it again.
S2CameraParams ShadowCamera(const D3DXVECTOR3& shift)
{
    S2CameraParams camera;
    camera.vEye = D3DXVECTOR3(0.0f, -100.0f, 50.0f) + shift;
    camera.vTarget = D3DXVECTOR3(0.0f, 0.0f, 0.0f) + shift;
    camera.fFieldOfView = 0.785f;
    camera.fAspect = 1.5f;
    camera.fNearPlane = 10.0f;
    camera.fFarPlane = 80000.0f;
    camera.DeriveView(0.0f, 0.0f, 1024.0f, 768.0f);
    return camera;
}

// The slice limits are fractions of the far plane: with the camera's far plane of 80000, 270 /
// 80000 ends the slice 270 units out. A map size of 0 turns texel snapping off, which gives the
// tests an unsnapped matrix to compare with.
S2ShadowView CascadeView(int32_t mapSize)
{
    S2ShadowView view;
    view.fNearFraction = 0.0f;
    view.fFarFraction = 270.0f / 80000.0f;
    view.nMapWidth = mapSize;
    view.nMapHeight = mapSize;
    return view;
}
} // namespace

// The default sun direction is (-1, -1, -1) normalised, and 1 / sqrt(3) is 0.57735. The phase of a
// new point light is checked as a range, from 0 up to but not including 1000, rather than as one
// value.
TEST(C2Light, Defaults)
{
    const C2DirectLight sun;
    EXPECT_NEAR(sun.Direction.x, -0.57735f, 1e-5f);
    EXPECT_NEAR(sun.Direction.y, -0.57735f, 1e-5f);
    EXPECT_NEAR(sun.Direction.z, -0.57735f, 1e-5f);
    EXPECT_EQ(sun.Diffuse, D3DXVECTOR4(1.0f, 1.0f, 0.8f, 1.0f));
    EXPECT_EQ(sun.SecondTable.count, 64u);
    EXPECT_EQ(sun.ToneTable.count, 256u);
    EXPECT_EQ(sun.ToneTable.rangeLength, 1.0f);
    EXPECT_EQ(sun.ToneTable.rangeStart, 0.0f);

    const C2SpotLight spot;
    EXPECT_EQ(spot.Direction, D3DXVECTOR3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(spot.ConeAngle, 1.5707964f);

    C2PointLight point;
    EXPECT_TRUE(point.IsVisible());
    EXPECT_GE(point.Phase, 0.0f);
    EXPECT_LT(point.Phase, 1000.0f);
    D3DXMATRIX m;
    point.Position = D3DXVECTOR3(1, 2, 3);
    point.GetTransform(m);
    // The diagonal is twice the range, so a unit shape is scaled to the light's diameter: the
    // default range of 100 gives 200. The position goes into the last row, as Direct3D row vectors
    // need.
    EXPECT_EQ(m, D3DXMATRIX(200, 0, 0, 0, 0, 200, 0, 0, 0, 0, 200, 0, 1, 2, 3, 1));
    // The matrix still holds the point light's transform here, so finding the identity shows that
    // the spot light wrote it.
    spot.GetTransform(m);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
}

// A light is visible when its range and at least one colour value, diffuse or specular and
// including the fourth component, are above 0.001. The limit itself counts as dark, and a tiny
// range hides even a fully white light.
TEST(C2Light, Visibility)
{
    struct Case
    {
        const char* what;
        D3DXVECTOR4 diffuse, specular;
        float range;
        bool visible;
    } cases[] = {
        {"all colour values at most 0.001", {0.001f, 0, 0, 0.001f}, {0, 0.001f, 0, 0}, 100.0f, false},
        {"one specular value above", {0, 0, 0, 0}, {0, 0, 0, 0.0011f}, 100.0f, true},
        {"range at most 0.001", {1, 1, 1, 1}, {1, 1, 1, 1}, 0.001f, false},
    };
    for (const Case& c : cases)
    {
        C2PointLight point;
        C2SpotLight spot;
        point.Diffuse = spot.Diffuse = c.diffuse;
        point.Specular = spot.Specular = c.specular;
        point.Range = spot.Range = c.range;
        EXPECT_EQ(point.IsVisible(), c.visible) << c.what;
        EXPECT_EQ(spot.IsVisible(), c.visible) << c.what;
    }
    C2PointLight aux;
    EXPECT_FALSE(aux.HasAuxiliaryValues());
    // A first value of 0.002 next to a second value of -1 counts as having auxiliary values, so a
    // negative partner does not cancel the other.
    aux.AuxiliaryValue1 = 0.002f;
    aux.AuxiliaryValue2 = -1.0f;
    EXPECT_TRUE(aux.HasAuxiliaryValues());
}

TEST(C2Light, PointPhaseAndFlicker)
{
    C2PointLight light;
    light.Phase = 0.0f;
    // Advance takes milliseconds while the phase counts seconds and wraps at 1000. 2001 steps of
    // 500 ms make 1000.5 s, which leaves 0.5. Steps of half a second are exact in floating point,
    // so no rounding builds up on the way.
    for (int i = 0; i < 2001; ++i)
        light.Advance(500.0f);
    EXPECT_FLOAT_EQ(light.Phase, 0.5f);
    // Zero jitter and flicker: offset 0 and both factors 1, however long it runs.
    EXPECT_EQ(light.PositionOffset, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(light.RangeScale, 1.0f);
    EXPECT_EQ(light.IntensityMultiplier, 1.0f);

    // Update steps by the graphics thread's frame time.
    PublishGraphicsFrameTime(250.0f, 1.0f);
    light.Update();
    // The frame time is shared state that outlives the test, so it goes back to zero. The 250 ms
    // published before moved the phase from 0.5 to 0.75.
    PublishGraphicsFrameTime(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(light.Phase, 0.75f);

    light.JitterAmplitude = 2.0f;
    light.JitterFrequency = 10.0f;
    light.RangeFlickerAmplitude = 1.0f;
    light.RangeFlickerFrequency = 1.0f;
    // A step of zero recomputes the offset and the factors from the new settings without moving
    // the phase, so the expected values below can use 0.75.
    light.Advance(0.0f);
    // The frequencies reach the wave scaled by a tenth: a jitter frequency of 10 arrives as 1.0
    // for x and 1.2 for y. The differing frequencies and offsets keep the axes from moving in
    // step.
    EXPECT_FLOAT_EQ(light.PositionOffset.x, 2.0f * FlickerWave(0.75f, 1.0f, 2.1f));
    EXPECT_FLOAT_EQ(light.PositionOffset.y, 2.0f * FlickerWave(0.75f, 1.2f, 1.1f));
    // Adding 1 and halving maps the wave from -1..1 to 0..1, so with an amplitude of 1 the range
    // factor moves between 1 and 1.1 and never shrinks the light.
    EXPECT_FLOAT_EQ(light.RangeScale, std::pow(1.1f, (FlickerWave(0.75f, 0.1f, 3.9f) + 1.0f) * 0.5f));
    EXPECT_EQ(light.IntensityMultiplier, 1.0f);
    // The five weights add up to 1, which keeps this sum of sines within -1..1.
    EXPECT_NEAR(FlickerWave(0.0f, 1.0f, 0.0f),
                0.3f * std::sin(1.8f) + 0.1f * std::sin(1.0f) + 0.4f * std::sin(1.2f) + 0.1f * std::sin(2.7f) +
                    0.1f * std::sin(3.0f),
                1e-6f);
}

// A copy continues the flicker of its source, while an assigned light keeps its own phase. Equals
// must therefore ignore the phase: 3 and 12.5 still compare equal below.
TEST(C2Light, CopyTakesThePhaseAndAssignmentKeepsIt)
{
    C2PointLight source = MarkedPoint();
    source.Phase = 12.5f;
    const C2PointLight copy(source);
    EXPECT_EQ(copy.Phase, 12.5f);
    EXPECT_TRUE(copy.Equals(source));
    C2PointLight target;
    target.Phase = 3.0f;
    target = source;
    EXPECT_EQ(target.Phase, 3.0f);
    EXPECT_TRUE(target.Equals(source));
    EXPECT_EQ(target.SkipFlag, true);

    C2DirectLight sun = MarkedSun();
    sun.Name = C2String(u"noon");
    // One key in the source makes the difference visible: the copy has none, and yet Equals holds,
    // so the tone curves take no part in the comparison.
    sun.ToneCurves[0].AddKey(0.5f);
    const C2DirectLight sunCopy(sun);
    EXPECT_TRUE(sunCopy.Equals(sun));
    EXPECT_EQ(sunCopy.Name, sun.Name);
    EXPECT_EQ(sunCopy.ToneCurves[0].GetKeyCount(), 0) << "authoring curves are not copied";
}

// Each colour channel has four floats, its linear x, y, z terms and then its constant, so the
// constants sit at 3, 7 and 11. With equal colours above and below nothing depends on direction,
// and the linear terms are zero. Index 27 is a fixed 1.
TEST(C2Light, SunSHCoefficientsFromEqualAmbientColours)
{
    const C2DirectLight sun;
    const float* sh = sun.SHCoefficients.m_aValues;
    for (int i = 0; i < 28; ++i)
    {
        if (i == 3 || i == 7 || i == 11 || i == 27)
            continue;
        EXPECT_EQ(sh[i], 0.0f) << "term " << i;
    }
    EXPECT_EQ(sh[27], 1.0f);
    // The ambient colours are raised to the power 2.2 before use, so 0.67 becomes 0.4143.
    // Comparing ratios between channels cancels the scale they share.
    const float red = std::pow(0.67f, 2.2f), green = std::pow(0.717f, 2.2f), blue = std::pow(0.875f, 2.2f);
    EXPECT_NEAR(red, 0.4143f, 1e-4f);
    EXPECT_NEAR(sh[7] / sh[3], green / red, 1e-5f);
    EXPECT_NEAR(sh[11] / sh[3], blue / red, 1e-5f);
    EXPECT_NEAR(sh[7] / sh[3], 0.4810f / 0.4143f, 1e-3f);
    EXPECT_NEAR(sh[11] / sh[3], 0.7454f / 0.4143f, 1e-3f);

    // A brighter top gives the linear z term of each channel.
    C2DirectLight lit;
    lit.AmbientUp = D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f);
    lit.AmbientBottom = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 1.0f);
    // The coefficients do not follow the colour fields by themselves, so they are rebuilt after
    // the colours change.
    lit.BuildSHCoefficients();
    EXPECT_GT(lit.SHCoefficients.m_aValues[2], 0.0f);
    EXPECT_EQ(lit.SHCoefficients.m_aValues[0], 0.0f);
}

TEST(C2Light, Blending)
{
    C2DirectLight a;
    C2DirectLight b = MarkedSun();
    // A stored direction is normalised: one that normalising leaves as it is.
    for (int i = 0; i < 4; ++i)
        D3DXVec3Normalize(&b.Direction, &b.Direction);
    // Blending normalises its result, and normalising a vector that is already unit length can
    // still change its last bit. The exact comparisons below hold only for a direction that passes
    // through unchanged, so this is asserted first.
    D3DXVECTOR3 again;
    D3DXVec3Normalize(&again, &b.Direction);
    ASSERT_EQ(again, b.Direction);
    a.Lerp(b, 1.0f);
    EXPECT_EQ(a.Direction, b.Direction);
    EXPECT_TRUE(a.Equals(b));

    // A weighted sum: Zero, then AddWeighted per source, then FinishBlend.
    C2DirectLight sum;
    // Zero also clears the fixed last coefficient, which a new sun has at 1, and FinishBlend puts
    // it back. Leaving out Zero would add the sources on top of the defaults.
    sum.Zero();
    EXPECT_EQ(sum.SHCoefficients.m_aValues[27], 0.0f);
    sum.AddWeighted(b, 0.5f);
    sum.AddWeighted(b, 0.5f);
    sum.FinishBlend();
    EXPECT_NEAR(sum.ShadowIntensity, 0.7f, 1e-6f);
    EXPECT_NEAR(sum.Direction.y, b.Direction.y, 1e-6f);
    EXPECT_EQ(sum.ToneTable.rangeLength, 1.0f);
    EXPECT_EQ(sum.SHCoefficients.m_aValues[27], 1.0f);

    C2PointLight p, q = MarkedPoint();
    p.Phase = 4.0f;
    // Halfway between the default range of 100 and 200 gives 150. The id cannot be averaged and is
    // taken whole from the other light, and the phase stays the light's own.
    p.Lerp(q, 0.5f);
    EXPECT_EQ(p.IdValue, 7);
    EXPECT_EQ(p.Range, 150.0f);
    EXPECT_EQ(p.Phase, 4.0f);
    EXPECT_FALSE(p.SkipFlag) << "the flag is not blended";
    p.Zero();
    EXPECT_EQ(p.Range, 0.0f);
    EXPECT_EQ(p.IntensityMultiplier, 0.0f);
    EXPECT_EQ(p.Phase, 4.0f);

    C2SpotLight s;
    // A zeroed spot light keeps its downward direction, since a zero vector could not be
    // normalised. Blending halfway to (1, 0, 0) gives (0.5, 0, -0.5), which normalises to an x of
    // sqrt(0.5).
    s.Zero();
    EXPECT_EQ(s.Direction, D3DXVECTOR3(0.0f, 0.0f, -1.0f));
    C2SpotLight t;
    t.Direction = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    t.IdValue = 3;
    s.Lerp(t, 0.5f);
    EXPECT_NEAR(s.Direction.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(s.IdValue, 3);
}

TEST(C2Light, SunStoredAtTheNewestVersionLoadsEqual)
{
    C2DirectLight sun = MarkedSun();
    const C2DirectLight loaded = StoreAndLoadLight(sun, 721);
    EXPECT_TRUE(loaded.Equals(sun));
    C2PointLight point = MarkedPoint();
    EXPECT_TRUE(StoreAndLoadLight(point, 721).Equals(point));
    C2SpotLight spot;
    spot.IdValue = 9;
    spot.Translucency = 0.5f;
    EXPECT_TRUE(StoreAndLoadLight(spot, 721).Equals(spot));
}

// Each row names the last version without a field and the first one with it. Moving a gate by one
// version fails one of the two checks, and the helper also notices if storing and loading disagree
// about the length.
TEST(C2Light, SunVersionGates)
{
    const C2DirectLight fresh;
    struct Case
    {
        uint32_t below, from;
        const char* what;
        std::function<bool(const C2DirectLight&)> hasStored; // the stored value arrived
    } cases[] = {
        {9, 10, "second table", [](const C2DirectLight& l) { return l.SecondTable.samples[5].x == 1.0f; }},
        {10, 11, "ambient bottom", [](const C2DirectLight& l) { return l.AmbientBottom.w == 3.0f; }},
        {269, 270, "tone table read (not rebuilt from identity curves)",
         [](const C2DirectLight& l) { return std::fabs(l.ToneTable.samples[100].x - 5.0f) < 1e-3f; }},
        {489, 490, "ambient occlusion multiplier", [](const C2DirectLight& l) { return l.AmbientOcclusionMul == 0.25f; }},
        {500, 501, "light map boost", [](const C2DirectLight& l) { return l.LightMapBoost == 1.5f; }},
        {564, 565, "ambient occlusion gamma", [](const C2DirectLight& l) { return l.AmbientOcclusionGamma == 0.4f; }},
        {631, 632, "shadow desaturation", [](const C2DirectLight& l) { return l.ShadowDesaturation == 0.3f; }},
        {667, 668, "light map direct", [](const C2DirectLight& l) { return l.LightMapDirectIntensity == 0.6f; }},
        {672, 673, "light map specular", [](const C2DirectLight& l) { return l.LightMapDirectSpecIntensity == 0.8f; }},
        {685, 686, "shadowed light factor", [](const C2DirectLight& l) { return l.ShadowedLightFactor == 0.9f; }},
    };
    for (const Case& c : cases)
    {
        C2DirectLight sun = MarkedSun();
        EXPECT_FALSE(c.hasStored(StoreAndLoadLight(sun, c.below))) << c.what << " at " << c.below;
        EXPECT_TRUE(c.hasStored(StoreAndLoadLight(sun, c.from))) << c.what << " at " << c.from;
    }

    // Before 141 no tone table is stored; from 141 to 551 an old table of any
    // count is resampled to 256; from 552 the table is stored as it is.
    C2DirectLight sun = MarkedSun();
    auto size = [&](uint32_t version) {
        C2Archive a;
        a.SetVersion(version);
        sun.Serialize(a);
        return LightArchiveBytes(a).size();
    };
    // The table adds a 4-byte count, 256 samples of 16 bytes and two floats for its range, 4108
    // bytes in total.
    EXPECT_EQ(size(141) - size(140), 4u + 256u * 16u + 8u);
    sun.ToneTable = S2Vector4Table(3);
    sun.ToneTable.samples[2] = D3DXVECTOR4(2, 4, 6, 8);
    const C2DirectLight old = StoreAndLoadLight(sun, 551);
    ASSERT_EQ(old.ToneTable.count, 256u);
    EXPECT_EQ(old.ToneTable.samples[255], D3DXVECTOR4(2, 4, 6, 8));
    // Sample 191 maps to position 191 / 255 * 2 = 1.498 in the three-sample table. That lies
    // between sample 1, which is zero, and sample 2, whose x is 2, so the result is 0.498 * 2 =
    // 0.996.
    EXPECT_NEAR(old.ToneTable.samples[191].x, (191.0f / 255.0f * 2.0f - 1.0f) * 2.0f, 1e-5f);
    EXPECT_EQ(StoreAndLoadLight(sun, 552).ToneTable.count, 3u);

    // Before 270 the tone curves are rebuilt and baked: identity ramps and a constant 1.
    const C2DirectLight rebuilt = StoreAndLoadLight(sun, 269);
    // The sun still holds the three-sample table, and version 269 stores it. The load has to read
    // past those bytes and then replace the table with the baked one.
    EXPECT_EQ(rebuilt.ToneCurves[0].GetKeyCount(), 2);
    EXPECT_NEAR(rebuilt.ToneTable.samples[255].x, 1.0f, 1e-5f);
    // The fourth component is checked at sample 0, where the three ramps are still 0, so a 1 here
    // can only come from the constant curve.
    EXPECT_NEAR(rebuilt.ToneTable.samples[0].w, 1.0f, 1e-5f);
    EXPECT_EQ(fresh.ToneCurves[0].GetKeyCount(), 0);
}

// Old files rebuild the same curves for every sun of a section: each load
// must give what a bake of those curves of its own gives, bit for bit, the
// first one and those after it alike.
TEST(C2Light, RebuiltToneCurvesBakeAsAFreshBakeForEveryLoad)
{
    CAnimCurve curves[4];
    // The fourth curve gets no keys and bakes from its default value of 1. The other three run
    // from 0 to 1 with a tangent of 1, the slope of a straight line.
    curves[3].Reset(1, 1.0f, 1);
    for (int i = 0; i < 3; ++i)
        for (float time : {0.0f, 1.0f})
        {
            SCurveKey* key = curves[i].AddKey(time);
            key->SetValue(0, time);
            key->SetTangents(0, 1.0f);
        }
    S2Vector4Table baked(C2DirectLight::kToneTableCount);
    BakeCurvesToTable(baked, &curves[0], &curves[1], &curves[2], &curves[3]);
    C2DirectLight sun = MarkedSun();
    // Version 100 has no tone table in the archive, while 269 and 200 have one that must be
    // skipped. Loading three times in a row shows that one load leaves nothing behind that changes
    // the next.
    for (uint32_t version : {100u, 269u, 200u})
    {
        const C2DirectLight loaded = StoreAndLoadLight(sun, version);
        ASSERT_EQ(loaded.ToneTable.count, baked.count) << version;
        EXPECT_EQ(std::memcmp(loaded.ToneTable.samples.get(), baked.samples.get(), baked.count * sizeof(D3DXVECTOR4)),
                  0)
            << version;
        EXPECT_EQ(loaded.ToneTable.rangeStart, baked.rangeStart);
        EXPECT_EQ(loaded.ToneTable.rangeLength, baked.rangeLength);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ(loaded.ToneCurves[i].GetKeyCount(), curves[i].GetKeyCount()) << i;
            EXPECT_EQ(loaded.ToneCurves[i].GetDefaultValue(), curves[i].GetDefaultValue()) << i;
            for (int k = 0; k < curves[i].GetKeyCount(); ++k)
                EXPECT_EQ(loaded.ToneCurves[i].GetKey(k)->GetValue(0), curves[i].GetKey(k)->GetValue(0)) << i;
        }
    }
}

// Resampling normally interpolates over count - 1 intervals, which does not work for these two
// counts. An empty table has to give zeros, and a single sample has to fill the whole table.
// Version 300 lies in the range that resamples.
TEST(C2Light, OldToneTablesOfNoneOrOneSample)
{
    for (uint32_t n : {0u, 1u})
    {
        C2DirectLight sun = MarkedSun();
        // Samples and count are changed together, because storing relies on the count to know how
        // many samples there are.
        sun.ToneTable.samples.reset();
        sun.ToneTable.count = 0;
        if (n == 1)
        {
            sun.ToneTable.samples = std::make_unique<D3DXVECTOR4[]>(1);
            sun.ToneTable.samples[0] = D3DXVECTOR4(0.5f, 0.25f, 1.0f, 2.0f);
            sun.ToneTable.count = 1;
        }
        const C2DirectLight loaded = StoreAndLoadLight(sun, 300);
        ASSERT_EQ(loaded.ToneTable.count, 256u);
        const D3DXVECTOR4 expected = n == 0 ? D3DXVECTOR4(0, 0, 0, 0) : D3DXVECTOR4(0.5f, 0.25f, 1.0f, 2.0f);
        for (uint32_t k : {0u, 128u, 255u})
            EXPECT_EQ(loaded.ToneTable.samples[k], expected) << n << " samples, tone sample " << k;
    }
}

TEST(C2Light, PointAndSpotVersionGates)
{
    struct Case
    {
        uint32_t below, from;
        const char* what;
        std::function<bool(const C2PointLight&)> hasStored;
    } cases[] = {
        {122, 123, "id value", [](const C2PointLight& l) { return l.IdValue == 7; }},
        {215, 216, "flicker", [](const C2PointLight& l) { return l.IntensityFlickerAmplitude == 6.0f; }},
        {485, 486, "auxiliary values", [](const C2PointLight& l) { return l.AuxiliaryValue2 == 0.25f; }},
        {649, 650, "skip flag", [](const C2PointLight& l) { return l.SkipFlag; }},
        {691, 692, "translucency", [](const C2PointLight& l) { return l.Translucency == 0.75f; }},
    };
    for (const Case& c : cases)
    {
        C2PointLight light = MarkedPoint();
        EXPECT_FALSE(c.hasStored(StoreAndLoadLight(light, c.below))) << c.what << " at " << c.below;
        EXPECT_TRUE(c.hasStored(StoreAndLoadLight(light, c.from))) << c.what << " at " << c.from;
    }
    C2PointLight light = MarkedPoint();
    // Before 692 the translucency is not stored but derived from the range: 200 * 0.023 = 4.6.
    EXPECT_FLOAT_EQ(StoreAndLoadLight(light, 691).Translucency, 200.0f * 0.023f);

    C2SpotLight spot;
    spot.IdValue = 5;
    EXPECT_EQ(StoreAndLoadLight(spot, 122).IdValue, 0);
    EXPECT_EQ(StoreAndLoadLight(spot, 123).IdValue, 5);
}

// A round trip alone would still pass if storing and loading shared the same mistake, so this
// record fixes the layout itself: 23 little-endian values of 4 bytes and one flag byte, 93 bytes
// in total. Translucency stands before the id although it was gated in at a later version.
TEST(C2Light, LoadsAPointLightWrittenByteByByte)
{
    const uint8_t bytes[] = {
        0x00, 0x00, 0x80, 0x3F, // diffuse r = 1.0
        0x00, 0x00, 0x00, 0x3F, // diffuse g = 0.5
        0x00, 0x00, 0x80, 0x3E, // diffuse b = 0.25
        0x00, 0x00, 0x00, 0x40, // diffuse intensity = 2.0
        0x00, 0x00, 0x00, 0x00, // specular r = 0
        0x00, 0x00, 0x00, 0x00, // specular g = 0
        0x00, 0x00, 0x00, 0x00, // specular b = 0
        0x00, 0x00, 0x80, 0x3F, // specular intensity = 1.0
        0x00, 0x00, 0x20, 0x41, // position x = 10
        0x00, 0x00, 0x80, 0xBF, // position y = -1
        0x00, 0x00, 0x00, 0x41, // position z = 8
        0x00, 0x00, 0xC8, 0x42, // range = 100
        0x00, 0x00, 0x40, 0x40, // attenuation = 3
        0x00, 0x00, 0x00, 0x3F, // translucency = 0.5
        0x2A, 0x00, 0x00, 0x00, // id value = 42 (v > 122)
        0x00, 0x00, 0x80, 0x3F, // jitter frequency = 1 (v > 215)
        0x00, 0x00, 0x00, 0x40, // jitter amplitude = 2
        0x00, 0x00, 0x40, 0x40, // range flicker frequency = 3
        0x00, 0x00, 0x80, 0x40, // range flicker amplitude = 4
        0x00, 0x00, 0x00, 0x3F, // intensity flicker frequency = 0.5
        0x00, 0x00, 0x80, 0x3E, // intensity flicker amplitude = 0.25
        0x00, 0x00, 0x20, 0x41, // auxiliary value 1 = 10 (v > 485)
        0x00, 0x00, 0x80, 0xBF, // auxiliary value 2 = -1
        0x01,                   // skip flag (v > 649)
    };
    C2Archive a;
    a.SetData(bytes, sizeof bytes);
    a.SetVersion(721);
    a.RewindForLoad();
    C2PointLight light;
    ASSERT_TRUE(light.Serialize(a));
    EXPECT_EQ(a.GetPosition(), sizeof bytes);
    EXPECT_EQ(light.Diffuse, D3DXVECTOR4(1.0f, 0.5f, 0.25f, 2.0f));
    EXPECT_EQ(light.Specular, D3DXVECTOR4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(light.Position, D3DXVECTOR3(10.0f, -1.0f, 8.0f));
    EXPECT_EQ(light.Range, 100.0f);
    EXPECT_EQ(light.Attenuation, 3.0f);
    EXPECT_EQ(light.Translucency, 0.5f);
    EXPECT_EQ(light.IdValue, 42);
    EXPECT_EQ(light.JitterFrequency, 1.0f);
    EXPECT_EQ(light.RangeFlickerAmplitude, 4.0f);
    EXPECT_EQ(light.IntensityFlickerAmplitude, 0.25f);
    EXPECT_EQ(light.AuxiliaryValue1, 10.0f);
    EXPECT_EQ(light.AuxiliaryValue2, -1.0f);
    EXPECT_TRUE(light.SkipFlag);

    C2Archive back;
    back.SetVersion(721);
    light.Serialize(back);
    EXPECT_EQ(LightArchiveBytes(back), std::vector<uint8_t>(bytes, bytes + sizeof bytes));

    // Every shorter record, and a flag byte that is neither 0 nor 1, is refused
    // and leaves the light as it was.
    std::vector<uint8_t> damaged(bytes, bytes + sizeof bytes);
    damaged.back() = 2;
    // Lengths 0 to 92 cut the intact record short; at 93 the record is complete but its flag byte
    // is 2.
    for (size_t length = 0; length <= sizeof bytes; ++length)
    {
        const bool flagCase = length == sizeof bytes;
        C2Archive cut;
        cut.SetData(flagCase ? damaged.data() : bytes, static_cast<uint32_t>(length));
        cut.SetVersion(721);
        cut.RewindForLoad();
        // Starting from marked values makes a partial write visible. A load must therefore check
        // the whole record before it changes the light.
        C2PointLight target = MarkedPoint();
        EXPECT_FALSE(target.Serialize(cut)) << "length " << length;
        EXPECT_TRUE(target.Equals(MarkedPoint())) << "length " << length;
    }
}

TEST(C2Light, SunShadowViews)
{
    const C2DirectLight sun;
    S2ShadowView box;
    sun.FitShadowToBox(box, D3DXVECTOR3(-100, -50, -10), D3DXVECTOR3(100, 50, 10));
    EXPECT_EQ(box.vSphereCenter, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(box.vLightViewCenter, D3DXVECTOR3(0, 0, 0));
    // A view fitted to a box has no bounding sphere to limit it, so its radius is set to the
    // largest float.
    EXPECT_EQ(box.fSphereRadius, FLT_MAX);
    EXPECT_NEAR(box.vRight.x, -std::sqrt(0.5f), 1e-6f);
    // The box's centre lies at the middle of the light's clip volume.
    D3DXVECTOR3 clip;
    const D3DXVECTOR3 origin(0, 0, 0);
    D3DXVec3TransformCoord(&clip, &origin, &box.mViewProjection);
    EXPECT_NEAR(clip.x, 0.0f, 1e-6f);
    EXPECT_NEAR(clip.z, 0.5f, 1e-6f);

    // Degenerate slices draw nothing.
    for (float far : {0.0f, -0.5f, 0.1f})
    {
        S2ShadowView view = CascadeView(1024);
        view.fNearFraction = 0.1f;
        view.fFarFraction = far;
        // Radius and matrix start with leftover values, so the checks below show that a refused
        // slice resets both. A far limit equal to the near one, 0.1, counts as empty too.
        view.fSphereRadius = 9.0f;
        view.mViewProjection._11 = 5.0f;
        EXPECT_FALSE(sun.ComputeShadowView(view, ShadowCamera(D3DXVECTOR3(0, 0, 0)))) << "far " << far;
        EXPECT_TRUE(D3DXMatrixIsIdentity(&view.mViewProjection));
        EXPECT_EQ(view.fSphereRadius, 0.0f);
    }
}

TEST(C2Light, ShadowViewSnapsToWholeTexels)
{
    const C2DirectLight sun;
    const S2CameraParams camera = ShadowCamera(D3DXVECTOR3(0, 0, 0));
    S2ShadowView raw = CascadeView(0); // no map size: no snapping
    ASSERT_TRUE(sun.ComputeShadowView(raw, camera));
    S2ShadowView snapped = CascadeView(1024);
    ASSERT_TRUE(sun.ComputeShadowView(snapped, camera));
    EXPECT_EQ(snapped.fSphereRadius, raw.fSphereRadius);
    EXPECT_GT(raw.fSphereRadius, 0.0f);
    // Clip space is 2 units wide, so one of the 1024 texels covers 2 / 1024 of it. Snapping cuts
    // the translation toward zero to a multiple of that.
    const float texel = 2.0f / 1024.0f;
    EXPECT_EQ(snapped.mViewProjection._41, std::trunc(raw.mViewProjection._41 / texel) * texel);

    // A third of a texel across the light view, in the direction that stays
    // within the same texel.
    const float worldTexel = 2.0f * raw.fSphereRadius / 1024.0f;
    const float position = raw.mViewProjection._41 / texel;
    const float fraction = position - std::trunc(position);
    // The light view's x axis is the negated right vector.
    // Moving along the right vector raises the x translation by a third of a texel.
    const float sign = fraction >= 0.0f ? (fraction < 0.5f ? 1.0f : -1.0f) : (fraction > -0.5f ? -1.0f : 1.0f);
    const D3DXVECTOR3 shift = raw.vRight * (sign * worldTexel / 3.0f);
    S2ShadowView movedRaw = CascadeView(0);
    S2ShadowView moved = CascadeView(1024);
    ASSERT_TRUE(sun.ComputeShadowView(movedRaw, ShadowCamera(shift)));
    ASSERT_TRUE(sun.ComputeShadowView(moved, ShadowCamera(shift)));
    // Without this check the equal snapped matrices could simply mean that the shift had no
    // effect.
    EXPECT_NE(movedRaw.mViewProjection._41, raw.mViewProjection._41) << "the camera did move across the light";
    EXPECT_EQ(moved.mViewProjection._41, snapped.mViewProjection._41);
    EXPECT_EQ(moved.mViewProjection._42, snapped.mViewProjection._42);
    // The shift runs along the right vector, at right angles to the light, so the depth terms
    // should change by no more than rounding. That is why these comparisons allow a small
    // tolerance.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(moved.mViewProjection.m[r][c], snapped.mViewProjection.m[r][c], 1e-6f);
}

TEST(C2Light, ScreenPositionOfTheSun)
{
    C2DirectLight sun;
    sun.Direction = D3DXVECTOR3(0.0f, -1.0f, 0.0f); // travelling toward the camera
    S2CameraParams camera = ShadowCamera(D3DXVECTOR3(0, 0, 0));
    camera.vEye = D3DXVECTOR3(0, -100, 0);
    // The eye has moved level with the target, so the view must be derived again. The light
    // travels along -y, which puts the sun straight ahead and at the centre of the screen.
    camera.DeriveView(0, 0, 1024, 768);
    const D3DXVECTOR3 p = sun.GetScreenPosition(camera);
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_GT(p.z, 1e10f) << "z is not divided by w";
    // With an explicit distance of 1000 the undivided z stays near that distance, unlike the huge
    // value for the sun above.
    const D3DXVECTOR3 q = ProjectLightDirection(sun.Direction, camera, 1000.0f);
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_LT(q.z, 1200.0f);
}
