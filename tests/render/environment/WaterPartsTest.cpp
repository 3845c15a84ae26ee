/*
 * Checks the wave textures, the grid and the water surface that uses both. For waves, Build
 * prepares amplitudes, speeds and phases, FillSpectra turns them into three half spectra for a
 * given time, ExecutePlans transforms those into height and slope fields, and Update runs the
 * chain and writes the texture. The tests stop between these steps and compare with plain double
 * arithmetic. For the surface, Update takes in the weather values and uploads the colour table,
 * and Render then places the grid, sets the parameters and draws, so Update has to come first.
 */
#include "render/device/resources/CGFXResource.h"
#include "render/environment/WeatherParts.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/render/environment/WeatherPartsFixture.h"
#include "tests/support/VertexBufferBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using platform::D3DCall;

// With the three tables at 1 throughout, no frequency is silenced by its table, and the
// differences between frequencies come from the generator.
S2WaveSpectrum FlatSpectrum()
{
    S2WaveSpectrum spectrum;
    spectrum.AmplitudeTable.Fill(1.0f);
    spectrum.SpeedTable.Fill(1.0f);
    spectrum.DirectionTable.Fill(1.0f);
    return spectrum;
}

S2WaveSettings WaveSettings(bool enabled, int32_t size, bool oneWay = true)
{
    S2WaveSettings settings;
    settings.Enabled = enabled;
    settings.FieldSize = size;
    settings.OneWay = oneWay;
    return settings;
}

using WaterPartsTest = DeviceTest;
using WaterDrawTest = WeatherPartsTest;
} // namespace

