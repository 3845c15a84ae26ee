// The water surface, its grid and the wave-field generator.
#include "app/core/S2CameraParams.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "foundation/SinCosBlock.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/WeatherDraw.h"
#include "render/environment/WeatherParts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
constexpr float kWavePi = 3.14159265358979323846f;
constexpr int32_t kWaterVertexType = 2;

CShaderParamHandle g_waterPos("g_vWaterPos");
CShaderParamHandle g_waterTCMul("g_fWaterTCMul");
CShaderParamHandle g_waterScale("g_fWaterScale");
CShaderParamHandle g_waterFresnel("g_fWaterFresnel");
CShaderParamHandle g_waterFogDepthRange("g_fWaterFogDepthRange");
CShaderParamHandle g_waterNormalIntensity("g_fWaterNormalIntensity");
CShaderParamHandle g_waterBumpIntensity("g_fWaterBumpIntensity");
CShaderParamHandle g_waterFogColorL("g_vWaterFogColorL");
CShaderParamHandle g_waterFogColorD("g_vWaterFogColorD");
CShaderParamHandle g_waterSpecPow("g_fWaterSpecPow");
CShaderParamHandle g_water1DSlot0("g_t1DSlot0");
CShaderParamHandle g_wave1("g_tWave1");
CShaderParamHandle g_wave2("g_tWave2");
CShaderParamHandle g_wave3("g_tWave3");

uint32_t WaterTechnique()
{
    static const uint32_t key = HashName(u"Water");
    return key;
}

