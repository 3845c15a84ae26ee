#pragma once
// The weather system's own records: the height fog and the ambient occlusion
// of one weather, the force-grid parameters and the level-wide force grid,
// the weather curve tables, the weather spots and the light textures.
#include "foundation/C2String.h"
#include "foundation/CAnimCurve.h"
#include "foundation/S2SampleTables.h"
#include "platform/D3DXMath.h"
#include "render/environment/S2TextureRing.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class C2Archive;
class CGFXTexture2D;
class CGFXTextureBase;

// Height fog of one weather.
struct S2FogParams
{
    static constexpr uint32_t kGradientCount = 64;
    // Tangents below this are unusable and become 1 on loading.
    static constexpr float kMinTangent = 0.1f;

    S2FogParams() = default;
    // The authoring curves are not copied.
    S2FogParams(const S2FogParams& other);
    S2FogParams& operator=(const S2FogParams& other);

    bool Equals(const S2FogParams& other) const;
    void Lerp(const S2FogParams& other, float t);
    void Zero();
    void AddWeighted(const S2FogParams& other, float w);
    // False when a load runs short or a table is refused.
    bool Serialize(C2Archive& archive);

    template <class S> static auto Refs(S& s)
    {
        return std::to_array({&s.BottomHeight, &s.TangentOut, &s.TangentIn, &s.TopHeight, &s.FarDistance,
                              &s.NearColor.x, &s.NearColor.y, &s.NearColor.z, &s.FarColor.x, &s.FarColor.y,
                              &s.FarColor.z});
    }

    float BottomHeight = -1000.0f; // "g_fFogHMin"
    float TangentOut = 1.0f;       // "g_fFogTanOut"
    float TangentIn = 1.0f;        // "g_fFogTanIn"
    float TopHeight = 50000.0f;    // "g_fFogHMax"
    float FarDistance = 10000.0f;  // "g_fFogZMax"
    D3DXVECTOR3 NearColor{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 FarColor{0.0f, 0.0f, 0.0f};
    S2ColorTable Gradient{kGradientCount}; // "g_tFogGradientLight"
    CAnimCurve Curves[4];                  // editing only
};

// Ambient occlusion of one weather; no pass of the frame reads it.
struct S2SSAOParams
{
    static constexpr uint32_t kVersionThreeValues = 26;

    bool Equals(const S2SSAOParams& other) const;
    void Lerp(const S2SSAOParams& other, float t);
    void Zero();
    void AddWeighted(const S2SSAOParams& other, float w);
    void Serialize(C2Archive& archive);

    template <class S> static auto Refs(S& s) { return std::to_array({&s.Intensity, &s.SecondValue, &s.ThirdValue}); }

    float Intensity = 0.6f;
    float SecondValue = 40.0f;
    float ThirdValue = 100.0f;
};

// Per-weather parameters of the force grid, whose update does nothing.
struct S2ForceGridParams
{
    bool Equals(const S2ForceGridParams& other) const;
    // The int blends as a float and truncates; the flag follows the other from t = 0.5.
    void Lerp(const S2ForceGridParams& other, float t);
    void Zero();
    // The int adds its weighted value truncated; the flag is cleared.
    void AddWeighted(const S2ForceGridParams& other, float w);
    void Serialize(C2Archive& archive);

    template <class S> static auto Refs(S& s)
    {
        return std::to_array({&s.Direction.x, &s.Direction.y, &s.Direction.z, &s.afFactors[0], &s.afFactors[1],
                              &s.afShape[0], &s.afShape[1], &s.afShape[2], &s.afShape[3], &s.afShape[4],
                              &s.afShape[5], &s.afShape[6], &s.afTail[0], &s.afTail[1], &s.afTail[2], &s.afTail[3],
                              &s.fLast});
    }

    D3DXVECTOR3 Direction{1.0f, 0.2f, -0.2f};
    float afFactors[2] = {0.9f, 4.1f};
    int32_t nCount = 100;
    float afShape[7] = {1.0f, 2.0f, 0.6f, 1.5f, 1.0f, 3.0f, 2.0f};
    bool bFlag = false;
    float afTail[4] = {0.25f, 0.35f, 1.0f, 0.5f};
    float fLast = 0.0f;
};

// One array of the force grid's cells, every cell zero when made. The block
// comes zeroed from the allocator: every weather makes two of 256 KB and
// almost none is ever written, so making them writes no page (a vector wrote
// each cell in turn).
class S2ForceCells
{
public:
    S2ForceCells() = default;
    S2ForceCells(const S2ForceCells&) = delete;
    S2ForceCells& operator=(const S2ForceCells&) = delete;