TEST_F(WaterPartsTest, TheWaveFieldIsTheInverseTransformOfItsSpectrumTexelForTexel)
{
    C2WaveTextures waves;
    waves.Build(WaveSettings(true, 8, false), FlatSpectrum());
    ASSERT_EQ(waves.GetFieldSize(), 8);
    // A real field needs just n / 2 + 1 = 5 of the 8 columns, because the other three are
    // conjugates of stored ones.
    constexpr int32_t n = 8, columns = n / 2 + 1;

    // A spectrum of the generator's, made hermitian where the half layout repeats itself (columns 0 and
    // N / 2), against the plain double sum over the whole N x N spectrum.
    waves.FillSpectra(1234.5f);
    std::vector<std::complex<double>> full(n * n);
    for (fftwf_complex* spectrum : {waves.HeightSpectrum, waves.SlopeXSpectrum, waves.SlopeYSpectrum})
    {
        for (int32_t k : {0, n / 2})
            for (int32_t j = 0; j < n; ++j)
            {
                // In columns 0 and n / 2 a value and its conjugate partner share the column, in
                // rows j and n - j. The remainder maps row 0 to itself. Row 5 is overwritten from
                // row 3, while row 3 finds its partner further on and stays as the source.
                const int32_t mirror = (n - j) % n;
                // Rows 0 and n / 2 are their own partners, and a number equal to its conjugate has
                // no imaginary part.
                if (mirror == j)
                    spectrum[j * columns + k][1] = 0.0f;
                else if (mirror < j)
                {
                    spectrum[j * columns + k][0] = spectrum[mirror * columns + k][0];
                    spectrum[j * columns + k][1] = -spectrum[mirror * columns + k][1];
                }
            }
    }
    std::vector<std::vector<std::complex<double>>> spectra;
    for (fftwf_complex* spectrum : {waves.HeightSpectrum, waves.SlopeXSpectrum, waves.SlopeYSpectrum})
    {
        for (int32_t j = 0; j < n; ++j)
            for (int32_t k = 0; k < n; ++k)
            {
                // Columns above n / 2 are rebuilt from the point opposite: row 3, column 6 is the
                // conjugate of row 5, column 2.
                const bool stored = k <= n / 2;
                const int32_t row = stored ? j : (n - j) % n;
                const int32_t column = stored ? k : n - k;
                const std::complex<double> value(spectrum[row * columns + column][0],
                                                 spectrum[row * columns + column][1]);
                full[j * n + k] = stored ? value : std::conj(value);
            }
        // Stores a copy, so the same buffer can be filled again for the next spectrum.
        spectra.push_back(full);
    }
    // The spectra had to be copied before this call, since a complex-to-real transform of more
    // than one dimension in FFTW overwrites its input.
    waves.ExecutePlans();
    const float* fields[3] = {waves.HeightField, waves.SlopeXField, waves.SlopeYField};
    double largest = 0.0;
    for (int32_t f = 0; f < 3; ++f)
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x)
            {
                std::complex<double> sum = 0.0;
                // The sum is not divided by n x n, because FFTW does not normalise its transforms
                // either. The factor 2 pi comes first in the product, so the division by n is done
                // in double and not in integers.
                for (int32_t j = 0; j < n; ++j)
                    for (int32_t k = 0; k < n; ++k)
                        sum += spectra[f][j * n + k] * std::polar(1.0, 2.0 * M_PI * (j * y + k * x) / n);
                largest = std::max(largest, std::fabs(sum.real()));
                // The tolerance is relative for sums above 1 and a fixed 1e-4 below that, where a
                // relative one would become too strict near zero.
                EXPECT_NEAR(fields[f][y * n + x], sum.real(), 1e-4 * std::max(1.0, std::fabs(sum.real())))
                    << f << " " << x << " " << y;
            }
    EXPECT_GT(largest, 1e-3); // not a field of zeros

    // An update writes slope x, slope y, 0 and the height into each texel.
    waves.Update(16.0f);
    platform::D3D9Surface* surface = nullptr;
    ASSERT_EQ(waves.SourceTexture->GetTexture()->GetSurfaceLevel(0, &surface), platform::D3D_OK);
    std::vector<uint8_t> bytes;
    uint32_t width = 0, height = 0;
    platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
    const bool read = device->ReadSurface(surface, bytes, width, height, format);
    // GetSurfaceLevel handed out a reference. It is given back before the result is asserted, so a
    // failed read does not leak the surface.
    surface->Release();
    ASSERT_TRUE(read);
    // Four floats per texel without row padding: 8 x 8 x 16 = 1024 bytes.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(n * n * 16));
    for (int32_t i = 0; i < n * n; ++i)
    {
        float texel[4];
        std::memcpy(texel, bytes.data() + i * 16, 16);
        // Compared exactly, since the texel must be a plain copy of the field value with no
        // arithmetic in between.
        EXPECT_EQ(texel[0], waves.SlopeXField[i]);
        EXPECT_EQ(texel[1], waves.SlopeYField[i]);
        EXPECT_EQ(texel[2], 0.0f);
        EXPECT_EQ(texel[3], waves.HeightField[i]);
    }
}

// Each frequency turns by its speed from its phase: g (cos h, sin h) with h = t speed + phase, also once the
// clock has run for hours and h is many thousand turns.
TEST_F(WaterPartsTest, TheSpectrumTurnsEachFrequencyByItsAngleAtAnyTime)
{
    C2WaveTextures waves;
    waves.Build(WaveSettings(true, 16, false), FlatSpectrum());
    ASSERT_EQ(waves.GetFieldSize(), 16);
    constexpr int32_t n = 16, columns = n / 2 + 1;
    for (const float t : {0.0f, 1234.5f, 3.6e6f, 9.9e7f})
    {
        waves.FillSpectra(t);
        double largestTurns = 0.0;
        for (int32_t j = 0; j < n; ++j)
            for (int32_t k = 0; k < columns; ++k)
            {
                const size_t i = static_cast<size_t>(j * columns + k);
                // Must stay in float. At large times the rounding of this sum decides the angle,
                // so an h computed in double would be a different angle, and the comparison would
                // fail although the spectrum is right. Just the cosine and sine are taken in
                // double.
                const float h = t * waves.SpeedArray[i] + waves.PhaseArray[i];
                const double g = waves.AmplitudeArray[i];
                largestTurns = std::max(largestTurns, std::fabs(h) / (2.0 * M_PI));
                const double re = g * std::cos(static_cast<double>(h)), im = g * std::sin(static_cast<double>(h));
                // Scales with the amplitude. The small constant keeps the bound above zero where
                // the amplitude is 0.
                const double tolerance = 1e-6 * std::fabs(g) + 1e-12;
                EXPECT_NEAR(waves.HeightSpectrum[i][0], re, tolerance) << t << " " << j << " " << k;
                EXPECT_NEAR(waves.HeightSpectrum[i][1], im, tolerance) << t << " " << j << " " << k;
                const double kw = static_cast<double>(k) / columns;
                const double dw = static_cast<double>(C2WaveTextures::RowFrequency(j, n)) / columns;
                // A slope is the height's value times i and the frequency: i (re + i im) = -im + i
                // re. That is why the real part takes -im and the imaginary part re. Both
                // frequencies are divided by the column count, 9 here.
                EXPECT_NEAR(waves.SlopeXSpectrum[i][0], -im * kw, tolerance) << t << " " << j << " " << k;
                EXPECT_NEAR(waves.SlopeXSpectrum[i][1], re * kw, tolerance) << t << " " << j << " " << k;
                EXPECT_NEAR(waves.SlopeYSpectrum[i][0], -im * dw, tolerance) << t << " " << j << " " << k;
                EXPECT_NEAR(waves.SlopeYSpectrum[i][1], re * dw, tolerance) << t << " " << j << " " << k;
            }
        if (t > 1e6f)
        {
            EXPECT_GT(largestTurns, 1000.0) << t; // far beyond the float sine's short reduction
        }
    }
}

