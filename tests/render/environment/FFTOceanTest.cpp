/*
 * Checks the ocean's path from random phases to a drawn grid. FillSpectra writes a height and two
 * slope spectra for a band of frequencies, the inverse transforms turn them into fields, and
 * WriteWaveTexture stores those in a float texture. Expected values come from slow, direct forms
 * of the same sums. Further tests cover Update's clock and texture uploads, the placing of the
 * grid under the camera, and transform plans shared between oceans. Where a test needs the
 * spectra, it sets Time and calls the steps itself, because running the transforms spoils their
 * input.
 */
#include "foundation/SinCosBlock.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/WeatherParts.h"
#include "tests/render/environment/WeatherPartsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <cstring>
#include <vector>

namespace
{
using FFTOceanTest = WeatherPartsTest;

S2FFTWaterSettings OceanSettings(bool flip = false)
{
    S2FFTWaterSettings settings;
    settings.Enabled = true;
    settings.Flip = flip;
    settings.InnerSize = 1;
    return settings;
}

// The wave texture's level 0 as floats, four per texel.
std::vector<float> ReadOceanTexels(CDevice* device, CGFXTexture2D* texture)
{
    platform::D3D9Surface* surface = nullptr;
    std::vector<float> texels;
    // A missing texture or surface gives an empty result, as does a failed read below. Callers
    // check the size first, since a loop over no texels would pass unnoticed.
    if (!texture || texture->GetTexture()->GetSurfaceLevel(0, &surface) != platform::D3D_OK)
        return texels;
    std::vector<uint8_t> bytes;
    uint32_t width = 0, height = 0;
    platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
    if (device->ReadSurface(surface, bytes, width, height, format))
    {
        texels.resize(bytes.size() / 4);
        std::memcpy(texels.data(), bytes.data(), texels.size() * 4);
    }
    // GetSurfaceLevel added a reference, which has to go back whether or not the read succeeded.
    surface->Release();
    return texels;
}

// The locks of one texture since the record was cleared.
int32_t LocksOf(platform::D3D9Device* d3d, CGFXTexture2D* texture)
{
    int32_t locks = 0;
    // The record names the device's own texture object, so the wrapper is unwrapped before the
    // comparison.
    for (const platform::D3DCallRecord& record : d3d->GetCallRecord())
        locks += record.call == platform::D3DCall::Lock && record.object == texture->GetTexture() ? 1 : 0;
    return locks;
}
} // namespace

