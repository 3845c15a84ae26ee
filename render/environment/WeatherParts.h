#pragma once
// The weather parts the weather system owns: water surface, wave textures,
// FFT ocean, billboard fog, layered fog, clouds, sky dome, rain and
// lightning. Each is built from the level-wide settings it keeps, updated
// every frame with the blended record of the current weather and drawn by
// its own Render.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "render/deferred/C2LightningMesh.h"
#include "render/device/resources/S2PrimitiveMesh.h"
#include "render/environment/FFTWPlanCache.h"
#include "render/environment/S2TextureRing.h"
#include "render/environment/WeatherDraw.h"
#include "render/environment/WeatherPartRecords.h"
#include "render/environment/WeatherRecords.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class C2Archive;
struct S2CameraParams;
class CGFXIndexBuffer;
class CGFXTexture2D;
class CGFXTextureBase;
class CGFXVertexBuffer;

// The water grid: a square of a x b cells per side with a ring of skirt
// vertices pushed out to a far distance. Built by the FFT ocean.
struct S2WaterGrid
{
    // The most vertices a grid may have; larger asks build nothing.
    static constexpr uint64_t kMaxVertices = uint64_t{1} << 24;

    S2WaterGrid() = default;
    S2WaterGrid(const S2WaterGrid&) = delete;
    S2WaterGrid& operator=(const S2WaterGrid&) = delete;
    ~S2WaterGrid() { Release(); }

    // Cells per unit a, size in units b, skirt distance s. False (and nothing built) for 0 cells or a
    // grid above kMaxVertices.
    bool Build(uint32_t cellsPerUnit, uint32_t size, float skirtDistance);
    void Release();

    CGFXVertexBuffer* VertexBuffer = nullptr;
    CGFXIndexBuffer* IndexBuffer = nullptr;
    uint32_t VertexCount = 0;
    uint32_t TriangleCount = 0;
};

class C2Water
{
public:
    C2Water() = default;
    C2Water(const C2Water&) = delete;
    C2Water& operator=(const C2Water&) = delete;

    // The loaded settings are not used: the surface stays disabled after a level load.
    void Reset(const S2WaterSettings& loaded);
    void Update(float milliseconds, const S2WaterDynamicParams& params);
    // Nothing calls it in a frame; it draws the grid at the snapped water position.
    void Render();
    // The snapped water position for a camera (eye, bottom-left and bottom-right far corners, forward).
    D3DXVECTOR3 ComputePosition(const D3DXVECTOR3& eye, const D3DXVECTOR3& farBottomLeft,
                                const D3DXVECTOR3& farBottomRight, const D3DXVECTOR3& forward) const;

    S2WaterSettings Settings;
    S2WaterDynamicParams Params;
    S2WaterGrid Grid;
    S2TextureRing ColorRing;
    CGFXTextureBase* Wave1 = nullptr;
    CGFXTextureBase* Wave2 = nullptr;
    CGFXTextureBase* Wave3 = nullptr;
};

// Three inverse real FFTs of one N x N size, the height field and its x and y
// slopes, with their buffers: the wave generator and the open sea each keep one.
struct S2WaveFieldTransforms
{
    // Allocates the buffers and finds or makes the plans (FFTW_PATIENT) under
    // the planner lock; false when one cannot be made (what was made stays for
    // DestroyTransforms). The plans of a size are kept for the process, so a
    // rebuild of the same size plans nothing.
    bool MakeTransforms(int32_t n);
    // Frees the buffers; the shared plans stay for the next holder.
    void DestroyTransforms();
    // Runs the three plans on this holder's buffers.
    void ExecutePlans();

    fftwf_complex* HeightSpectrum = nullptr;
    fftwf_complex* SlopeXSpectrum = nullptr;
    fftwf_complex* SlopeYSpectrum = nullptr;
    float* HeightField = nullptr;
    float* SlopeXField = nullptr;
    float* SlopeYField = nullptr;
    C2FFTWPlan HeightPlan;
    C2FFTWPlan SlopeXPlan;
    C2FFTWPlan SlopeYPlan;
};

// The wave field: an N x N tileable height field with its x and y slopes,
// made every frame by three inverse real FFTs of an animated spectrum and
// published with its mip chain as "g_tWave1".
class C2WaveTextures : public S2WaveFieldTransforms
{
public:
    static constexpr int32_t kMinFieldSize = 8;
    static constexpr int32_t kMaxFieldSize = 1024;
    static constexpr uint32_t kFlatSize = 32;

