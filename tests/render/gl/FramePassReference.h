#pragma once
// CPU references of the frame's full-screen passes: the same formulas in
// float, sampling as the device's samplers do at texel centres.
#include "tests/render/gl/ShaderTestRig.h"

#include <cstdint>
#include <vector>

namespace shader_rig
{
float Luminance(const D3DXVECTOR4& c);

// The player's picture settings as the present pass reads them ("g_fBrightness", "g_fContrast", "g_fGamma",
// "g_fSaturation"); the defaults leave the scene as it is.
struct SPictureSettings
{
    float brightness = 1.0f;
    float contrast = 1.0f;
    float gamma = 1.0f;
    float saturation = 1.0f;
};
SPicture PresentReference(const SPicture& scene, const SPictureSettings& settings);
// `curve` is W x 1, its samples keyed from `start` over `range`.
SPicture ToneCurveReference(const SPicture& scene, const SPicture& curve, float start, float range);
// The 9-tap Gaussian (sigma 2 taps), taps `step` texture units apart, linear sampling.
SPicture GaussianBlurReference(const SPicture& scene, float stepU, float stepV);
// The four anti-aliasing passes over `scene`; `areaTable` holds the table's bytes (one per texel, 26 x 26).
SPicture MLAAReference(const SPicture& scene, const std::vector<uint8_t>& areaTable, int32_t tableSize);

// A point light's inputs, as the frame sets them.
struct SPointLightInputs
{
    D3DXMATRIX projection;
    D3DXMATRIX inverseView;
    float farPlane = 1.0f;
    D3DXVECTOR3 position;
    float range = 1.0f;
    float attenuation = 1.0f;
    float translucency = 0.0f;
    D3DXVECTOR4 diffuse;
    D3DXVECTOR4 specular;
};
// The world position of a pixel's centre from the depth picture (view depth / far).
D3DXVECTOR3 PixelWorldPosition(const SPicture& depth, int32_t x, int32_t y, const D3DXMATRIX& projection,
                               const D3DXMATRIX& inverseView, float farPlane);
// The light each pixel takes (alpha 1); normals from the differences within each 2 x 2 block.
SPicture PointLightReference(const SPicture& depth, const SPointLightInputs& light);
} // namespace shader_rig