TEST_F(FFTOceanTest, TheFieldIsTheInverseTransformOfTheBandAndFlipTurnsItOver)
{
    COldFFTWater ocean;
    ASSERT_TRUE(ocean.Init(OceanSettings()));
    ASSERT_NE(ocean.WaveTexture, nullptr);
    ASSERT_GT(ocean.Grid.TriangleCount, 0u);
    constexpr int32_t n = COldFFTWater::kFieldSize, columns = COldFFTWater::kColumns;
    S2FFTWaterDynamicParams params;
    ocean.Time = 1234.5f;
    ocean.FillSpectra(params);
    // The band lies inside the stored half: rows and columns 1 to 59 for the default 4 < r < 60.
    const fftwf_complex* spectra[3] = {ocean.HeightSpectrum, ocean.SlopeXSpectrum, ocean.SlopeYSpectrum};
    // Copied before WriteWaveTexture, because a complex-to-real transform may overwrite its input.
    // Doubles keep the rounding of the reference sum well below the tolerance.
    std::vector<std::vector<std::complex<double>>> kept(3, std::vector<std::complex<double>>(n * columns));
    for (int32_t f = 0; f < 3; ++f)
        for (int32_t i = 0; i < n * columns; ++i)
            kept[f][i] = std::complex<double>(spectra[f][i][0], spectra[f][i][1]);
    EXPECT_EQ(kept[0][0], 0.0); // row 0 and column 0 stay zero
    EXPECT_EQ(kept[0][3 * columns], 0.0);
    EXPECT_EQ(kept[0][70 * columns + 5], 0.0); // rows 65 to 127 too
    EXPECT_NE(kept[0][3 * columns + 4], 0.0);  // r = 5 is in the band
    EXPECT_EQ(kept[0][2 * columns + 3], 0.0);  // r = 3.6 is not

    ocean.WriteWaveTexture();
    const std::vector<float> texels = ReadOceanTexels(device.get(), ocean.WaveTexture);
    ASSERT_EQ(texels.size(), static_cast<size_t>(n * n * 4));
    const int32_t channel[3] = {3, 0, 1}; // height in alpha, slopes in red and green
    double largest = 0.0;
    for (int32_t sample = 0; sample < 64; ++sample)
    {
        // The direct sum has 64 x 59 terms for each value, so 64 scattered texels stand for the
        // whole field. 37 is odd and shares no factor with 128, so no column comes up twice. The
        // first two are (0, 11) and (37, 64).
        const int32_t x = (sample * 37) % n, y = (sample * 53 + 11) % n;
        for (int32_t f = 0; f < 3; ++f)
        {
            // Half the spectrum is stored, and the other half is its complex conjugate. Each
            // stored term therefore counts as twice its real part. Column 0 would count once, but
            // it is zero here. The transform is not normalised, so nothing is divided by n x n.
            double sum = 0.0;
            for (int32_t j = 1; j < 65; ++j)
                for (int32_t k = 1; k < 60; ++k)
                    sum += 2.0 * (kept[f][j * columns + k] * std::polar(1.0, 2.0 * M_PI * (j * y + k * x) / n)).real();
            largest = std::max(largest, std::fabs(sum));
            EXPECT_NEAR(texels[(y * n + x) * 4 + channel[f]], sum, 1e-4 * std::max(1.0, std::fabs(sum)))
                << f << " " << x << " " << y;
        }
    }
    // If every sum were near zero, a flat texture would pass the comparison above.
    EXPECT_GT(largest, 1e-3);

    // Flipped: row r takes row 127 - r, green negated.
    COldFFTWater flipped;
    ASSERT_TRUE(flipped.Init(OceanSettings(true)));
    flipped.Time = ocean.Time;
    // The phases come from RandomTable and Time, so both must match before the two textures can be
    // compared.
    std::memcpy(flipped.RandomTable.data(), ocean.RandomTable.data(), ocean.RandomTable.size() * 4);
    flipped.FillSpectra(params);
    flipped.WriteWaveTexture();
    const std::vector<float> turned = ReadOceanTexels(device.get(), flipped.WaveTexture);
    ASSERT_EQ(turned.size(), texels.size());
    for (int32_t r : {0, 1, 64, 127})
        for (int32_t x : {0, 5, 127})
        {
            const float* a = &turned[(r * n + x) * 4];
            // Row 0 is compared with row 127, 1 with 126 and 64 with 63. Turning the rows over
            // reverses the direction of y, which is why the y slope in green changes sign. Values
            // are just moved or negated, so they must match exactly.
            const float* b = &texels[((n - 1 - r) * n + x) * 4];
            EXPECT_EQ(a[0], b[0]) << r << " " << x;
            EXPECT_EQ(a[1], -b[1]) << r << " " << x;
            EXPECT_EQ(a[3], b[3]) << r << " " << x;
        }
}

