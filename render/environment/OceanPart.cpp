// The FFT ocean: its own 128 x 128 wave field from three inverse FFTs, and the
// grid about the camera that the "OldWater" technique displaces by it.
#include "app/core/S2CameraParams.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "foundation/SinCosBlock.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/environment/WeatherDraw.h"
#include "render/environment/WeatherParts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr int32_t kOceanVertexType = 2;
typedef float OceanF4 __attribute__((vector_size(16)));
// WriteWaveTexture takes four texels a step and has no loop for a remainder.
static_assert(COldFFTWater::kFieldSize % 4 == 0);
constexpr float kOceanPi = 3.14159265358979323846f;
// SnapOcean moves the grid in steps of scale / 128, one cell at this density, so the two values
// must change together.
constexpr uint32_t kOceanCellsPerUnit = 128;
constexpr float kOceanSkirt = 2000.0f;
// Above these a wave's sum over the 4096 frequencies would overflow a float; such water stays flat.
constexpr float kOceanLargestAmplitude = 1e30f;

CShaderParamHandle g_oceanSpec("g_tFFTWaterSpec");
CShaderParamHandle g_oceanFalloff("g_tFFTWaterFalloff");
CShaderParamHandle g_oceanPos("g_vWaterPos");
CShaderParamHandle g_oceanScale("g_fWaterScale");
CShaderParamHandle g_oceanInnerSize("g_fOldFFTInnerSize");
CShaderParamHandle g_oceanLightPos("g_vOldFFTLightPos");
CShaderParamHandle g_oceanBumpInt("g_fOldFFTBumpInt");
CShaderParamHandle g_oceanChoppyWavesInt("g_fOldFFTChoppyWavesInt");
CShaderParamHandle g_oceanBlurReflectionInt("g_fOldFFTBlurReflectionInt");
CShaderParamHandle g_oceanTile("g_fOldFFTTile");
CShaderParamHandle g_oceanSpecPow("g_fOldFFTSpecPow");
CShaderParamHandle g_oceanDistort("g_fOldFFTDistort");
CShaderParamHandle g_oceanFogDepth("g_fOldFFTFogDepth");
CShaderParamHandle g_oceanFoamWidth("g_fOldFFTFoamWidth");
CShaderParamHandle g_oceanFoamInt("g_fOldFFTFoamInt");
CShaderParamHandle g_oceanWaveTopFoam("g_fOldFFTWaveTopFoam");
CShaderParamHandle g_oceanAlphaWidth("g_fOldFFTAlphaWidth");
CShaderParamHandle g_oceanWave1("g_tWave1");
CShaderParamHandle g_oceanSlot0("g_tSlot0");

