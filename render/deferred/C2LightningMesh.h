#pragma once
// One lightning bolt: a jagged chain of segments between two points, grown by
// random midpoint displacement with side branches, drawn as one instanced
// draw of textured quads (one at each segment's start, one at its middle).
// It flashes, fades, may flash a second time with a new shape, and ends; its
// flash adds a timed light and a shake where it strikes. Graphics thread only.
#include "platform/D3DXMath.h"
#include "render/environment/C2Light.h"
#include "render/environment/WeatherDraw.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CGFXTexture2D;
class CGFXVertexBuffer;

// A bolt as the game (command 60) or a storm asks for it.
struct SLightningBoltDesc
{
    D3DXVECTOR3 Start{0.0f, 0.0f, 0.0f}; // in the sky
    D3DXVECTOR3 End{0.0f, 0.0f, 0.0f};   // the strike
    D3DXVECTOR4 Colour{0.0f, 0.0f, 0.0f, 0.0f}; // the flash light's diffuse colour (r, g, b, intensity)
    float Radius = 0.0f;       // range of the flash light and the shake
    int32_t Frames = 0;        // base length of a flash in frames
    float BranchJitter = 0.0f; // scale of the sideways displacement
    float GroundWidth = 0.0f;  // width of the ground node
    uint8_t NoGroundNode = 0;
    uint8_t NoImpactNode = 0;
};
static_assert(offsetof(SLightningBoltDesc, Radius) == 40 && offsetof(SLightningBoltDesc, NoGroundNode) == 56,
              "fourteen values, then the two flags");

// What a bolt's flash hands to the render core's sets: a timed point light
// (rest and peak) and a timed shaker at the strike.
struct SLightningFlash
{
    C2PointLight RestLight;
    C2PointLight PeakLight;
    float Lifetime = 800.0f; // ms
    float PeakTime = 100.0f; // ms
    float ShakeSpeed = 2.5f;
    float ShakeStrength = 0.0f;
    D3DXVECTOR3 ShakePosition{0.0f, 0.0f, 0.0f};
    float ShakeRadius = 0.0f;
    float ShakeVerticalScale = 0.1f;
    float ShakeDuration = 600.0f; // ms
};

class C2LightningMesh
{
public:
    // Frames of a description above this count as this many (and below 0 as 0).
    static constexpr int32_t kMaxFrames = 1000;

    struct SNode
    {
        D3DXVECTOR3 From;
        D3DXVECTOR3 To;
        float Width;
        float FromW; // the bolt parameter: 0 at the bolt's start, 1 at its end
        float ToW;
    };
    struct SInstance
    {
        D3DXVECTOR3 Position;
        float W;
        float Width;
    };

    C2LightningMesh() { Reset(); }
    C2LightningMesh(const C2LightningMesh&) = delete;
    C2LightningMesh& operator=(const C2LightningMesh&) = delete;
    ~C2LightningMesh() { Release(); }

    void Reset();
    // The shared quad; BuffersCreated only when it was made.
    void CreateBuffers();
    void ReleaseBuffers();
    // The same, and the node storage freed.
    void Release();
    // False (nothing built, not active) for a description with a non-finite start, end, jitter, radius, ground
    // width or colour. With flash set the flash light and the shake go to the render core's sets.
    bool Build(const SLightningBoltDesc& desc, bool noRepeat, bool flash = true);
    void Update();
    void Render(CGFXTexture2D* texture);
    // Each node into two halves displaced sideways at 70 % of its length, one in four with a branch.
    void Subdivide(const std::vector<SNode>& in, std::vector<SNode>& out) const;
    // A new final chain from the base chain: six more subdivisions and the ground node.
    void Rebuild();

    float GetAlpha() const { return Alpha; }
    bool IsActive() const { return Active; }
    bool IsFinished() const { return Finished; }

    bool BuffersCreated = false;
    std::vector<SNode> Nodes;
    std::vector<SNode> FinalNodes; // the chain of the last rebuild
    S2WeatherQuad Quad;
    CGFXVertexBuffer* SegmentBuffer = nullptr;
    int32_t InstanceCount = 0;
    uint32_t FrameCounter = 0;
    float Alpha = 0.0f;
    float Timer = 0.0f;
    uint32_t GrowFrames = 10;
    uint32_t EndFrame = 20;
    float BranchJitter = 0.2f;
    float Radius = 4000.0f;
    float GroundWidth = 0.0f;
    D3DXVECTOR3 Start{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 End{0.0f, 0.0f, 0.0f};
    bool NoGroundNode = false;
    bool NoImpactNode = false;
    bool Repeat = true;
    bool Active = false;
    bool Finished = false;

private:
    void BuildSegmentBuffer(const std::vector<SNode>& nodes);

    // Kept between rebuilds, which come every few frames while a storm runs: a rebuild reuses their room
    // instead of allocating a few hundred kilobytes each time. Their contents mean nothing between calls.
    std::vector<SNode> m_rebuildNodes;
    std::vector<SNode> m_rebuildSpare;
    std::vector<SInstance> m_instances;
};

// Hands a bolt's flash to the render core's dynamic light and camera shake sets.
void HandOverLightningFlash(const SLightningFlash& flash);
