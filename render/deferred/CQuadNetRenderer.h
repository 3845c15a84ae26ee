#pragma once
// A developer view of the navigation quad net: per sub-net, the grid of quad
// centres drawn as lines lifted above the ground, coloured by terrain type or
// flags, with an optional dark copy lying on the ground. Nothing in the game
// creates one; the render core draws it after the primitive queue when one is
// set and enabled.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2QuadNet;
class CGFXIndexBuffer;
class CGFXVertexBuffer;

class CQuadNetRenderer
{
public:
    // A sub-net with more quads than this builds nothing: its buffers would
    // pass the 32-bit sizes of the device.
    static constexpr int64_t kMaxSubNetVertices = int64_t{1} << 24;
    static constexpr uint32_t kVertexSize = 28;

    CQuadNetRenderer();
    ~CQuadNetRenderer();
    CQuadNetRenderer(const CQuadNetRenderer&) = delete;
    CQuadNetRenderer& operator=(const CQuadNetRenderer&) = delete;

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_bEnabled; }
    void SetTerrainColours(bool on);
    void SetFlagColours(bool on);
    void SetGroundLayer(bool on);
    void SetBaseColour(float r, float g, float b, float a);

    // From the render core's navigation copy.
    void Rebuild();
    // From a given net (the render core's, or a test's).
    void Rebuild(const C2QuadNet* net);
    void Render();

    const A2Array<CGFXVertexBuffer*>& GetRaisedBuffers() const { return m_aRaisedBuffers; }
    const A2Array<CGFXVertexBuffer*>& GetGroundBuffers() const { return m_aGroundBuffers; }
    const A2Array<CGFXIndexBuffer*>& GetIndexBuffers() const { return m_aIndexBuffers; }
    const A2Array<int32_t>& GetLineCounts() const { return m_aLineCounts; }

    // Terrain-type colours, 0xAARRGGBB by a quad's type byte.
    static constexpr int32_t kTerrainColourCount = 20;
    static const uint32_t s_aTerrainColours[kTerrainColourCount];

private:
    void ReleaseVertexBuffers();
    void ReleaseIndexBuffers();

    A2Array<CGFXVertexBuffer*> m_aRaisedBuffers;
    A2Array<CGFXVertexBuffer*> m_aGroundBuffers;
    A2Array<CGFXIndexBuffer*> m_aIndexBuffers;
    A2Array<int32_t> m_aLineCounts;
    bool m_bEnabled = false;
    D3DXVECTOR4 m_vBaseColour{1.0f, 0.498f, 0.247f, 1.0f};
    bool m_bTerrainColours = false;
    bool m_bFlagColours = true;
    bool m_bGroundLayer = false;
};