TEST_F(FFTOceanTest, TheSpectraAreTheBandFrequencyByFrequencyToTheBit)
{
    // The plain form: every frequency of the band in turn, the rest zero.
    constexpr int32_t n = COldFFTWater::kFieldSize, columns = COldFFTWater::kColumns;
    auto plain = [](const COldFFTWater& ocean, const S2FFTWaterDynamicParams& p) {
        // Three spectra back to back, each n x columns pairs of real and imaginary part, starting
        // at zero.
        std::vector<float> out(size_t{3} * n * columns * 2, 0.0f);
        const float a = p.WaveAmplitude * 4.0f;
        // The small addend keeps the division finite when the amplitude is 0.
        const float c = p.Choppiness / (p.WaveAmplitude + 0.00001f) * 4.0f;
        for (int32_t j = 1; j < 65; ++j)
            for (int32_t k = 1; k < 65; ++k)
            {
                const auto i = static_cast<size_t>(j * columns + k);
                const float r = std::sqrt(static_cast<float>(j * j + k * k));
                // Both bounds are exclusive. Written as a negation, the test also skips the
                // frequency when a bound is NaN, because every comparison with NaN is false.
                if (!(p.MinFrequency < r && r < p.MaxFrequency))
                    continue;
                // The result is compared bit for bit, so the order of these float operations
                // matters: a regrouped product may round differently.
                const float t = a * (1.0f / std::pow(r + 0.8f, 4.5f) * static_cast<float>(j) * static_cast<float>(k));
                // RandomTable holds a pair for each frequency, the starting phase and then the
                // speed. At time 0 the angle is the phase alone.
                const float angle = ocean.RandomTable[2 * i + 1] * ocean.Time + ocean.RandomTable[2 * i];
                float sinH = 0.0f, cosH = 0.0f;
                // Called for a single angle in place of std::sin and std::cos, which may differ in
                // the last bit.
                SinCosBlock(&angle, &sinH, &cosH, 1);
                // This is the height term times i times c: i (cos + i sin) = -sin + i cos. The
                // slopes along x and y then scale it by k / 65 and j / 65.
                const float sr = -t * c * sinH, si = t * c * cosH;
                const float kw = static_cast<float>(k) / 65.0f, jw = static_cast<float>(j) / 65.0f;
                const float values[6] = {t * cosH, t * sinH, sr * kw, si * kw, sr * jw, si * jw};
                for (int32_t f = 0; f < 3; ++f)
                {
                    out[(f * n * columns + i) * 2] = values[2 * f];
                    out[(f * n * columns + i) * 2 + 1] = values[2 * f + 1];
                }
            }
        return out;
    };
    COldFFTWater ocean;
    ASSERT_TRUE(ocean.Init(OceanSettings()));
    struct Case
    {
        float lo, hi, time, amplitude;
    };
    // One band twice (found once), a narrower and a wider one, a single ring,
    // bands beyond the field, none (lo not below hi, a NaN bound).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The largest r is that of j = k = 64, about 90.5, so 0 to 100 takes in every frequency. -3 to
    // 1.5 holds just j = k = 1, with r = 1.414. Nothing lies strictly between 5 and 5.0001.
    const Case cases[] = {{4.0f, 60.0f, 1234.5f, 4.7f}, {4.0f, 60.0f, 99.0f, 4.7f}, {10.0f, 20.5f, 7.0f, 0.5f},
                          {0.0f, 100.0f, 5e6f, 2.0f},   {5.0f, 5.0001f, 1.0f, 1.0f}, {-3.0f, 1.5f, 3.0f, 1.0f},
                          {60.0f, 4.0f, 3.0f, 1.0f},    {nan, 60.0f, 3.0f, 1.0f},    {4.0f, 60.0f, 0.0f, 4.7f}};
    // One ocean serves all cases in turn, so a band found for one case must not linger when the
    // bounds change. The last case returns to the first band at time 0.
    for (const Case& k : cases)
    {
        S2FFTWaterDynamicParams params;
        params.MinFrequency = k.lo;
        params.MaxFrequency = k.hi;
        params.WaveAmplitude = k.amplitude;
        ocean.Time = k.time;
        // What the previous transforms left in the input must not show.
        for (fftwf_complex* spectrum : {ocean.HeightSpectrum, ocean.SlopeXSpectrum, ocean.SlopeYSpectrum})
            std::memset(spectrum, 0x7F, sizeof(fftwf_complex) * n * columns);
        // Each byte of the spectra is now 0x7F, so an entry that is neither written nor zeroed
        // here fails the comparison.
        ocean.FillSpectra(params);
        const std::vector<float> expected = plain(ocean, params);
        const fftwf_complex* spectra[3] = {ocean.HeightSpectrum, ocean.SlopeXSpectrum, ocean.SlopeYSpectrum};
        // Comparing bytes is stricter than comparing floats: a -0.0 where the plain form has 0.0
        // would fail too.
        for (int32_t f = 0; f < 3; ++f)
            EXPECT_EQ(std::memcmp(spectra[f], &expected[size_t{2} * f * n * columns],
                                  sizeof(fftwf_complex) * n * columns),
                      0)
                << "spectrum " << f << " band " << k.lo << ".." << k.hi;
    }
}

TEST_F(FFTOceanTest, AnEmptyBandIsFlatWater)
{
    COldFFTWater ocean;
    ASSERT_TRUE(ocean.Init(OceanSettings()));
    S2FFTWaterDynamicParams params;
    // No r is both above and below 30, so even j = 18, k = 24, which has r = 30 exactly, is left
    // out.
    params.MinFrequency = 30.0f;
    params.MaxFrequency = 30.0f;
    ocean.Update(16.0f, params);
    const std::vector<float> texels = ReadOceanTexels(device.get(), ocean.WaveTexture);
    ASSERT_FALSE(texels.empty());
    // Blue, at i + 2, is not checked.
    for (size_t i = 0; i < texels.size(); i += 4)
    {
        ASSERT_EQ(texels[i], 0.0f) << i;
        ASSERT_EQ(texels[i + 1], 0.0f) << i;
        ASSERT_EQ(texels[i + 3], 0.0f) << i;
    }
}

