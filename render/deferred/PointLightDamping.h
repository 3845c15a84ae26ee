#pragma once
// Overlap damping of the frame's point lights: two lights close together
// relative to their ranges lose up to a fifth each per neighbour, so that a
// cluster of lights does not burn the picture out.
#include <cstdint>

class C2PointLight;

// The factor of one pair: 0.8 + 0.2 q, q = d / ((1.000001 - e) (rk + rl)) x 1.5 limited to 1, e =
// exp(-0.1 |ik + il|). False, leaving both factors, when the summed range is not above 0 or q is not a number.
bool PointLightPairFactor(const C2PointLight& k, const C2PointLight& l, float& f);

// Multiplies factors[k] and factors[l] by the factor of every pair k < l, in (k, l) order (each factor
// starts as the caller left it; the render core starts them at 1).
void DampPointLightsAllPairs(const C2PointLight* const* lights, int32_t count, float* factors);

// The same factors bit for bit, without visiting the pairs whose lights lie so far apart along x or y
// that their factor is exactly 1: a sweep over the lights sorted by x.
void DampPointLights(const C2PointLight* const* lights, int32_t count, float* factors);
