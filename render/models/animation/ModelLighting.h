#pragma once
// The spherical-harmonic ambient lighting of model entities: sampled at an
// entity's position from the level's baked light grid (the navigation quad
// net) and the weather's sun, plus a coloured cone light from the camera's
// side for a highlighted entity. Graphics thread only.
#include "foundation/S2SHCoefficients.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2DirectLight;
class C2QuadNet;

// Highlight rows (r, g, b, intensity) by an entity's highlight index; row 0 is
// no highlight and never lights. The stencil glow reads the same rows.
inline constexpr int32_t kHighlightColorCount = 4;
extern const D3DXVECTOR4 HighlightColors[kHighlightColorCount];

// What one sampling reads of the scene.
struct S2ModelLightingSources
{
    const C2QuadNet* pQuadNet = nullptr; // the level's net; null without a level
    const C2DirectLight* pSun = nullptr; // the current weather's sun; never null
    D3DXVECTOR3 vViewDirection{0.0f, 1.0f, 0.0f}; // unit vector from the camera's eye to its target
};

// The block and halo value at a position for an entity with the highlight index.
void SampleModelLighting(const S2ModelLightingSources& sources, const D3DXVECTOR3& position, int32_t highlight,
                         S2SHCoefficients& coefficients, float& haloShadowValue);

// The sources of the render core's current frame (a default sun without a render core or weather).
S2ModelLightingSources CurrentModelLightingSources();