TEST_F(WaterPartsTest, RowFrequenciesAndFieldSizes)
{
    struct Frequency
    {
        int32_t j, n, d;
    };
    // Rows up to n / 2 keep their number, and rows above it give j - n + 1: row 65 of 128 gives
    // -62, row 5 of 8 gives -2 and row 127 of 128 gives 0.
    for (const Frequency& c : {Frequency{127, 128, 0}, Frequency{65, 128, -62}, Frequency{64, 128, 64},
                               Frequency{0, 8, 0}, Frequency{5, 8, -2}})
        EXPECT_EQ(C2WaveTextures::RowFrequency(c.j, c.n), c.d) << c.j << " of " << c.n;

    // Disabled, zero and sizes that are not a power of two from 8 to 1024 make the flat 32 x 32 textures,
    // which updates leave alone.
    struct Size
    {
        bool enabled;
        int32_t n;
        uint32_t width;
    };
    // Covers both sides of the range, a size between two powers of two and a negative one. Just
    // the last case is a valid enabled size and keeps its own width.
    for (const Size& c : {Size{false, 128, 32}, Size{true, 0, 32}, Size{true, 100, 32}, Size{true, 2048, 32},
                          Size{true, 4, 32}, Size{true, -8, 32}, Size{true, 16, 16}})
    {
        C2WaveTextures waves;
        waves.Build(WaveSettings(c.enabled, c.n), FlatSpectrum());
        ASSERT_NE(waves.GetMipTexture(), nullptr) << c.n;
        EXPECT_EQ(waves.GetMipTexture()->m_nWidth, c.width) << c.n;
        // Cleared after Build, so a lock counted below can only come from Update. The flat
        // textures get none, and the 16 x 16 field must get at least one.
        D3D()->ClearCallRecord();
        waves.Update(16.0f);
        EXPECT_EQ(D3D()->CountCalls(D3DCall::Lock) > 0, c.width == 16u) << c.n;
    }
}

TEST_F(WaterPartsTest, OneWayWavesShareTheirSpeedSign)
{
    for (bool oneWay : {true, false})
    {
        C2WaveTextures waves;
        waves.Build(WaveSettings(true, 16, oneWay), FlatSpectrum());
        int32_t negative = 0;
        for (float speed : waves.SpeedArray)
            negative += speed < 0.0f ? 1 : 0;
        // One-way waves may have no negative speed at all, while two-way waves must have at least
        // one among their 144.
        EXPECT_EQ(negative == 0, oneWay);
        // The speeds are stored in the half layout, 16 rows of 16 / 2 + 1 = 9 columns.
        EXPECT_EQ(waves.SpeedArray.size(), 16u * 9u);
    }
}

