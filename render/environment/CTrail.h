#pragma once
// A ribbon along a 2D path: the path is resampled into evenly spaced points
// (one per 50 units) and drawn as one instanced quad per segment with additive
// blending. A new path morphs the shown points towards new targets, and the
// colour fades the same way. A trail set keeps trails by id.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CGFXIndexBuffer;
class CGFXTexture2D;
class CGFXVertexBuffer;

class CTrail
{
public:
    struct STrailPoint
    {
        float x = 0.0f;
        float y = 0.0f;
        float fDistance = 0.0f;
        float fTargetX = 0.0f;
        float fTargetY = 0.0f;
        float fTargetDistance = 0.0f;
        float t = 0.0f;
    };
    static_assert(sizeof(STrailPoint) == 28);

    // The segment instance of the "VITX_P3_TRAIL" layout.
    static constexpr uint32_t kInstanceSize = 64;
    // Paths with more points are refused: a trail is a short path the game hands over.
    static constexpr int32_t kMaxPathPoints = 4096;

    CTrail();
    ~CTrail();
    CTrail(const CTrail&) = delete;
    CTrail& operator=(const CTrail&) = delete;

    void Reset();
    // Colour 0xAARRGGBB. A path with a non-finite point or more than
    // kMaxPathPoints points leaves the trail reset.
    void Build(const A2Array<D3DXVECTOR2>& points, uint32_t colour);
    void Retarget(const A2Array<D3DXVECTOR2>& points, uint32_t colour);
    void Update(float elapsed);
    void Render();

    const A2Array<STrailPoint>& GetPoints() const { return m_aPoints; }
    int32_t GetSegmentCount() const { return m_nSegmentCount; }
    float GetTime() const { return m_fTime; }
    const D3DXVECTOR4& GetColour() const { return m_vColour; }
    const D3DXVECTOR4& GetTargetColour() const { return m_vTargetColour; }
    float GetRandom() const { return m_fRandom; }
    CGFXVertexBuffer* GetInstanceBuffer() const { return m_pInstanceBuffer; }

    // The position at arc length s along the polyline, on the Hermite curve of
    // its segment (lengths: the running 2D arc lengths, lengths[0] = 0).
    static D3DXVECTOR2 PathPosition(const A2Array<D3DXVECTOR2>& points, const A2Array<float>& lengths, float s);
    static D3DXVECTOR4 ColourOf(uint32_t colour);

private:
    A2Array<STrailPoint> m_aPoints;
    float m_fTime = 0.0f;
    CGFXVertexBuffer* m_pVertexBuffer = nullptr;
    CGFXIndexBuffer* m_pIndexBuffer = nullptr;
    CGFXVertexBuffer* m_pInstanceBuffer = nullptr;
    int32_t m_nSegmentCount = 0;
    CGFXTexture2D* m_pTexture = nullptr; // the texture loader's
    D3DXVECTOR4 m_vColour{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXVECTOR4 m_vTargetColour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fRandom = 0.0f;
};

class CTrailSet
{
public:
    CTrailSet() = default;
    ~CTrailSet();
    CTrailSet(const CTrailSet&) = delete;
    CTrailSet& operator=(const CTrailSet&) = delete;

    void SetTrail(uint32_t id, const A2Array<D3DXVECTOR2>& points, uint32_t colour);
    // Id 0 removes every trail.
    void Remove(uint32_t id);
    void Clear();
    void Update(float elapsed);
    void Render();

    const A2Map<uint32_t, CTrail*>& GetTrails() const { return m_trails; }

private:
    A2Map<uint32_t, CTrail*> m_trails;
};