// x / d truncated toward zero and saturated to int32, times d.
float SnapDown(float x, float d)
{
    // Truncation is toward zero on both sides: with d = 2, 7.3 gives 6 and -7.3 gives -6.
    const double q = static_cast<double>(x) / static_cast<double>(d);
    double whole = std::trunc(q);
    // Only NaN differs from itself. It would pass through the clamp unchanged, and converting it
    // to an integer is undefined, so it becomes zero here.
    if (!(whole == whole))
        whole = 0.0;
    // A quotient outside the int32 range would also make the conversion below undefined, hence the
    // clamp in double, which holds both limits exactly.
    whole = std::clamp(whole, static_cast<double>(std::numeric_limits<int32_t>::min()),
                       static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<float>(static_cast<int32_t>(whole)) * d;
}

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back as zero instead of dividing by zero. ComputePosition relies on this
    // when the camera looks straight down and its flattened direction vanishes.
    return length > 0.0f ? D3DXVECTOR3(v.x / length, v.y / length, v.z / length) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// The caller owns the texture returned and gets null on failure. With no initial data the contents
// are unset until something writes them.
CGFXTexture2D* CreateWaveTexture(uint32_t size, uint32_t levels, bool dynamic, bool target, const void* zeros)
{
    CDevice* device = GetDevice();
    if (!device)
        return nullptr;
    SGFXTextureDesc desc;
    desc.Width = desc.Height = size;
    desc.MipLevels = levels;
    desc.Format = platform::D3DFMT_A32B32G32R32F;
    desc.Usage = dynamic ? GFXUSAGE_DYNAMIC : 0u;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE | (target ? GFXBIND_RENDER_TARGET : 0u);
    desc.MiscFlags = target ? GFXMISC_AUTOGEN_MIPS : 0u;
    SGFXSubresourceData data;
    data.pData = zeros;
    // A texel is four 32-bit floats, 16 bytes, so a row of 64 texels takes 1024 bytes.
    data.RowPitch = size * 16u;
    CGFXTexture2D* texture = nullptr;
    if (device->CreateTexture2D(&desc, zeros ? &data : nullptr, &texture) < 0)
    {
        // A failed creation may or may not have set the pointer; deleting null does nothing, so
        // both cases end the same way.
        delete texture;
        return nullptr;
    }
    return texture;
}
// Four floats in one SSE register: the wave field's per-frequency and per-texel loops run four at a time. Only
// loads, stores, products and lane moves: the same results as one at a time.
using WaveF4 = float __attribute__((vector_size(16)));

WaveF4 LoadF4(const float* from)
{
    // Copying through memcpy asks for no alignment of the source. That matters because rows of n /
    // 2 + 1 entries start at arbitrary multiples of four bytes.
    WaveF4 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

void StoreF4(float* to, WaveF4 v)
{
    std::memcpy(to, &v, sizeof v);
}

// (re, im) of four frequencies as the interleaved pairs of a complex row.
void StorePairs(float* to, WaveF4 re, WaveF4 im)
{
    // Lane numbers 0 to 3 pick from re and 4 to 7 from im, so this line writes re0 im0 re1 im1 and
    // the next one the pairs 2 and 3.
    StoreF4(to, __builtin_shufflevector(re, im, 0, 4, 1, 5));
    StoreF4(to + 4, __builtin_shufflevector(re, im, 2, 6, 3, 7));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Eight lanes where the machine has AVX2: the same products and lane moves as the four-lane loops, so the same
// values; only more of them per instruction.
using WaveF8 = float __attribute__((vector_size(32)));

bool WaveHasAvx2()
{
    // The processor is asked once and the answer kept. It guards every call of the two wide
    // functions below, whose instructions would fault on a machine without AVX2.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// Being always inlined, this can only be used from functions that carry the same avx2 target; a
// plain caller would not compile.
__attribute__((target("avx2"), always_inline)) inline WaveF8 LoadF8(const float* from)
{
    WaveF8 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

__attribute__((target("avx2"), always_inline)) inline void StoreF8(float* to, WaveF8 v)
{
    std::memcpy(to, &v, sizeof v);
}

// The row's frequencies eight at a time, as far as whole blocks of eight reach; answers where it stopped.
__attribute__((target("avx2"))) size_t FillRowWide(const float* amplitudes, const float* sines, const float* cosines,
                                                    const float* frequencies, float dw, float* height, float* slopeX,
                                                    float* slopeY, size_t rowLength)
{
    // Call only after WaveHasAvx2 has answered true. For a row of 33 frequencies this stops at 32,
    // and FillSpectra finishes the rest from the index returned.
    size_t k = 0;
    for (; k + 8 <= rowLength; k += 8)
    {
        const WaveF8 g = LoadF8(amplitudes + k);
        const WaveF8 re = g * LoadF8(cosines + k);
        const WaveF8 im = g * LoadF8(sines + k);
        const WaveF8 kw = LoadF8(frequencies + k);
        // The second and third pairs are the height multiplied by i times a frequency: i(re + i
        // im)kw = -im kw + i re kw. That is a derivative taken in frequency space, so the inverse
        // transform yields slopes directly.
        const WaveF8 pairs[3][2] = {{re, im}, {-im * kw, re * kw}, {-im * dw, re * dw}};
        // The offset is 2 * k because each frequency occupies two floats, real then imaginary.
        float* const rows[3] = {height + 2 * k, slopeX + 2 * k, slopeY + 2 * k};
        for (int32_t i = 0; i < 3; ++i)
        {
            // The first store holds the pairs of frequencies 0 to 3 and the second those of 4 to
            // 7, together sixteen floats in complex order.
            StoreF8(rows[i], __builtin_shufflevector(pairs[i][0], pairs[i][1], 0, 8, 1, 9, 2, 10, 3, 11));
            StoreF8(rows[i] + 8, __builtin_shufflevector(pairs[i][0], pairs[i][1], 4, 12, 5, 13, 6, 14, 7, 15));
        }
    }
    return k;
}

// One texture row of n texels (slope x, slope y, 0, height), eight texels at a time (n is a power of two from 8).
__attribute__((target("avx2"))) void CopyRowWide(const float* slopeX, const float* slopeY, const float* height,
                                                  float* row, int32_t n)
{
    // There is no loop for a remainder: an n that is not a multiple of eight would read and write
    // past the row's end.
    const WaveF8 zero = {};
    for (int32_t x = 0; x < n; x += 8)
    {
        const WaveF8 a = LoadF8(slopeX + x);
        const WaveF8 b = LoadF8(slopeY + x);
        const WaveF8 h = LoadF8(height + x);
        // Within each 128-bit half: (a0 b0 a1 b1), (0 h0 0 h1) and so on, then whole texels (a b 0 h).
        const WaveF8 ab01 = __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13);
        const WaveF8 ab23 = __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15);
        const WaveF8 zh01 = __builtin_shufflevector(zero, h, 0, 8, 1, 9, 4, 12, 5, 13);
        const WaveF8 zh23 = __builtin_shufflevector(zero, h, 2, 10, 3, 11, 6, 14, 7, 15);
        const WaveF8 t0 = __builtin_shufflevector(ab01, zh01, 0, 1, 8, 9, 4, 5, 12, 13);  // texels 0 and 4
        const WaveF8 t1 = __builtin_shufflevector(ab01, zh01, 2, 3, 10, 11, 6, 7, 14, 15); // texels 1 and 5
        const WaveF8 t2 = __builtin_shufflevector(ab23, zh23, 0, 1, 8, 9, 4, 5, 12, 13);  // texels 2 and 6
        const WaveF8 t3 = __builtin_shufflevector(ab23, zh23, 2, 3, 10, 11, 6, 7, 14, 15); // texels 3 and 7
        float* texel = row + 4 * x;
        // Each t register holds one texel in its low half and the texel four places later in its
        // high half. The low halves therefore give texels 0 to 3 and the high halves, two stores
        // further down, 4 to 7.
        StoreF8(texel, __builtin_shufflevector(t0, t1, 0, 1, 2, 3, 8, 9, 10, 11));
        StoreF8(texel + 8, __builtin_shufflevector(t2, t3, 0, 1, 2, 3, 8, 9, 10, 11));
        StoreF8(texel + 16, __builtin_shufflevector(t0, t1, 4, 5, 6, 7, 12, 13, 14, 15));
        StoreF8(texel + 24, __builtin_shufflevector(t2, t3, 4, 5, 6, 7, 12, 13, 14, 15));
    }
}
#else
bool WaveHasAvx2()
{
    return false;
}
size_t FillRowWide(const float*, const float*, const float*, const float*, float, float*, float*, float*, size_t)
{
    return 0;
}
void CopyRowWide(const float*, const float*, const float*, float*, int32_t) {}
#endif
} // namespace

// ---- grid ----

bool S2WaterGrid::Build(uint32_t cellsPerUnit, uint32_t size, float skirtDistance)
{
    // Releasing first means that each early return leaves an empty grid with zero counts, not the
    // previous one.
    Release();
    // n is the number of cells along a side and c the vertices: n + 1 for the cells and one more
    // at each end for the skirt. With 4 cells per unit and size 8, n is 32, c is 35 and the grid
    // has 1225 vertices. The product is taken in 64 bits because two 32-bit factors can exceed 32
    // bits.
    const uint64_t n = uint64_t{cellsPerUnit} * size;
    const uint64_t c = n + 3;
    // A zero n must stop here, since the positions below divide by it.
    if (n == 0 || c * c > kMaxVertices)
        return false;
    const float a = static_cast<float>(cellsPerUnit);
    const float b = static_cast<float>(size);
    const float fn = static_cast<float>(n);
    // Both tables are sized once, left unset and written in place: every
    // entry is written below, so a zero fill first (or an insert per vertex
    // and per quad) only doubled the work for up to millions of them.
    const size_t vertexFloats = static_cast<size_t>(c * c * 3);
    const auto vertices = std::make_unique_for_overwrite<float[]>(vertexFloats);
    float* vertex = vertices.get();
    // Indices run from -1 to n + 1; those two end values are the skirt and 0 to n the regular
    // grid.
    const int64_t last = static_cast<int64_t>(n) + 1;
    for (int64_t i = -1; i <= last; ++i)
        for (int64_t j = -1; j <= last; ++j, vertex += 3)
        {
            // A cell is 1 / a wide, so the last term shifts the whole grid by half a cell. With n
            // = 32, size 8 and 4 cells per unit, i = 0 lands at -4.125 and i = 32 at 3.875.
            float x = (static_cast<float>(i) / fn - 0.5f) * b - 0.5f / a;
            float y = (static_cast<float>(j) / fn - 0.5f) * b - 0.5f / a;
            float z = 0.0f;
            if (i == -1 || j == -1 || i == last || j == last)
            {
                // The outer ring becomes a skirt out to the far distance.
                const float length = std::sqrt(x * x + y * y);
                // The direction from the centre is kept and only the distance replaced, so the
                // ring's vertices end up on a circle of radius skirtDistance. A vertex exactly at
                // the centre has no direction and stays there.
                if (length > 0.0f)
                {
                    x /= length;
                    y /= length;
                }
                x *= skirtDistance;
                y *= skirtDistance;
                z *= skirtDistance;
            }
            vertex[0] = x;
            vertex[1] = y;
            vertex[2] = z;
        }
    // There is one quad fewer than vertices along a side, skirt included: 34 for c = 35, which
    // makes 2312 triangles.
    const uint64_t m = n + 2;
    const size_t indexCount = static_cast<size_t>(m * m * 6);
    const auto indices = std::make_unique_for_overwrite<uint32_t[]>(indexCount);
    uint32_t* index = indices.get();
    const auto cc = static_cast<uint32_t>(c);
    for (uint64_t r = 0; r < m; ++r)
        for (uint64_t q = 0; q < m; ++q, index += 6)
        {
            // Rows are c vertices apart. With c = 35, r = 1 and q = 2, v is 37 and the triangles
            // are 37, 38, 72 and 38, 73, 72. Both turn the same way, which matters because Render
            // culls one facing.
            const auto v = static_cast<uint32_t>(c * r + q);
            index[0] = v;
            index[1] = v + 1;
            index[2] = v + cc;
            index[3] = v + 1;
            index[4] = v + cc + 1;
            index[5] = v + cc;
        }
    VertexBuffer = CreateWeatherVertexBuffer(vertices.get(), static_cast<uint32_t>(vertexFloats * 4), 12, false);
    IndexBuffer = CreateWeatherIndexBuffer(indices.get(), static_cast<uint32_t>(indexCount));
    // One buffer is useless without the other, so a half-made grid is released. The counts are set
    // only after this check.
    if (!VertexBuffer || !IndexBuffer)
    {
        Release();
        return false;
    }
    VertexCount = static_cast<uint32_t>(c * c);
    TriangleCount = static_cast<uint32_t>(m * m * 2);
    return true;
}

void S2WaterGrid::Release()
{
    DeleteWeatherBuffer(VertexBuffer);
    DeleteWeatherBuffer(IndexBuffer);
    VertexCount = 0;
    TriangleCount = 0;
}

// ---- water surface ----

void C2Water::Reset(const S2WaterSettings&)
{
    Grid.Release();
    Settings.Reset();
    Params = S2WaterDynamicParams();
    // The wave textures are only let go, not deleted: this class borrows them. They must be
    // assigned again before the surface can show waves.
    Wave1 = Wave2 = Wave3 = nullptr;
}

// Disabled water keeps its last parameters and uploads nothing. The elapsed time is not used, as
// the motion comes from the wave textures.
void C2Water::Update(float, const S2WaterDynamicParams& params)
{
    if (!Settings.Enabled)
        return;
    Params = params;
    ColorRing.UploadColorTable(Params.ColorTable);
}

// Follows the ray through the middle of the far plane's lower edge to the water height, pushes
// that point forward by the surface's scale and snaps it to the grid step. This keeps the finely
// divided part of the grid in front of the camera.
D3DXVECTOR3 C2Water::ComputePosition(const D3DXVECTOR3& eye, const D3DXVECTOR3& farBottomLeft,
                                     const D3DXVECTOR3& farBottomRight, const D3DXVECTOR3& forward) const
{
    const D3DXVECTOR3 mid((farBottomLeft.x + farBottomRight.x) * 0.5f - eye.x,
                          (farBottomLeft.y + farBottomRight.y) * 0.5f - eye.y,
                          (farBottomLeft.z + farBottomRight.z) * 0.5f - eye.z);
    const D3DXVECTOR3 v = Normalised(mid);
    // Only the horizontal heading counts, so the push forward has the same length whatever the
    // camera's pitch, except straight up or down, where it is zero.
    D3DXVECTOR3 f = Normalised(D3DXVECTOR3(forward.x, forward.y, 0.0f));
    f = D3DXVECTOR3(f.x * Settings.Scale, f.y * Settings.Scale, 0.0f);
    float x = eye.x;
    float y = eye.y;
    // A view ray parallel to the water never meets it: the grid stays under the camera.
    if (std::fabs(v.z) >= 1e-6f)
    {
        // This is the distance along the unit ray to the water plane: an eye at height 10 over
        // water at 0, with v.z = -0.5, gives 20.
        const float along = (Params.Height - eye.z) / v.z;
        x += v.x * along + f.x;
        y += v.y * along + f.y;
    }
    if (Settings.GridResolution > 0)
    {
        // Scale 100 with a resolution of 50 gives a step of 2. Moving only in whole steps keeps
        // the vertices on fixed world positions while the camera glides, so the waves sampled at
        // them do not shimmer.
        const float d = Settings.Scale / static_cast<float>(Settings.GridResolution);
        // A zero or non-finite step cannot be divided by in a meaningful way, so the position is
        // then left unsnapped.
        if (d != 0.0f && std::isfinite(d))
        {
            x = SnapDown(x, d);
            y = SnapDown(y, d);
        }
    }
    return D3DXVECTOR3(x, y, Params.Height);
}

void C2Water::Render()
{
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = GetD3DDevice();
    if (!Settings.Enabled || !device || !d3d || !Grid.VertexBuffer || !Grid.IndexBuffer)
        return;
    using namespace platform;
    CGFXVertexBuffer* stream = Grid.VertexBuffer;
    const uint32_t stride = 12, offset = 0;
    device->SetStreamSources(0, 1, &stream, &stride, &offset);
    device->SetIndexBuffer(Grid.IndexBuffer, D3DFMT_INDEX32);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetAlphaTest(false);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetPrimitiveType(D3DPT_TRIANGLELIST);

    // Without a core there is no camera, and the grid is drawn around the origin at the water
    // height.
    D3DXVECTOR3 position(0.0f, 0.0f, Params.Height);
    if (const CRenderCore* core = CRenderCore::PeekInstance())
    {
        const S2CameraParams& camera = core->GetCurrentCamera();
        position = ComputePosition(camera.vEye, camera.avFarCorners[3], camera.avFarCorners[1],
                                   camera.vViewDirection);
    }
    CDevice::SetVector3(g_waterPos, position);
    CDevice::SetFloat(g_waterTCMul, static_cast<float>(Settings.TexRepeat));
    CDevice::SetFloat(g_waterScale, Settings.Scale);
    CDevice::SetFloat(g_waterFresnel, Params.Fresnel);
    CDevice::SetFloat(g_waterFogDepthRange, Params.FogDepthRange);
    CDevice::SetFloat(g_waterNormalIntensity, Params.NormalIntensity);
    CDevice::SetFloat(g_waterBumpIntensity, Params.BumpIntensity);
    CDevice::SetStageLinearColor3(0, g_waterFogColorL, Params.FogColorLight, 1.0f);
    CDevice::SetStageLinearColor3(0, g_waterFogColorD, Params.FogColorDark, 1.0f);
    CDevice::SetFloat(g_waterSpecPow, Params.SpecPow);
    CDevice::SetTexture(g_water1DSlot0, ColorRing.GetCurrentTexture());
    CDevice::SetTexture(g_wave1, Wave1);
    CDevice::SetTexture(g_wave2, Wave2);
    CDevice::SetTexture(g_wave3, Wave3);
    // The parameters and textures above are set before the pass is applied, and a pass that fails
    // to apply draws nothing. The draw takes an index count, three per triangle: 6936 for 2312
    // triangles.
    if (device->ApplyShaderPass(0, WaterTechnique(), kWaterVertexType, false) >= 0)
        device->CommitAndDrawIndexed(Grid.TriangleCount * 3, 0, 0, 0, Grid.VertexCount, true);
}

// ---- wave textures ----

C2WaveTextures::~C2WaveTextures()
{
    // Reset frees the textures and tables but leaves the plans and their buffers alone, so
    // DestroyPlans has to follow.
    Reset();
    DestroyPlans();
}

bool S2WaveFieldTransforms::MakeTransforms(int32_t n)
{
    // The field is real, so its spectrum is symmetric and FFTW stores only n / 2 + 1 columns per
    // row. For n = 64 that is 64 * 33 = 2112 complex values for 4096 real ones.
    const size_t complexCount = static_cast<size_t>(n) * static_cast<size_t>(n / 2 + 1);
    const size_t realCount = static_cast<size_t>(n) * static_cast<size_t>(n);
    fftwf_complex** spectra[3] = {&HeightSpectrum, &SlopeXSpectrum, &SlopeYSpectrum};
    float** fields[3] = {&HeightField, &SlopeXField, &SlopeYField};
    C2FFTWPlan* plans[3] = {&HeightPlan, &SlopeXPlan, &SlopeYPlan};
    bool ok = true;
    // The loop stops at the first failure and leaves what was already made in place; the caller
    // has to destroy it, as Build does.
    for (int32_t i = 0; i < 3 && ok; ++i)
    {
        *spectra[i] = static_cast<fftwf_complex*>(fftwf_malloc(complexCount * sizeof(fftwf_complex)));
        *fields[i] = static_cast<float*>(fftwf_malloc(realCount * sizeof(float)));
        // The buffers must exist before the plan, which is tied to them. Planning with
        // FFTW_PATIENT overwrites both arrays, so spectra may only be filled afterwards.
        // FFTW_DESTROY_INPUT lets each run spoil its spectrum.
        ok = *spectra[i] && *fields[i] && plans[i]->MakeC2R(n, n, *spectra[i], *fields[i], FFTW_PATIENT | FFTW_DESTROY_INPUT);
    }
    return ok;
}

void S2WaveFieldTransforms::DestroyTransforms()
{
    // Plans go before the buffers they point into. The pointers are then nulled, so a second call,
    // such as Build's followed by the destructor's, frees nothing twice.
    for (C2FFTWPlan* plan : {&HeightPlan, &SlopeXPlan, &SlopeYPlan})
        plan->Reset();
    for (fftwf_complex** buffer : {&HeightSpectrum, &SlopeXSpectrum, &SlopeYSpectrum})
    {
        fftwf_free(*buffer);
        *buffer = nullptr;
    }
    for (float** buffer : {&HeightField, &SlopeXField, &SlopeYField})
    {
        fftwf_free(*buffer);
        *buffer = nullptr;
    }
}

// Each run may consume its spectrum, so FillSpectra has to run before every call. FFTW does not
// scale the inverse transform: the fields are plain sums over the frequencies, not divided by n *
// n.
void S2WaveFieldTransforms::ExecutePlans()
{
    HeightPlan.ExecuteC2R(HeightSpectrum, HeightField);
    SlopeXPlan.ExecuteC2R(SlopeXSpectrum, SlopeXField);
    SlopeYPlan.ExecuteC2R(SlopeYSpectrum, SlopeYField);
}

void C2WaveTextures::DestroyPlans()
{
    DestroyTransforms();
    m_nPlannedSize = 0;
}

bool C2WaveTextures::MakePlans(int32_t n)
{
    const bool ok = MakeTransforms(n);
    // The size is recorded even when planning fails; Build then calls DestroyPlans, which sets it
    // back to zero.
    m_nPlannedSize = n;
    return ok;
}

// Plans and planned size survive on purpose: patient planning is slow, and Build reuses them when
// the field size is unchanged. The emptied PhaseArray is also what stops Update until the next
// successful Build.
void C2WaveTextures::Reset()
{
    Time = 0.0;
    PhaseArray.clear();
    SpeedArray.clear();
    AmplitudeArray.clear();
    delete SourceTexture;
    SourceTexture = nullptr;
    delete MipTexture;
    MipTexture = nullptr;
}

void C2WaveTextures::Build(const S2WaveSettings& settings, const S2WaveSpectrum& spectrum)
{
    const int32_t oldSize = m_nPlannedSize;
    Reset();
    Settings = settings;
    Spectrum = spectrum;
    const int32_t n = Settings.FieldSize;
    if (!Settings.Enabled || !IsFieldSize(n))
    {
        // Flat textures, so that the ocean and the layered fog always find one.
        static const float zeros[kFlatSize * kFlatSize * 4] = {};
        // The tables stay empty on this path, so Update never writes to these small textures, even
        // when waves are enabled but the field size was refused.
        SourceTexture = CreateWaveTexture(kFlatSize, 1, false, false, zeros);
        MipTexture = CreateWaveTexture(kFlatSize, 1, false, false, zeros);
        return;
    }
    if (n != oldSize)
        DestroyPlans();
    // Testing the height plan alone is enough, because a failure of any of the three destroys them
    // all.
    if (!HeightPlan.Ready() && !MakePlans(n))
    {
        // After a failure there are neither textures nor plans, so Update and Bind both return
        // early.
        DestroyPlans();
        return;
    }

    const int32_t columns = n / 2 + 1;
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(columns);
    PhaseArray.assign(count, 0.0f);
    SpeedArray.assign(count, 0.0f);
    AmplitudeArray.assign(count, 0.0f);
    C2RandomGenerator& random = GetWeatherRandom();
    // This is the length of the corner frequency (n / 2, n / 2), which brings r to 1 there. For n
    // = 64 it is about 45.25, the length of (32, 32).
    const float corner = static_cast<float>(n) * 0.70710677f;
    size_t i = 0;
    for (int32_t j = 0; j < n; ++j)
    {
        // FillSpectra calls RowFrequency for the same rows, and the two must agree or the
        // amplitudes would be paired with the wrong slopes.
        const auto d = static_cast<float>(RowFrequency(j, n));
        for (int32_t k = 0; k < columns; ++k, ++i)
        {
            const auto fk = static_cast<float>(k);
            const float r = std::sqrt(fk * fk + d * d) / corner;
            // The last factor damps short waves: it is 1 at r = 0, 0.1 at r = 0.09 and 0.01 at r =
            // 0.99. The added 0.01 also prevents a division by zero at the first entry.
            float amplitude = SampleWeatherTable<float>(Spectrum.AmplitudeTable, r) * 0.01f / (r + 0.01f);
            const float speed = SampleWeatherTable<float>(Spectrum.SpeedTable, r) * 0.01f;
            // As fk is never negative, the angle lies between -pi/2 and pi/2, and u between 0 and
            // 1. A d of zero gives 0.5, and fk = 0 gives 0 or 1 according to the sign of d.
            const float u = (std::atan2(d, fk) + kWavePi / 2.0f) * (2.0f / kWavePi) * 0.5f;
            amplitude *= SampleWeatherTable<float>(Spectrum.DirectionTable, u);
            // The order of the draws decides the sea that a given generator state produces: phase,
            // speed factor, then direction. With OneWay set the third draw is skipped, which
            // shifts all the later ones.
            PhaseArray[i] = random.RandFloatRange(kWeatherRandomStream, -kWavePi, kWavePi);
            float s = random.RandFloatRange(kWeatherRandomStream, Settings.MinSpeedFactor, 1.0f);
            // A negative speed turns the phase backwards, so about half of the waves travel the
            // other way unless OneWay is set.
            if (!Settings.OneWay && random.RandInt(kWeatherRandomStream, 2) != 0)
                s = -s;
            SpeedArray[i] = s * speed;
            AmplitudeArray[i] = amplitude;
        }
    }
    // Two textures share the work: the first has one level and is written by the processor, the
    // second is a render target with a full mip chain (0 levels asks for all) that Bind fills from
    // the first.
    SourceTexture = CreateWaveTexture(static_cast<uint32_t>(n), 1, true, false, nullptr);
    MipTexture = CreateWaveTexture(static_cast<uint32_t>(n), 0, false, true, nullptr);
}

void C2WaveTextures::FillSpectra(float t)
{
    const int32_t n = m_nPlannedSize;
    const int32_t columns = n / 2 + 1;
    // Both frequencies are divided by the column count, so kw stays below 1: for n = 64 the last
    // column is 32 / 33.
    const float w = static_cast<float>(columns);
    const auto rowLength = static_cast<size_t>(columns);
    const size_t count = static_cast<size_t>(n) * rowLength;
    // The work arrays are kept between frames and rebuilt only when the field size has changed.
    if (m_columnFrequencies.size() != rowLength || m_sines.size() != count)
    {
        m_sines.assign(count, 0.0f);
        m_cosines.assign(count, 0.0f);
        m_columnFrequencies.resize(rowLength);
        for (int32_t k = 0; k < columns; ++k)
            m_columnFrequencies[static_cast<size_t>(k)] = static_cast<float>(k) / w;
    }
    const float* speedArray = SpeedArray.data();
    const float* phaseArray = PhaseArray.data();
    // The angles are written into the sine array and replaced there by their sines, which saves a
    // third array. They are gone after the SinCosBlock call.
    float* angles = m_sines.data();
    for (size_t i = 0; i < count; ++i)
        angles[i] = t * speedArray[i] + phaseArray[i];
    // Every angle at once: one call turns them into sines and cosines (a call per row ran a short tail each).
    SinCosBlock(angles, angles, m_cosines.data(), count);
    const float* frequencies = m_columnFrequencies.data();
    const bool wide = WaveHasAvx2();
    size_t i = 0;
    for (int32_t j = 0; j < n; ++j, i += rowLength)
    {
        const float dw = static_cast<float>(RowFrequency(j, n)) / w;
        const float* amplitudes = AmplitudeArray.data() + i;
        const float* sines = m_sines.data() + i;
        const float* cosines = m_cosines.data() + i;
        fftwf_complex* height = HeightSpectrum + i;
        fftwf_complex* slopeX = SlopeXSpectrum + i;
        fftwf_complex* slopeY = SlopeYSpectrum + i;
        // Three loops share k, each going on where the last stopped. For n = 64 a row has 33
        // entries: the wide one takes 32, the four-lane one none and the scalar one the last. For
        // n = 8 the row has 5, so the wide one takes none and the four-lane one takes 4.
        size_t k = wide ? FillRowWide(amplitudes, sines, cosines, frequencies, dw, &height[0][0], &slopeX[0][0],
                                      &slopeY[0][0], rowLength)
                        : 0;
        for (; k + 4 <= rowLength; k += 4)
        {
            const WaveF4 g = LoadF4(amplitudes + k);
            const WaveF4 re = g * LoadF4(cosines + k);
            const WaveF4 im = g * LoadF4(sines + k);
            const WaveF4 kw = LoadF4(frequencies + k);
            StorePairs(&height[k][0], re, im);
            StorePairs(&slopeX[k][0], -im * kw, re * kw);
            StorePairs(&slopeY[k][0], -im * dw, re * dw);
        }
        for (; k < rowLength; ++k)
        {
            const float g = amplitudes[k];
            const float re = g * cosines[k];
            const float im = g * sines[k];
            const float kw = frequencies[k];
            height[k][0] = re;
            height[k][1] = im;
            slopeX[k][0] = -im * kw;
            slopeX[k][1] = re * kw;
            slopeY[k][0] = -im * dw;
            slopeY[k][1] = re * dw;
        }
    }
}

void C2WaveTextures::Update(float milliseconds)
{
    // Besides disabled waves, this covers the flat textures and a failed Build, where plans or
    // tables are absent.
    if (!Settings.Enabled || !SourceTexture || !HeightPlan.Ready() || PhaseArray.empty())
        return;
    Time += milliseconds;
    // Time is in milliseconds, so it starts over after roughly 28 hours. The spectra take it as a
    // float, whose steps near 1e8 are already 8 ms wide.
    if (Time > 1e8)
        Time = 0.0;
    FillSpectra(static_cast<float>(Time));
    void* bits = nullptr;
    int32_t pitch = 0;
    // Discarding gives up the old contents, so every texel has to be written below. If the lock
    // fails, the texture is left as it was and Bind still runs.
    if (SourceTexture->LockLevel(0, platform::D3DLOCK_DISCARD, &bits, &pitch) >= 0 && bits)
    {
        ExecutePlans();
        const int32_t n = m_nPlannedSize;
        const auto rowBytes = static_cast<size_t>(n) * 16u;
        // Rows may be padded, so the reported pitch is used to step between them. A pitch smaller
        // than a full row is ignored in favour of the packed size.
        const size_t step = pitch >= static_cast<int32_t>(rowBytes) ? static_cast<size_t>(pitch) : rowBytes;
        const bool wide = WaveHasAvx2();
        for (int32_t y = 0; y < n; ++y)
        {
            auto* row = reinterpret_cast<float*>(static_cast<uint8_t*>(bits) + step * static_cast<size_t>(y));
            const size_t base = static_cast<size_t>(y) * static_cast<size_t>(n);
            if (wide)
            {
                CopyRowWide(SlopeXField + base, SlopeYField + base, HeightField + base, row, n);
                continue;
            }
            // Four texels (slope x, slope y, 0, height) at a time: N is a power of two from 8 up.
            const WaveF4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int32_t x = 0; x < n; x += 4)
            {
                const WaveF4 a = LoadF4(SlopeXField + base + x);
                const WaveF4 b = LoadF4(SlopeYField + base + x);
                const WaveF4 h = LoadF4(HeightField + base + x);
                const WaveF4 ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
                const WaveF4 ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
                const WaveF4 zh01 = __builtin_shufflevector(zero, h, 0, 4, 1, 5);
                const WaveF4 zh23 = __builtin_shufflevector(zero, h, 2, 6, 3, 7);
                float* texel = row + 4 * x;
                // ab01 is a0 b0 a1 b1 and zh01 is 0 h0 0 h1. Their first halves join to a0 b0 0
                // h0, which is texel 0, and their second halves to texel 1.
                StoreF4(texel, __builtin_shufflevector(ab01, zh01, 0, 1, 4, 5));
                StoreF4(texel + 4, __builtin_shufflevector(ab01, zh01, 2, 3, 6, 7));
                StoreF4(texel + 8, __builtin_shufflevector(ab23, zh23, 0, 1, 4, 5));
                StoreF4(texel + 12, __builtin_shufflevector(ab23, zh23, 2, 3, 6, 7));
            }
        }
        SourceTexture->UnlockLevel(0);
    }
    Bind();
}

void C2WaveTextures::Bind()
{
    CDevice* device = GetDevice();
    if (!device || !SourceTexture || !MipTexture)
        return;
    // The mip chain is made anew after the unlock, so that it shows the field just written; the
    // shader gets the texture with mips, not the source.
    device->GenerateMipmaps(SourceTexture, MipTexture);
    CDevice::SetTexture(g_wave1, MipTexture);
}