    C2WaveTextures() = default;
    C2WaveTextures(const C2WaveTextures&) = delete;
    C2WaveTextures& operator=(const C2WaveTextures&) = delete;
    ~C2WaveTextures();

    // A field size that is not a power of two from 8 to 1024 builds the flat 32 x 32 textures.
    void Build(const S2WaveSettings& settings, const S2WaveSpectrum& spectrum);
    // Forgets the per-frequency arrays and the textures; the plans and their buffers stay for the next build.
    void Reset();
    void Update(float milliseconds);
    void Bind();
    CGFXTexture2D* GetMipTexture() const { return MipTexture; }
    // The field size in use (0 when flat).
    int32_t GetFieldSize() const { return m_nPlannedSize; }
    // The signed row frequency of row j: j up to N / 2, else j + 1 - N.
    static int32_t RowFrequency(int32_t j, int32_t n) { return j <= n / 2 ? j : j + 1 - n; }
    static bool IsFieldSize(int32_t n) { return n >= kMinFieldSize && n <= kMaxFieldSize && (n & (n - 1)) == 0; }
    // Fills the three spectra for the time t (the step before the transforms).
    void FillSpectra(float t);
    S2WaveSettings Settings;
    S2WaveSpectrum Spectrum;
    double Time = 0.0;
    std::vector<float> PhaseArray;
    std::vector<float> SpeedArray;
    std::vector<float> AmplitudeArray;
    CGFXTexture2D* SourceTexture = nullptr;
    CGFXTexture2D* MipTexture = nullptr;

private:
    void DestroyPlans();
    bool MakePlans(int32_t n);
    int32_t m_nPlannedSize = 0;
    // Every frequency's angle (turned into its sine in place), its cosine, and the column frequencies
    // k / (N / 2 + 1), kept between frames so that a frame neither allocates nor divides per frequency.
    std::vector<float> m_sines;
    std::vector<float> m_cosines;
    std::vector<float> m_columnFrequencies;
};

class CWaterBase
{
public:
    virtual ~CWaterBase() = default;
    virtual bool Init(const S2FFTWaterSettings& settings) = 0;
    virtual void Release() = 0;
    virtual void Update(float milliseconds, const S2FFTWaterDynamicParams& params) = 0;
    virtual void Render(const S2FFTWaterDynamicParams& params) = 0;
    // Two hooks nothing fills.
    virtual void HookA(const S2FFTWaterDynamicParams&, int32_t, int32_t) {}
    virtual void HookB(const S2FFTWaterDynamicParams&, int32_t, int32_t) {}

    // The record's specular and falloff tables, uploaded every update.
    S2TextureRing SpecRing;
    S2TextureRing FalloffRing;
};

// The open sea: a grid about the camera displaced by a 128 x 128 wave field of
// its own, three inverse FFTs of an animated band of frequencies, which runs
// only while the wave generator has no texture to lend.
class COldFFTWater : public CWaterBase, public S2WaveFieldTransforms
{
public:
    static constexpr int32_t kFieldSize = 128;
    static constexpr int32_t kColumns = kFieldSize / 2 + 1;
    static constexpr int32_t kBand = 65; // rows and columns 0 .. 64 of the random table
    static constexpr int32_t kRandomPairs = 16384;
    static constexpr float kTimeWrap = 1e7f;

    COldFFTWater() = default;
    COldFFTWater(const COldFFTWater&) = delete;
    COldFFTWater& operator=(const COldFFTWater&) = delete;
    ~COldFFTWater() override;

    // False (and everything released) when the wave texture cannot be made.
    bool Init(const S2FFTWaterSettings& settings) override;
    void Release() override;
    void Update(float milliseconds, const S2FFTWaterDynamicParams& params) override;
    void Render(const S2FFTWaterDynamicParams& params) override;
    // The grid's snapped position for a camera (steps 1-2 of a draw).
    D3DXVECTOR3 ComputePosition(const S2CameraParams& camera, const S2FFTWaterDynamicParams& params) const;
    // Steps 5-6 of an update: the three spectra for the current time.
    void FillSpectra(const S2FFTWaterDynamicParams& params);
    // Step 7: the transforms and the texels (slope x, slope y, -, height), upside down with Flip.
    void WriteWaveTexture();