TEST_F(FFTOceanTest, TheGeneratorsTextureStandsInAndTimeWraps)
{
    C2WaveTextures waves;
    waves.Build(S2WaveSettings(), S2WaveSpectrum()); // disabled: the flat 32 x 32 texture
    ASSERT_NE(waves.GetMipTexture(), nullptr);
    COldFFTWater ocean;
    ASSERT_TRUE(ocean.Init(OceanSettings()));
    // A plain pointer. The generator is declared before the ocean and so outlives it.
    ocean.Waves = &waves;
    S2FFTWaterDynamicParams params;
    for (uint32_t i = 0; i < params.SpecTable.count; ++i)
        params.SpecTable.samples[i] = D3DXVECTOR4(1.0f, 0.5f, 0.25f, 1.0f);
    D3D()->ClearCallRecord();
    ocean.Update(100.0f, params);
    EXPECT_FLOAT_EQ(ocean.Time, 100.0f * params.TimeScale);
    EXPECT_NE(ocean.SpecRing.GetCurrentTexture(), nullptr);
    EXPECT_NE(ocean.FalloffRing.GetCurrentTexture(), nullptr);
    EXPECT_EQ(LocksOf(D3D(), ocean.WaveTexture), 0); // no texel written while the generator lends its texture
    ocean.Waves = nullptr;
    ocean.Update(100.0f, params);
    // The record still covers both updates: none from the first, one from this one, which had to
    // write the ocean's own texture.
    EXPECT_EQ(LocksOf(D3D(), ocean.WaveTexture), 1);
    ocean.Waves = &waves;

    // Past 1e7 the time starts again.
    ocean.Time = 1e7f;
    ocean.Update(1000.0f, params);
    // The time is set to 0 and the excess is dropped, not carried over. Near 1e7 neighbouring
    // floats are a whole 1 apart, so small steps would be lost there.
    EXPECT_EQ(ocean.Time, 0.0f);

    // A disabled ocean uploads its tables and nothing more.
    COldFFTWater off;
    S2FFTWaterSettings settings = OceanSettings();
    settings.Enabled = false;
    ASSERT_TRUE(off.Init(settings));
    off.Update(100.0f, params);
    EXPECT_EQ(off.Time, 0.0f);
    EXPECT_NE(off.SpecRing.GetCurrentTexture(), nullptr);
}

