#pragma once
// CPU references of the frame's full-screen passes: the same formulas in
// float, sampling as the device's samplers do at texel centres.
#include "tests/render/gl/ShaderTestRig.h"

#include <cstdint>
#include <vector>

namespace shader_rig
{
float Luminance(const D3DXVECTOR4& c);

SPicture PresentReference(const SPicture& scene);
// `curve` is W x 1; T = (scale, offset).
SPicture ToneCurveReference(const SPicture& scene, const SPicture& curve, float scale, float offset);
// The 9-tap Gaussian (sigma 2 taps), taps `step` texture units apart, linear sampling.
SPicture GaussianBlurReference(const SPicture& scene, float stepU, float stepV);
// The four anti-aliasing passes over `scene`; `areaTable` holds the table's bytes (one per texel, 26 x 26).
SPicture MLAAReference(const SPicture& scene, const std::vector<uint8_t>& areaTable, int32_t tableSize);
} // namespace shader_rig