TEST_F(WaterPartsTest, GridCountsAndRefusedSizes)
{
    struct Case
    {
        uint32_t cells, size;
        bool built;
        uint32_t vertices, triangles;
    };
    // With n = cells x size there are (n + 3) squared vertices and 2 (n + 2) squared triangles: 1
    // x 2 gives 25 and 32. In the last case the product is 2 to the power 32, which becomes 0 in
    // 32 bits, so the size check must not rest on a wrapped product.
    for (const Case& c : {Case{1, 2, true, 25, 32}, Case{128, 2, true, 259 * 259, 258 * 258 * 2},
                          Case{0, 5, false, 0, 0}, Case{4096, 1, false, 0, 0}, Case{65536, 65536, false, 0, 0}})
    {
        S2WaterGrid grid;
        EXPECT_EQ(grid.Build(c.cells, c.size, 2000.0f), c.built) << c.cells;
        // A refused size leaves both counts at 0 and no buffer behind.
        EXPECT_EQ(grid.VertexCount, c.vertices);
        EXPECT_EQ(grid.TriangleCount, c.triangles);
        EXPECT_EQ(grid.VertexBuffer != nullptr, c.built);
    }
    // The skirt ring lies at the far distance; the inner vertices keep their grid place.
    S2WaterGrid grid;
    ASSERT_TRUE(grid.Build(1, 2, 2000.0f));
    std::vector<float> vertices(25 * 3);
    void* data = nullptr;
    ASSERT_GE(grid.VertexBuffer->Lock(&data, 0), 0);
    std::memcpy(vertices.data(), data, vertices.size() * 4);
    grid.VertexBuffer->Unlock();
    // The first vertex is a corner of the skirt, so its length is the far distance.
    EXPECT_NEAR(std::hypot(vertices[0], vertices[1]), 2000.0f, 1e-2f);
    EXPECT_FLOAT_EQ(vertices[(1 * 5 + 1) * 3], -1.5f); // i = 0: (0 / 2 - 0.5) x 2 - 0.5
}

// Every vertex and every quad's two triangles, row by row, as the grid's own
// rule gives them: a skirt ring about an n x n grid of cells.
TEST_F(WaterPartsTest, TheGridHoldsEveryVertexAndQuadInRowOrder)
{
    // Four cells per side, with the skirt adding one on either side: m = 6 quads and c = 7
    // vertices per row.
    constexpr uint32_t kCells = 2, kSize = 2, n = kCells * kSize, c = n + 3, m = n + 2;
    constexpr float kSkirt = 1500.0f;
    std::vector<float> expectedVertices;
    // The counters are signed 64-bit because n is unsigned. A 32-bit -1 would be converted to
    // 4294967295 in the comparison and the loop would not run at all.
    for (int64_t i = -1; i <= n + 1; ++i)
        for (int64_t j = -1; j <= n + 1; ++j)
        {
            // The order of operations matters here. The vertices are compared byte for byte below,
            // so a rearranged but mathematically equal formula could fail in the last bit.
            float x = (static_cast<float>(i) / static_cast<float>(n) - 0.5f) * kSize - 0.5f / kCells;
            float y = (static_cast<float>(j) / static_cast<float>(n) - 0.5f) * kSize - 0.5f / kCells;
            if (i == -1 || j == -1 || i == n + 1 || j == n + 1)
            {
                // A skirt vertex keeps its direction from the origin and is moved out to the far
                // distance. On this ring x and y are never both 0, so the division is defined.
                const float length = std::sqrt(x * x + y * y);
                x = x / length * kSkirt;
                y = y / length * kSkirt;
            }
            expectedVertices.insert(expectedVertices.end(), {x, y, 0.0f});
        }
    std::vector<uint32_t> expectedIndices;
    for (uint32_t r = 0; r < m; ++r)
        for (uint32_t q = 0; q < m; ++q)
        {
            const uint32_t v = c * r + q;
            // The first quad gives 0, 1, 7 and 1, 8, 7. Both triangles run the same way round,
            // which culling depends on.
            expectedIndices.insert(expectedIndices.end(), {v, v + 1, v + c, v + 1, v + c + 1, v + c});
        }
    S2WaterGrid grid;
    ASSERT_TRUE(grid.Build(kCells, kSize, kSkirt));
    ASSERT_EQ(grid.VertexCount, c * c);
    ASSERT_EQ(grid.TriangleCount, m * m * 2);
    std::vector<float> vertices(expectedVertices.size());
    std::vector<uint32_t> indices(expectedIndices.size());
    void* data = nullptr;
    ASSERT_GE(grid.VertexBuffer->Lock(&data, 0), 0);
    std::memcpy(vertices.data(), data, vertices.size() * 4);
    grid.VertexBuffer->Unlock();
    ASSERT_GE(grid.IndexBuffer->Lock(&data, 0), 0);
    std::memcpy(indices.data(), data, indices.size() * 4);
    grid.IndexBuffer->Unlock();
    EXPECT_EQ(std::memcmp(vertices.data(), expectedVertices.data(), vertices.size() * 4), 0);
    EXPECT_EQ(indices, expectedIndices);
}