    bool Initialised = false;
    S2FFTWaterSettings Settings;
    std::vector<float> RandomTable; // kRandomPairs pairs (phase, speed)
    CGFXTexture2D* WaveTexture = nullptr;
    CGFXTexture2D* FoamTexture = nullptr;
    float Time = 0.0f;
    S2WaterGrid Grid;
    // The weather system's wave generator, whose texture stands in for the ocean's own (none outside one).
    const C2WaveTextures* Waves = nullptr;

private:
    // Per frequency of the band: r, and j k / (r + 0.8)^4.5, made once per Init.
    std::vector<float> m_radius;
    std::vector<float> m_falloff;
    std::vector<float> m_angles;
    std::vector<float> m_cosines;
    // Per row j of the band, the columns [first, end) with MinFrequency < r <
    // MaxFrequency (r grows along a row, so they are one run), kept for the
    // frequencies they were found for.
    uint8_t m_bandFirst[kBand] = {};
    uint8_t m_bandEnd[kBand] = {};
    uint32_t m_bandBits[2] = {};
    bool m_bandKnown = false;
};

// Soft camera-facing sprites filling a cube around the camera: fixed in the
// world while the camera moves, drifting and wrapping inside the cube.
class C2BBFog
{
public:
    // More sprites than this leave the fog reset.
    static constexpr int32_t kMaxCount = 65536;

    struct SInstance
    {
        D3DXVECTOR3 Position; // in units of Distance about the camera, each coordinate in [-1, 1]
        float Size;
        float Phase;
    };
    struct SDrift
    {
        D3DXVECTOR3 Direction;
        float Spin;
        D3DXVECTOR3 Force;
    };

    C2BBFog() = default;
    C2BBFog(const C2BBFog&) = delete;
    C2BBFog& operator=(const C2BBFog&) = delete;
    ~C2BBFog() { Reset(); }

    void Build(const S2BBFogSettings& settings);
    void Reset();
    void Update(float milliseconds, const S2BBFogDynamicParams& params);
    void Render();
    // Opacity above 0.001, Size above 0.01 and a colour channel at 0.001 or more.
    bool IsVisible() const;

    S2BBFogSettings Settings;
    S2BBFogDynamicParams Params;
    CGFXTexture2D* Texture = nullptr;
    S2WeatherQuad Quad;
    CGFXVertexBuffer* InstanceBuffer = nullptr;
    std::vector<SInstance> Instances;
    std::vector<SDrift> Drift;
    // The weather system's force grid (none outside a weather system).
    const S2ForceGrid* ForceGrid = nullptr;
};

// Six fog layers at different depths before the camera, scrolled with its
// motion and composited over the scene by one full-screen pass.
class C2LayeredFog
{
public:
    static constexpr int32_t kLayerCount = 6;
    // The layers every layered fog shares: depth, u, v and phase each.
    struct SLayers
    {
        bool SetUp = false;
        float Count = static_cast<float>(kLayerCount);
        float Layer[kLayerCount][4] = {};
    };
    static SLayers& GetLayers();

    C2LayeredFog();
    C2LayeredFog(const C2LayeredFog&) = delete;
    C2LayeredFog& operator=(const C2LayeredFog&) = delete;
    ~C2LayeredFog();

    void Build(const S2LayeredFogSettings& settings);
    void Reset();
    void Update(float milliseconds, const S2LayeredFogDynamicParams& params);
    void Render();
    // Steps 4-6 of a draw: the layers moved by the camera's motion d over F milliseconds and sorted.
    // False (the layers unchanged) when a value would not be finite.
    bool MoveLayers(const D3DXVECTOR3& motion, const D3DXVECTOR3& forward, const D3DXVECTOR3& right,
                    float frameMs) const;

    S2LayeredFogSettings Settings;
    S2LayeredFogDynamicParams Params;
    CGFXTexture2D* Texture = nullptr;
    // The weather system's wave field (none outside a weather system).
    const C2WaveTextures* Waves = nullptr;
};

// Camera-facing cloud billboards in drifting clusters over a square area,
// faded out near its edges and wrapped round to the opposite one, drawn
// instanced back to front; and the scrolling cloud shadow's parameters.
class C2Clouds
{
public:
    // More clouds than this are not built.
    static constexpr int32_t kMaxCount = 65536;

    // The instance of vertex type 39 (stream 1).
    struct SCloud
    {
        D3DXVECTOR3 Position;
        D3DXVECTOR2 Size;
        D3DXVECTOR2 AtlasOffset;
        float Distance; // squared distance to the camera
        float Shade;
        float Opacity;
    };
    // The shadow's shift, shared by every cloud layer for the life of the process.
    static D3DXVECTOR2& GetShadowShift();

    C2Clouds() = default;
    C2Clouds(const C2Clouds&) = delete;
    C2Clouds& operator=(const C2Clouds&) = delete;
    ~C2Clouds() { Release(); }