TEST_F(FFTOceanTest, TheGridFollowsTheViewAndSnapsToItsScale)
{
    COldFFTWater ocean;
    S2FFTWaterSettings settings = OceanSettings();
    settings.InnerSize = 2;
    settings.Height = 0.0f;
    ASSERT_TRUE(ocean.Init(settings));
    S2CameraParams camera;
    camera.vEye = D3DXVECTOR3(10.0f, 20.0f, 1000.0f);
    camera.vViewDirection = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    S2FFTWaterDynamicParams params;
    params.Scale = 700.0f;
    struct Case
    {
        // The two corners average to x = 10, the eye's own x. In the first case the ray from the
        // eye at (10, 20, 1000) towards (10, 1020, 0) reaches height 0 at y = 1020.
        D3DXVECTOR3 farLeft, farRight;
        float scale;
        D3DXVECTOR2 expected;
    };
    // The ray down to the water meets it 1000 ahead; forward adds InnerSize x Scale / 2 = 700.
    const float snapped = std::trunc((1000.0f + 20.0f + 700.0f) / 700.0f * 128.0f) / 128.0f * 700.0f;
    // The snap step is 700 / 128 = 5.46875. x = 10 is 1.83 steps and becomes 5.46875; y = 1720 is
    // 314.5 steps and becomes 314 steps, 1717.1875. Under the camera, y = 20 is 3.66 steps and
    // becomes 16.40625.
    const Case cases[] = {
        {{-100.0f, 1020.0f, 0.0f}, {120.0f, 1020.0f, 0.0f}, 700.0f,
         {std::trunc(10.0f / 700.0f * 128.0f) / 128.0f * 700.0f, snapped}},
        // A ray parallel to the water: the grid stays under the camera.
        {{-100.0f, 1020.0f, 1000.0f}, {120.0f, 1020.0f, 1000.0f}, 700.0f,
         {std::trunc(10.0f / 700.0f * 128.0f) / 128.0f * 700.0f, std::trunc(20.0f / 700.0f * 128.0f) / 128.0f * 700.0f}},
        // A scale not above 0 snaps nothing (and reaches nothing ahead).
        {{-100.0f, 1020.0f, 0.0f}, {120.0f, 1020.0f, 0.0f}, 0.0f, {10.0f, 1020.0f}},
    };
    for (const Case& c : cases)
    {
        camera.avFarCorners[3] = c.farLeft;
        camera.avFarCorners[1] = c.farRight;
        params.Scale = c.scale;
        const D3DXVECTOR3 at = ocean.ComputePosition(camera, params);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.scale << " " << c.farLeft.z;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.scale << " " << c.farLeft.z;
        EXPECT_EQ(at.z, 0.0f);
    }

    // The draw: the grid with "OldWater" when enabled, its parameters whether or not.
    params.Scale = 700.0f;
    // Render takes no camera argument, so the view has to be in the core beforehand.
    core->GetCurrentCamera() = camera;
    D3D()->ClearCallRecord();
    ocean.Render(params);
    EXPECT_EQ(Draws(), std::vector<std::string>{"OldWater"});
    EXPECT_EQ(LastState(platform::D3DRS_ALPHABLENDENABLE), 1);
    EXPECT_EQ(LastState(platform::D3DRS_CULLMODE), platform::D3DCULL_CW);
    EXPECT_FLOAT_EQ(Param("g_fOldFFTFogDepth"), params.FogDepth * 50000.0f);
    EXPECT_FLOAT_EQ(Param("g_fOldFFTInnerSize"), 2.0f);
    const float light = std::sqrt(Param("g_vOldFFTLightPos", 0) * Param("g_vOldFFTLightPos", 0) +
                                  Param("g_vOldFFTLightPos", 1) * Param("g_vOldFFTLightPos", 1) +
                                  Param("g_vOldFFTLightPos", 2) * Param("g_vOldFFTLightPos", 2));
    // The first three components are a direction stretched to length 60000, whatever way the light
    // points.
    EXPECT_NEAR(light, 60000.0f, 0.1f);
    EXPECT_FLOAT_EQ(Param("g_vOldFFTLightPos", 3), 1.0f);
    ocean.Settings.Enabled = false;
    D3D()->ClearCallRecord();
    ocean.Render(params);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(FFTOceanTest, ARebuiltOceanFindsItsPlansAndRunsThemOnItsOwnBuffers)
{
    COldFFTWater first;
    ASSERT_TRUE(first.Init(OceanSettings()));
    // Plans are compared by handle: equal handles mean that the plan was found again and not made
    // anew.
    const fftwf_plan plan = first.HeightPlan.Get();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(first.SlopeXPlan.Get(), plan); // one shape, one plan
    EXPECT_EQ(first.SlopeYPlan.Get(), plan);

    COldFFTWater second;
    ASSERT_TRUE(second.Init(OceanSettings()));
    EXPECT_EQ(second.HeightPlan.Get(), plan);
    // The plan was made on the first ocean's buffers; they go, the plan stays.
    first.Release();
    EXPECT_FALSE(first.HeightPlan.Ready());
    EXPECT_EQ(first.HeightSpectrum, nullptr);

    // A constant term of 1, 2 and 3 gives fields of 1, 2 and 3 in the second ocean's own buffers.
    constexpr int32_t n = COldFFTWater::kFieldSize, columns = COldFFTWater::kColumns;
    fftwf_complex* spectra[3] = {second.HeightSpectrum, second.SlopeXSpectrum, second.SlopeYSpectrum};
    // The constant term adds the same amount to every sample, and without normalising that amount
    // is the term itself. A different value for each spectrum would reveal a transform run on the
    // wrong buffer.
    for (int32_t f = 0; f < 3; ++f)
    {
        std::memset(spectra[f], 0, sizeof(fftwf_complex) * n * columns);
        spectra[f][0][0] = static_cast<float>(f + 1);
    }
    // FFTW can run a plan on other arrays than those it was made on, provided that they have the
    // same shape and alignment.
    second.ExecutePlans();
    const float* fields[3] = {second.HeightField, second.SlopeXField, second.SlopeYField};
    for (int32_t f = 0; f < 3; ++f)
        for (int32_t i : {0, 1, n, n * n - 1})
            EXPECT_NEAR(fields[f][i], static_cast<float>(f + 1), 1e-6) << f << " " << i;

    // A released ocean can be initialised again, and it gets the same plan back.
    ASSERT_TRUE(first.Init(OceanSettings()));
    EXPECT_EQ(first.HeightPlan.Get(), plan);
}