TEST_F(WaterPartsTest, TheSurfaceStaysOffAfterALoadAndSnapsItsPosition)
{
    C2Water water;
    S2WaterSettings loaded;
    loaded.Enabled = true;
    water.Reset(loaded);
    D3D()->ClearCallRecord();
    // The loaded settings ask for the surface, and still Update uploads no colour table and Render
    // draws nothing. The drawing test below therefore sets Enabled directly on the surface.
    water.Update(16.0f, S2WaterDynamicParams());
    water.Render();
    EXPECT_EQ(water.ColorRing.GetCurrentTexture(), nullptr);
    EXPECT_EQ(D3D()->CountCalls(D3DCall::DrawIndexedPrimitive), 0u);

    // Camera at height 1000 looking down the y axis: the view ray meets the plane, forward adds Scale.
    struct Case
    {
        int32_t resolution;
        D3DXVECTOR3 farLeft, farRight;
        D3DXVECTOR3 expected;
    };
    const D3DXVECTOR3 eye(10.0f, 20.0f, 1000.0f);
    // The ray through the middle of the far corners, (10, 1020, 0), meets the plane there, and
    // Scale adds 500 along y, which gives 1520. The result is rounded down to steps of 500 / 128 =
    // 3.90625: 10 becomes 2 steps, 7.8125, and 1520 becomes 389 steps, 1519.53125. A resolution of
    // 0 turns the snapping off. In the last case the ray is level and never meets the plane, so
    // the eye's own place is snapped and nothing is added.
    const Case cases[] = {
        {128, {-100.0f, 1020.0f, 0.0f}, {120.0f, 1020.0f, 0.0f}, {7.8125f, 1519.53125f, 0.0f}},
        {0, {-100.0f, 1020.0f, 0.0f}, {120.0f, 1020.0f, 0.0f}, {10.0f, 1520.0f, 0.0f}},
        {128, {-100.0f, 1020.0f, 1000.0f}, {120.0f, 1020.0f, 1000.0f}, {7.8125f, 19.53125f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        water.Settings.GridResolution = c.resolution;
        const D3DXVECTOR3 p = water.ComputePosition(eye, c.farLeft, c.farRight, D3DXVECTOR3(0.0f, 1.0f, -1.0f));
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.resolution;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.resolution;
        EXPECT_FLOAT_EQ(p.z, c.expected.z) << c.resolution;
    }
}

TEST_F(WaterDrawTest, TheSurfaceDrawsItsGridWithTheWeatherValuesAndTextures)
{
    // Camera at height 1000 looking along y: the snapped position of the position test above.
    PlaceCamera(D3DXVECTOR3(10.0f, 20.0f, 1000.0f));
    // Corners 3 and 1 take the places of the far left and far right points of the position test.
    core->GetCurrentCamera().avFarCorners[3] = D3DXVECTOR3(-100.0f, 1020.0f, 0.0f);
    core->GetCurrentCamera().avFarCorners[1] = D3DXVECTOR3(120.0f, 1020.0f, 0.0f);

    C2Water water;
    water.Settings.Enabled = true;
    water.Settings.TexRepeat = 4;
    // Builds the small grid directly, 2 cells per side plus the skirt, so that its 25 vertices and
    // 32 triangles can be checked by hand.
    ASSERT_TRUE(water.Grid.Build(1, 2, 2000.0f));
    S2WaterDynamicParams params;
    params.Fresnel = 0.25f;
    params.FogDepthRange = 0.5f;
    params.NormalIntensity = 2.0f;
    params.BumpIntensity = 3.0f;
    params.FogColorLight = D3DXVECTOR3(0.5f, 1.0f, 0.0f);
    params.FogColorDark = D3DXVECTOR3(0.25f, 0.0f, 1.0f);
    params.SpecPow = 7.0f;
    for (uint32_t i = 0; i < params.ColorTable.count; ++i)
        params.ColorTable.samples[i] = 0xFF102030u;
    water.Update(16.0f, params);
    ASSERT_NE(water.ColorRing.GetCurrentTexture(), nullptr); // enabled: the colour table went up
    // The vector owns the textures and the surface merely receives their plain pointers. They have
    // to stay alive until the last Render of this test.
    std::vector<std::unique_ptr<CGFXTexture2D>> waves;
    for (int32_t i = 0; i < 3; ++i)
    {
        SGFXTextureDesc desc;
        desc.Width = desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &texture), platform::D3D_OK);
        waves.emplace_back(texture);
    }
    water.Wave1 = waves[0].get();
    water.Wave2 = waves[1].get();
    water.Wave3 = waves[2].get();

    // Switched on beforehand, so that finding it off afterwards shows that Render turned it off.
    device->SetAlphaTest(true);
    D3D()->ClearCallRecord();
    water.Render();
    EXPECT_EQ(Draws(), std::vector<std::string>{"Water"});
    EXPECT_FALSE(device->IsAlphaTestOn());
    EXPECT_EQ(LastState(platform::D3DRS_ALPHABLENDENABLE), 0);
    EXPECT_EQ(LastState(platform::D3DRS_CULLMODE), platform::D3DCULL_CCW);
    EXPECT_EQ(LastState(platform::D3DRS_ZENABLE), 1);
    const void* stream = nullptr;
    uint32_t stride = 0;
    const void* indices = nullptr;
    platform::D3DCallRecord draw;
    // Walks the calls in order, so a later binding replaces an earlier one. For SetStreamSource, a
    // holds the stream number and c the stride, and streams other than 0 are ignored.
    for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
    {
        if (record.call == D3DCall::SetStreamSource && record.a == 0)
        {
            stream = record.object;
            stride = record.c;
        }
        if (record.call == D3DCall::SetIndices)
            indices = record.object;
        if (record.call == D3DCall::DrawIndexedPrimitive)
            draw = record;
    }
    EXPECT_EQ(stream, water.Grid.VertexBuffer->GetBuffer());
    // Three floats per vertex, the position and nothing else.
    EXPECT_EQ(stride, 12u);
    EXPECT_EQ(indices, water.Grid.IndexBuffer->GetBuffer());
    EXPECT_EQ(draw.a, static_cast<uint32_t>(platform::D3DPT_TRIANGLELIST));
    EXPECT_EQ(draw.c, water.Grid.TriangleCount);

    struct Value
    {
        const char* name;
        int index;
        float expected;
    };
    // The position shows the same snapping as above, so the grid resolution is 128 by default. Fog
    // colours are raised to the power 2.2 per channel, which takes 0.5 to about 0.218 and leaves 0
    // and 1 alone, and their fourth component is 1.
    const Value values[] = {
        {"g_vWaterPos", 0, 7.8125f},
        {"g_vWaterPos", 1, 1519.53125f},
        {"g_vWaterPos", 2, 0.0f},
        {"g_fWaterTCMul", 0, 4.0f},
        {"g_fWaterScale", 0, 500.0f},
        {"g_fWaterFresnel", 0, 0.25f},
        {"g_fWaterFogDepthRange", 0, 0.5f},
        {"g_fWaterNormalIntensity", 0, 2.0f},
        {"g_fWaterBumpIntensity", 0, 3.0f},
        {"g_vWaterFogColorL", 0, std::pow(0.5f, 2.2f)},
        {"g_vWaterFogColorL", 1, 1.0f},
        {"g_vWaterFogColorL", 2, 0.0f},
        {"g_vWaterFogColorL", 3, 1.0f},
        {"g_vWaterFogColorD", 0, std::pow(0.25f, 2.2f)},
        {"g_vWaterFogColorD", 2, 1.0f},
        {"g_vWaterFogColorD", 3, 1.0f},
        {"g_fWaterSpecPow", 0, 7.0f},
        {"g_fAlphaRef", 0, 0.0f},
    };
    for (const Value& v : values)
        EXPECT_FLOAT_EQ(Param(v.name, v.index), v.expected) << v.name << " " << v.index;
    struct Bound
    {
        const char* name;
        CGFXResource* texture;
    };
    for (const Bound& b : {Bound{"g_t1DSlot0", water.ColorRing.GetCurrentTexture()}, Bound{"g_tWave1", waves[0].get()},
                           Bound{"g_tWave2", waves[1].get()}, Bound{"g_tWave3", waves[2].get()}})
    {
        CDevice::CShaderParam* param = device->GetShaderParam(b.name);
        // Stops the test before the null pointer would be used on the next line.
        ASSERT_NE(param, nullptr) << b.name;
        EXPECT_EQ(param->m_texture.Get(), b.texture->GetShaderResourceView()) << b.name;
    }

    // The grid's two triangles per quad: (v, v + 1, v + c) and (v + 1, v + c + 1, v + c), c = 5.
    void* data = nullptr;
    ASSERT_EQ(water.Grid.IndexBuffer->GetBuffer()->Lock(0, 0, &data, platform::D3DLOCK_READONLY), platform::D3D_OK);
    std::vector<uint32_t> grid(water.Grid.TriangleCount * 3);
    std::memcpy(grid.data(), data, grid.size() * 4);
    water.Grid.IndexBuffer->GetBuffer()->Unlock();
    EXPECT_EQ(std::vector<uint32_t>(grid.begin(), grid.begin() + 12),
              (std::vector<uint32_t>{0, 1, 5, 1, 6, 5, 1, 2, 6, 2, 7, 6}));
    // The last quad starts at v = 5 x 3 + 3 = 18 and ends at the last vertex, 24, so the indices
    // stay within the vertex buffer.
    EXPECT_EQ(std::vector<uint32_t>(grid.end() - 6, grid.end()), (std::vector<uint32_t>{18, 19, 23, 19, 24, 23}));
    // Inner vertices at ((i / n - 0.5) b - 0.5 / a, (j / n - 0.5) b - 0.5 / a, 0); the ring 2000 out, on the plane.
    const std::vector<float> vertices = VertexBufferFloats(water.Grid.VertexBuffer);
    ASSERT_EQ(vertices.size(), 25u * 3u);
    for (int32_t i = -1; i <= 3; ++i)
        for (int32_t j = -1; j <= 3; ++j)
        {
            // Adding 1 to i and j skips past the ring at -1. The middle vertex, i = j = 1, is
            // number 12 and lies at (0.5 - 0.5) x 2 - 0.5 = -0.5 on both axes.
            const float* v = &vertices[((i + 1) * 5 + (j + 1)) * 3];
            EXPECT_EQ(v[2], 0.0f);
            if (i == -1 || j == -1 || i == 3 || j == 3)
                EXPECT_NEAR(std::hypot(v[0], v[1]), 2000.0f, 1e-2f) << i << " " << j;
            else
            {
                EXPECT_FLOAT_EQ(v[0], (i / 2.0f - 0.5f) * 2.0f - 0.5f) << i << " " << j;
                EXPECT_FLOAT_EQ(v[1], (j / 2.0f - 0.5f) * 2.0f - 0.5f) << i << " " << j;
            }
        }

    // Without its technique the surface draws nothing.
    DeclareTechniques({{0, "BBFog", 37}, {2, "LayeredFog", 0}});
    // Grid, textures and settings are still in place, so the missing draw can be put down to the
    // technique alone. This step comes last because the checks above need the technique.
    D3D()->ClearCallRecord();
    water.Render();
    EXPECT_EQ(D3D()->CountCalls(D3DCall::DrawIndexedPrimitive), 0u);
}