    void Build(const S2CloudsSettings& settings);
    void Release();
    void Update(float milliseconds, const S2CloudsDynamicParams& params);
    void Render();
    // Step 5 of an update: farthest first, distances that are not numbers last, equal ones in their order.
    static void SortFarthestFirst(SCloud* clouds, size_t count);

    S2CloudsSettings Settings;
    S2CloudsDynamicParams Params;
    CGFXTexture2D* CloudTexture = nullptr;
    CGFXTexture2D* ShadowTexture = nullptr;
    S2WeatherQuad Quad;
    CGFXVertexBuffer* InstanceBuffer = nullptr;
    std::vector<SCloud> Clouds;
    std::vector<D3DXVECTOR3> Velocities;
    std::vector<SCloud> Visible;
    uint32_t VisibleCount = 0;
    float Rotation = 0.0f;
};
static_assert(sizeof(C2Clouds::SCloud) == 40 && offsetof(C2Clouds::SCloud, Distance) == 28);

// The sky: a large sphere about the scene coloured by the current weather's
// two gradients.
struct S2SkyDome
{
    S2SkyDome() = default;
    S2SkyDome(const S2SkyDome&) = delete;
    S2SkyDome& operator=(const S2SkyDome&) = delete;
    ~S2SkyDome() { ReleaseMesh(); }

    // Copies the sizes and makes the mesh anew.
    void Apply(const S2SkyDomeParams& params);
    void Render(const S2SkyGradients& gradients);
    void ReleaseMesh();

    float HorizontalScale = 50000.0f;
    float VerticalScale = 20000.0f;
    float Height = 0.0f;
    S2TextureRing FirstRing;
    S2TextureRing SecondRing;
    S2PrimitiveMesh Mesh;
};

// Rain: fixed random streaks drawn in one instanced call; the fall itself is
// the shader's, driven by a process-wide timer and a smoothed frame time.
class C2Rain
{
public:
    // More drops than this leave the rain reset.
    static constexpr int32_t kMaxCount = 1048576;

    struct SDrop
    {
        D3DXVECTOR3 Position;
        D3DXVECTOR3 Direction;
        float Variant;
    };
    // The timer state every rain shares, advanced once per drawn frame.
    struct SClock
    {
        bool Started = false;
        float Smoothed = 0.0f;
        float Timer = 0.0f;
        int32_t Counter = 0;
        // The frame time clamped to [0.01, 200] and smoothed; the timer moves by it times the fall speed.
        void Advance(float frameMs, float fallSpeed);
        // 1, 2, 3, 4, 0, 1, ...
        int32_t NextStep();
    };
    static SClock& GetClock();

    C2Rain() = default;
    C2Rain(const C2Rain&) = delete;
    C2Rain& operator=(const C2Rain&) = delete;
    ~C2Rain() { Reset(); }

    void Build(const S2RainSettings& settings);
    void Reset();
    void Update(float milliseconds, const S2RainDynamicParams& params);
    void Render();

    S2RainSettings Settings;
    S2RainDynamicParams Params;
    CGFXTexture2D* Texture = nullptr;
    S2WeatherQuad Quad;
    CGFXVertexBuffer* InstanceBuffer = nullptr;
    int32_t DropCount = 0;
};

// The level's lightning: strike points, texture and two bolts that strike at
// random while the current weather's interval is below 700.
struct S2WeatherLightning
{
    static constexpr uint64_t kPointSize = 12;
    // The strike point of a level without a navigation net or placed points.
    static constexpr float kFallbackEnd[3] = {-6132.0f, -670.0f, 840.0f};

    S2WeatherLightning() { Reset(); }
    S2WeatherLightning(const S2WeatherLightning&) = delete;
    S2WeatherLightning& operator=(const S2WeatherLightning&) = delete;

    // n of a frame's one-in-n strike chance: trunc(interval / step x 70) saturated to 0 .. 2^32 - 1, or 6000
    // for a step below 1/6000 ms.
    static uint32_t StrikeChance(float interval, float timeStep);

    bool Equals(const S2WeatherLightning& other) const;
    void Reset();
    // Loading resets first; a point count the file cannot hold fails before anything is allocated.
    bool Serialize(C2Archive& archive);
    void LoadTextures();
    void Update(float timeStep, const S2LightningParams& params);
    void Render();

    bool Enabled = true;
    C2LightningMesh FirstBolt;
    C2LightningMesh SecondBolt;
    A2Array<D3DXVECTOR3> StrikePoints;
    C2String TextureName;
    CGFXTexture2D* Texture = nullptr;
};