    // A new block of count zero cells in place of the old one.
    void Assign(size_t count);
    size_t size() const { return m_count; }
    D3DXVECTOR4* data() { return m_cells.get(); }
    const D3DXVECTOR4* data() const { return m_cells.get(); }
    D3DXVECTOR4& operator[](size_t at) { return m_cells.get()[at]; }
    const D3DXVECTOR4& operator[](size_t at) const { return m_cells.get()[at]; }
    D3DXVECTOR4* begin() { return data(); }
    D3DXVECTOR4* end() { return data() + m_count; }
    const D3DXVECTOR4* begin() const { return data(); }
    const D3DXVECTOR4* end() const { return data() + m_count; }

private:
    struct SFree
    {
        void operator()(D3DXVECTOR4* cells) const { std::free(cells); }
    };
    std::unique_ptr<D3DXVECTOR4, SFree> m_cells;
    size_t m_count = 0;
};

// The level-wide force grid. Nothing writes forces and the strength stays 0,
// so every sample is zero; the billboard fog samples it all the same.
struct S2ForceGrid
{
    static constexpr int32_t kDefaultSize = 128;

    S2ForceGrid();
    ~S2ForceGrid();
    S2ForceGrid(const S2ForceGrid&) = delete;
    S2ForceGrid& operator=(const S2ForceGrid&) = delete;

    // Both arrays, and the texture when a device exists (the grid works on the
    // arrays alone without one).
    void Create();
    void Reset();
    // Copies the forces into the texture; nothing without one.
    void Upload();
    // The per-frame update; it does nothing.
    void Update(float milliseconds, const S2ForceGridParams& params);
    // Zero unless created with a strength; border cells give zero.
    D3DXVECTOR4 SampleAt(float x, float y) const;
    // The cell under a normalised position and its distance to the border.
    int32_t GetCell(float u, float v, float& borderDistance) const;
    CGFXTextureBase* GetTexture() const;
    void GetScaledFactors(float out[4]) const;
    D3DXVECTOR4 SampleBilinear(float u, float v) const;
    // Adds a push along the direction over a rectangle of cells around the cell
    // of (u, v): its half-width in x is the minimum plus a draw below
    // (maximum - minimum), its half-length in y is given. The weight falls off
    // across x as sin((1 - a) pi / 2) + shapeA cos(a pi shapeB), a the distance
    // from the centre line over the half-width plus one, and linearly along y;
    // each touched cell is then damped by its border distance x 0.1 (at most 1).
    // Border cells and cells off the grid are skipped.
    void AddDisturbance(float u, float v, int32_t minHalfWidth, int32_t maxHalfWidth, int32_t halfLength,
                        float shapeA, float shapeB, const D3DXVECTOR4& direction, float strength);

    int32_t nSize = kDefaultSize;
    S2ForceCells Forces;
    S2ForceCells Second;
    CGFXTexture2D* pTexture = nullptr; // owned
    float afFactors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float fStrength = 0.0f;
    bool bCreated = false;

private:
    int32_t CellIndex(float u) const;
    bool IsBorder(int32_t i, int32_t j) const;
};

// Level-wide tables baked from three authoring curves; no renderer binds them.
struct S2WeatherCurveTables
{
    static constexpr uint32_t kColorCount = 16;
    static constexpr uint32_t kVectorCount = 128;

    void Bake();
    bool Serialize(C2Archive& archive);

    S2ColorTable Colors{kColorCount};
    S2TextureRing ColorRing;
    S2Vector4Table Vectors{kVectorCount};
    S2TextureRing VectorRing;
    CAnimCurve Curves[3];
};

// A place whose weather pulls the blend while the camera is near it.
struct SWeatherSpot
{
    static constexpr uint64_t kStoredSize = 16;

    bool operator==(const SWeatherSpot& other) const
    {
        return x == other.x && y == other.y && radius == other.radius && weather == other.weather;
    }

    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    int32_t weather = 0;
};

struct SLightTexture
{
    // Asks the texture loader for the texture named by the name; nothing calls it.
    void Load();
    bool Serialize(C2Archive& archive);

    CGFXTextureBase* pTexture = nullptr; // the loader's
    C2String Name;
    uint32_t Id = 0;
};