D3DXVECTOR3 NormalisedOceanVector(const D3DXVECTOR3& v)
{
    // A zero vector, or one holding a value that is not a number, fails the test below and gives
    // (0, 0, 0) instead of a division by zero.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? D3DXVECTOR3(v.x / length, v.y / length, v.z / length) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// int(x / scale x 128) / 128 x scale, the truncation saturated to int32 (not a number gives 0).
float SnapOcean(float x, float scale)
{
    // With x = 10.3 and scale = 4 this is trunc(329.6) = 329, and the result is 329 / 128 x 4 =
    // 10.28125. Truncation goes towards zero, so -10.3 gives -10.28125. The scale must not be 0.
    double whole = std::trunc(static_cast<double>(x) / static_cast<double>(scale) * 128.0);
    // Has to come before the clamp, which lets a value that is not a number through; converting
    // that to int32 is undefined, as is converting one out of range.
    if (!(whole == whole))
        whole = 0.0;
    whole = std::clamp(whole, static_cast<double>(std::numeric_limits<int32_t>::min()),
                       static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<float>(static_cast<int32_t>(whole)) / 128.0f * scale;
}
// Each frequency's radius and its falloff j k / (r + 0.8)^4.5, made once for
// the process: an ocean's Init copies them instead of a pow per frequency.
struct SOceanBandTables
{
    static constexpr int32_t kBand = COldFFTWater::kBand;
    std::vector<float> radius = std::vector<float>(size_t{kBand} * kBand, 0.0f);
    std::vector<float> falloff = std::vector<float>(size_t{kBand} * kBand, 0.0f);
    // The random table before its draws: copied in one block where a fill wrote each entry.
    std::vector<float> zeroRandomTable = std::vector<float>(size_t{COldFFTWater::kRandomPairs} * 2, 0.0f);

    // Row 0 and column 0 keep their zeros, as the band starts at 1 in both directions. For j = 3,
    // k = 4 the radius is 5 and the falloff 12 / 5.8^4.5, about 0.0044, so long waves dominate.
    SOceanBandTables()
    {
        for (int32_t j = 1; j < kBand; ++j)
            for (int32_t k = 1; k < kBand; ++k)
            {
                const auto at = static_cast<size_t>(j * kBand + k);
                const float r = std::sqrt(static_cast<float>(j * j + k * k));
                radius[at] = r;
                falloff[at] = 1.0f / std::pow(r + 0.8f, 4.5f) * static_cast<float>(j) * static_cast<float>(k);
            }
    }
};

const SOceanBandTables& OceanBandTables()
{
    // Built on the first call, which C++ guarantees happens once even with several threads, and
    // constant from then on.
    static const SOceanBandTables tables;
    return tables;
}
} // namespace

COldFFTWater::~COldFFTWater()
{
    Release();
}

// Returns the object to its state before Init, which calls this first and again when it fails.
// WaveTexture is deleted, while FoamTexture, obtained from the texture loader, is only forgotten.
void COldFFTWater::Release()
{
    Initialised = false;
    Grid.Release();
    DestroyTransforms();
    RandomTable.clear();
    m_radius.clear();
    m_falloff.clear();
    m_bandKnown = false;
    delete WaveTexture;
    WaveTexture = nullptr;
    Time = 0.0f;
    FoamTexture = nullptr;
}

// Succeeds only when the transforms were planned and the wave texture was created; otherwise
// everything is released again. A missing foam texture or an unbuilt grid does not fail it: Render
// binds a null foam texture and skips the draw without grid buffers.
bool COldFFTWater::Init(const S2FFTWaterSettings& settings)
{
    Release();
    Settings = settings;
    if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
        if (Settings.FoamTextureName.GetLength() == 0 ||
            loader->LoadTexture2D(Settings.FoamTextureName, &FoamTexture, true) < 0)
            FoamTexture = nullptr;
    // A size not above 0 builds no grid (and asks above the grid's vertex limit build none either).
    Grid.Build(kOceanCellsPerUnit, Settings.InnerSize > 0 ? static_cast<uint32_t>(Settings.InnerSize) : 0u,
               kOceanSkirt);

    constexpr size_t complexCount = size_t{kFieldSize} * kColumns;
    constexpr size_t realCount = size_t{kFieldSize} * kFieldSize;
    const bool planned = MakeTransforms(kFieldSize);
    if (planned)
    {
        // Planning runs the transforms on the buffers: they start from zero again.
        for (fftwf_complex* spectrum : {HeightSpectrum, SlopeXSpectrum, SlopeYSpectrum})
            std::memset(spectrum, 0, complexCount * sizeof(fftwf_complex));
        for (float* field : {HeightField, SlopeXField, SlopeYField})
            std::memset(field, 0, realCount * sizeof(float));
    }

    const SOceanBandTables& tables = OceanBandTables();
    RandomTable = tables.zeroRandomTable;
    C2RandomGenerator& random = GetWeatherRandom();
    for (int32_t i = 0; i < kBand; ++i)
        for (int32_t j = 0; j < kBand; ++j)
        {
            // Each entry is a pair that FillSpectra reads as a starting angle and a speed. The
            // bound of the speed grows with the frequency: for i = 3, j = 4 it is 5 / 65 + 0.2,
            // about 0.277. Row 0 and column 0 are drawn although the band leaves them out;
            // skipping them would shift all later numbers of this shared random stream.
            const size_t at = static_cast<size_t>(i * kBand + j) * 2;
            const float fj = static_cast<float>(j) / 65.0f;
            const float fi = static_cast<float>(i) / 65.0f;
            RandomTable[at] = random.RandFloat(kWeatherRandomStream, 2.0f * kOceanPi);
            RandomTable[at + 1] = random.RandFloat(kWeatherRandomStream, std::sqrt(fj * fj + fi * fi) + 0.2f);
        }
    // What a frame would compute again for every frequency, the same for every ocean.
    m_radius = tables.radius;
    m_falloff = tables.falloff;

    CDevice* device = GetDevice();
    if (device && planned)
    {
        SGFXTextureDesc desc;
        desc.Width = desc.Height = kFieldSize;
        // Zero asks for the full mip chain. WriteWaveTexture fills level 0 alone, and the autogen
        // flag has the smaller levels made from it.
        desc.MipLevels = 0;
        desc.Format = platform::D3DFMT_A32B32G32R32F;
        desc.Usage = GFXUSAGE_DYNAMIC;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        desc.MiscFlags = GFXMISC_AUTOGEN_MIPS;
        if (device->CreateTexture2D(&desc, nullptr, &WaveTexture) < 0)
        {
            delete WaveTexture;
            WaveTexture = nullptr;
        }
    }
    // Reached without a texture when there is no device, when planning failed or when creation
    // failed.
    if (!WaveTexture)
    {
        Release();
        return false;
    }
    Initialised = true;
    return true;
}

// Builds this frame's input for the three inverse transforms. Each frequency (j, k) inside the
// band is a complex number of fixed length whose angle turns with Time; the height takes it
// directly and the two slopes take it turned and weighted by k or j. WriteWaveTexture must run the
// transforms afterwards, which uses the spectra up.
void COldFFTWater::FillSpectra(const S2FFTWaterDynamicParams& params)
{
    constexpr size_t rowBytes = size_t{kColumns} * sizeof(fftwf_complex);
    fftwf_complex* const spectra[3] = {HeightSpectrum, SlopeXSpectrum, SlopeYSpectrum};
    const float a = params.WaveAmplitude * 4.0f;
    // Dividing by the amplitude keeps the slopes nearly independent of it: with Choppiness 1,
    // amplitude 0.5 gives a = 2 and c of about 8, amplitude 2 gives a = 8 and c of about 2, and a
    // x c is about 16 both times. The small constant avoids a division by zero at amplitude 0,
    // where a makes everything 0 anyway.
    const float c = params.Choppiness / (params.WaveAmplitude + 0.00001f) * 4.0f;
    // The comparisons are negated so that values that are not numbers also end up here and give
    // flat water, rather than spreading through the transforms to the whole field.
    if (!(std::fabs(a) <= kOceanLargestAmplitude) || !(std::fabs(a * c) <= kOceanLargestAmplitude) ||
        !std::isfinite(Time) || m_falloff.empty())
    {
        for (fftwf_complex* spectrum : spectra)
            std::memset(spectrum, 0, rowBytes * kFieldSize);
        return;
    }
    // The transforms destroy their input, so every frame writes all of it:
    // rows 0 and 65 to 127 hold no frequency of the band, and each band row
    // is cleared around its run of frequencies.
    for (fftwf_complex* spectrum : spectra)
    {
        std::memset(spectrum, 0, rowBytes);
        std::memset(spectrum + size_t{kBand} * kColumns, 0, rowBytes * (kFieldSize - kBand));
    }
    const float lo = params.MinFrequency;
    const float hi = params.MaxFrequency;
    // The limits are compared as bits, because a value that is not a number never equals itself
    // and would force a new search every frame.
    uint32_t bits[2];
    std::memcpy(&bits[0], &lo, 4);
    std::memcpy(&bits[1], &hi, 4);
    if (!m_bandKnown || bits[0] != m_bandBits[0] || bits[1] != m_bandBits[1])
    {
        // r = sqrt(j^2 + k^2) does not decrease along a row, so the columns
        // inside (lo, hi) are one run (none when either is not a number).
        for (int32_t j = 1; j < kBand; ++j)
        {
            // Both limits are exclusive. For j = 3, lo = 5 and hi = 10, k = 4 has radius 5 and is
            // skipped, k = 5 (5.83) starts the run, k = 9 (9.49) is still inside and k = 10
            // (10.44) ends it: first = 5, end = 10. When hi is not above lo, the two are equal and
            // the row is empty.
            int32_t k = 1;
            while (k < kBand && !(lo < m_radius[static_cast<size_t>(j * kColumns + k)]))
                ++k;
            const int32_t first = k;
            while (k < kBand && m_radius[static_cast<size_t>(j * kColumns + k)] < hi)
                ++k;
            // Both values lie between 1 and kBand, so a byte holds them.
            m_bandFirst[j] = static_cast<uint8_t>(first);
            m_bandEnd[j] = static_cast<uint8_t>(k);
        }
        std::memcpy(m_bandBits, bits, sizeof bits);
        m_bandKnown = true;
    }
    // The angles of the band's frequencies alone, then their sines and cosines at once.
    constexpr size_t band = size_t{kBand} * kBand;
    // Sized for the whole band, though only the first m entries are filled and used below.
    m_angles.resize(band);
    m_cosines.resize(band);
    const float* table = RandomTable.data();
    size_t m = 0;
    for (int32_t j = 1; j < kBand; ++j)
        for (int32_t k = m_bandFirst[j]; k < m_bandEnd[j]; ++k, ++m)
        {
            // The tables were filled with kBand entries to a row and are read here with kColumns,
            // so the two constants must stay equal.
            const auto i = static_cast<size_t>(j * kColumns + k);
            m_angles[m] = table[2 * i + 1] * Time + table[2 * i];
        }
    // The sines overwrite the angles in place; from here on m_angles holds sines.
    SinCosBlock(m_angles.data(), m_angles.data(), m_cosines.data(), m);
    const float* sines = m_angles.data();
    const float* cosines = m_cosines.data();
    // This second walk must visit the frequencies in the same order as the first, since the
    // running m is all that links a sine to its frequency.
    m = 0;
    for (int32_t j = 1; j < kBand; ++j)
    {
        const int32_t first = m_bandFirst[j];
        const int32_t end = m_bandEnd[j];
        const auto row = static_cast<size_t>(j * kColumns);
        for (fftwf_complex* spectrum : spectra)
        {
            // With first = 5 and end = 10 these clear columns 0 to 4 and 10 to the end of the row.
            // Columns 5 to 9 are written in full below and need no clearing.
            std::memset(spectrum + row, 0, sizeof(fftwf_complex) * static_cast<size_t>(first));
            std::memset(spectrum + row + end, 0, sizeof(fftwf_complex) * static_cast<size_t>(kColumns - end));
        }
        const float jw = static_cast<float>(j) / 65.0f;
        for (int32_t k = first; k < end; ++k, ++m)
        {
            const size_t i = row + static_cast<size_t>(k);
            const float t = a * m_falloff[i];
            const float cosH = cosines[m];
            const float sinH = sines[m];
            HeightSpectrum[i][0] = t * cosH;
            HeightSpectrum[i][1] = t * sinH;
            // The slopes lead the height by a quarter turn: (cos, sin)(h + pi / 2) = (-sin h, cos h).
            const float sr = -t * c * sinH;
            const float si = t * c * cosH;
            // A slope grows with the frequency along its own axis: k runs along a row and weights
            // X, j counts the rows and weights Y.
            const float kw = static_cast<float>(k) / 65.0f;
            SlopeXSpectrum[i][0] = sr * kw;
            SlopeXSpectrum[i][1] = si * kw;
            SlopeYSpectrum[i][0] = sr * jw;
            SlopeYSpectrum[i][1] = si * jw;
        }
    }
}

// Turns the spectra into texels: X slope in red, Y slope in green, height in alpha. The lock comes
// before the transforms, so a texture that cannot be locked costs no transform work and keeps its
// last contents.
void COldFFTWater::WriteWaveTexture()
{
    void* bits = nullptr;
    int32_t pitch = 0;
    if (!WaveTexture || !HeightPlan.Ready() || WaveTexture->LockLevel(0, platform::D3DLOCK_DISCARD, &bits, &pitch) < 0 ||
        !bits)
        return;
    ExecutePlans();
    constexpr size_t rowBytes = size_t{kFieldSize} * 16u;
    // Rows are 128 x 16 = 2048 bytes of texels but may lie further apart, so the pitch is
    // followed; a pitch below 2048 is ignored and the rows are taken as packed.
    const size_t step = pitch >= static_cast<int32_t>(rowBytes) ? static_cast<size_t>(pitch) : rowBytes;
    // Flipping reads the rows in reverse, row 0 from source row 127. Mirroring the surface along Y
    // also reverses the sign of its Y slope, hence the negated green.
    const bool flip = Settings.Flip;
    const float green = flip ? -1.0f : 1.0f;
    for (int32_t r = 0; r < kFieldSize; ++r)
    {
        auto* row = reinterpret_cast<float*>(static_cast<uint8_t*>(bits) + step * static_cast<size_t>(r));
        const size_t source = static_cast<size_t>(flip ? kFieldSize - 1 - r : r) * kFieldSize;
        const float* sx = SlopeXField + source;
        const float* sy = SlopeYField + source;
        const float* h = HeightField + source;
        // Blue stays as it was: the texel's third float is not part of the wave.
        // Red and green go in one 8-byte store per texel, four texels a step.
        for (int32_t x = 0; x < kFieldSize; x += 4)
        {
            OceanF4 reds, greens;
            std::memcpy(&reds, sx + x, sizeof reds);
            std::memcpy(&greens, sy + x, sizeof greens);
            greens = greens * green;
            // Interleaves into r0 g0 r1 g1 here and r2 g2 r3 g3 below; each 8-byte half is then
            // the red and green of one texel.
            const OceanF4 first = __builtin_shufflevector(reds, greens, 0, 4, 1, 5);
            const OceanF4 second = __builtin_shufflevector(reds, greens, 2, 6, 3, 7);
            float* texel = row + 4 * x;
            std::memcpy(texel, &first, 8);
            std::memcpy(texel + 4, reinterpret_cast<const float*>(&first) + 2, 8);
            std::memcpy(texel + 8, &second, 8);
            std::memcpy(texel + 12, reinterpret_cast<const float*>(&second) + 2, 8);
            // The heights go to the fourth float of each texel, at 3, 7, 11 and 15.
            texel[3] = h[x];
            texel[7] = h[x + 1];
            texel[11] = h[x + 2];
            texel[15] = h[x + 3];
        }
    }
    WaveTexture->UnlockLevel(0);
}

// The two lookup tables are uploaded and bound even for disabled or uninitialised water; only the
// wave work below depends on those flags.
void COldFFTWater::Update(float milliseconds, const S2FFTWaterDynamicParams& params)
{
    SpecRing.UploadVector4Table(params.SpecTable);
    FalloffRing.UploadColorTable(params.FalloffTable);
    CDevice::SetTexture(g_oceanSpec, SpecRing.GetCurrentTexture());
    CDevice::SetTexture(g_oceanFalloff, FalloffRing.GetCurrentTexture());
    if (!Initialised || !Settings.Enabled)
        return;
    // A negative TimeScale lets Time run below 0 without a wrap; should it reach minus infinity,
    // the finite test in FillSpectra gives flat water.
    Time += milliseconds * params.TimeScale;
    // Past the wrap, and a time that is not a number, start again at 0.
    if (!(Time <= kTimeWrap))
        Time = 0.0f;
    // Render binds the lent texture under this same condition, so computing our own would be
    // wasted. Time has already advanced, so the own field continues at the right moment if the
    // lending stops.
    if (Waves && Waves->GetMipTexture())
        return;
    FillSpectra(params);
    WriteWaveTexture();
}

// Finds where the ray from the eye through the midpoint of two far corners meets the plane z =
// Height, then moves on by half the grid's scaled inner size along the level view direction, so
// that more of the grid lies ahead.
D3DXVECTOR3 COldFFTWater::ComputePosition(const S2CameraParams& camera, const S2FFTWaterDynamicParams& params) const
{
    const D3DXVECTOR3& eye = camera.vEye;
    const D3DXVECTOR3& left = camera.avFarCorners[3];
    const D3DXVECTOR3& right = camera.avFarCorners[1];
    const D3DXVECTOR3 v = NormalisedOceanVector(D3DXVECTOR3((left.x + right.x) * 0.5f - eye.x,
                                                            (left.y + right.y) * 0.5f - eye.y,
                                                            (left.z + right.z) * 0.5f - eye.z));
    const float reach = static_cast<float>(Settings.InnerSize) * params.Scale * 0.5f;
    D3DXVECTOR3 f = NormalisedOceanVector(D3DXVECTOR3(camera.vViewDirection.x, camera.vViewDirection.y, 0.0f));
    f = D3DXVECTOR3(f.x * reach, f.y * reach, 0.0f);
    float x = eye.x;
    float y = eye.y;
    // A view ray parallel to the water never meets it: the grid stays under the camera.
    if (std::fabs(v.z) >= 1e-6f)
    {
        // With the eye at z = 10, Height 0 and v = (0.6, 0, -0.8), along is 12.5 and the hit lies
        // 7.5 ahead in x. InnerSize 4 and Scale 2 give a reach of 4, so looking along +x the grid
        // goes to eye.x + 11.5.
        const float along = (Settings.Height - eye.z) / v.z;
        x = v.x * along + eye.x + f.x;
        y = v.y * along + eye.y + f.y;
    }
    // Snapping moves the grid in whole steps, so its vertices do not slide through the waves as
    // the camera moves. SnapOcean divides by the scale, so a scale not above 0 is left out.
    if (params.Scale > 0.0f)
    {
        x = SnapOcean(x, params.Scale);
        y = SnapOcean(y, params.Scale);
    }
    return D3DXVECTOR3(x, y, Settings.Height);
}

// Sets the shader parameters first, whether or not anything is then drawn. Without a render core
// it works with a default camera and a sun shining straight down.
void COldFFTWater::Render(const S2FFTWaterDynamicParams& params)
{
    CRenderCore* core = CRenderCore::PeekInstance();
    S2CameraParams fallback;
    const S2CameraParams& camera = core ? core->GetCurrentCamera() : fallback;
    CDevice::SetVector3(g_oceanPos, ComputePosition(camera, params));
    CDevice::SetFloat(g_oceanScale, params.Scale);
    CDevice::SetFloat(g_oceanInnerSize, static_cast<float>(Settings.InnerSize));
    D3DXVECTOR3 sun(0.0f, 0.0f, -1.0f);
    if (core)
        if (const S2WeatherSetting* setting = core->GetCurrentWeatherSetting())
            sun = setting->Sun.Direction;
    // The light lies opposite the sun's direction, but only its compass bearing comes from the
    // sun; its elevation comes from LightHeight. A direction of (0.6, 0, -0.8) with LightHeight 1
    // gives (-1, 0, 1), normalised and scaled to about (-42426, 0, 42426). A vertical sun has no
    // bearing, and both parts stay 0.
    float lx = -sun.x, ly = -sun.y;
    const float flat = std::sqrt(lx * lx + ly * ly);
    if (flat > 0.0f)
    {
        lx /= flat;
        ly /= flat;
    }
    const D3DXVECTOR3 light = NormalisedOceanVector(D3DXVECTOR3(lx, ly, params.LightHeight));
    CDevice::SetVector4(g_oceanLightPos, D3DXVECTOR4(light.x * 60000.0f, light.y * 60000.0f, light.z * 60000.0f, 1.0f));
    CDevice::SetFloat(g_oceanBumpInt, params.BumpInt);
    CDevice::SetFloat(g_oceanChoppyWavesInt, params.ChoppyWavesInt);
    CDevice::SetFloat(g_oceanBlurReflectionInt, params.BlurReflectionInt);
    CDevice::SetFloat(g_oceanTile, params.Tile);
    CDevice::SetFloat(g_oceanSpecPow, params.SpecPowFFT);
    CDevice::SetFloat(g_oceanDistort, params.Distort);
    CDevice::SetFloat(g_oceanFogDepth, params.FogDepth * 50000.0f);
    CDevice::SetFloat(g_oceanFoamWidth, params.FoamWidth);
    CDevice::SetFloat(g_oceanFoamInt, params.FoamInt);
    CDevice::SetFloat(g_oceanWaveTopFoam, params.WaveTopFoam);
    CDevice::SetFloat(g_oceanAlphaWidth, params.AlphaWidth);
    CGFXTexture2D* lent = Waves ? Waves->GetMipTexture() : nullptr;
    CDevice::SetTexture(g_oceanWave1, lent ? lent : WaveTexture);

    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = GetD3DDevice();
    // The grid has no buffers when Init was given an inner size not above 0 or one too large for
    // its vertex limit.
    if (!Settings.Enabled || !device || !d3d || !Grid.VertexBuffer || !Grid.IndexBuffer)
        return;
    using namespace platform;
    CGFXVertexBuffer* stream = Grid.VertexBuffer;
    const uint32_t stride = 12, offset = 0;
    device->SetStreamSources(0, 1, &stream, &stride, &offset);
    device->SetIndexBuffer(Grid.IndexBuffer, D3DFMT_INDEX32);
    // Blends the water over what is already drawn, by its alpha. These states are not put back
    // here.
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetAlphaTest(false);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetPrimitiveType(D3DPT_TRIANGLELIST);
    CDevice::SetTexture(g_oceanSlot0, FoamTexture);
    static const uint32_t technique = HashName(u"OldWater");
    // A negative result means that the pass could not be applied, and the draw is skipped.
    if (device->ApplyShaderPass(0, technique, kOceanVertexType, false) >= 0)
        device->CommitAndDrawIndexed(Grid.TriangleCount * 3, 0, 0, 0, Grid.VertexCount, true);
}
