#include "render/deferred/PointLightDamping.h"

#include "render/environment/C2Light.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Pairs at least this times their summed range apart along x have q >= 1.01 before rounding, so their
// factor is exactly 1 (the 1% covers the float rounding of d and q).
constexpr float kRejectPerRange = 1.01f * 1.000001f / 1.5f;
} // namespace

bool PointLightPairFactor(const C2PointLight& k, const C2PointLight& l, float& f)
{
    const float ranges = k.Range + l.Range;
    if (!(ranges > 0.0f))
        return false;
    const D3DXVECTOR3 delta = k.Position - l.Position;
    const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    const float e = std::exp(-0.1f * std::fabs(k.Diffuse.w + l.Diffuse.w));
    float q = d / ((1.000001f - e) * ranges) * 1.5f;
    if (std::isnan(q))
        return false;
    q = std::min(q, 1.0f);
    f = 0.8f + 0.2f * q;
    return true;
}

void DampPointLightsAllPairs(const C2PointLight* const* lights, int32_t count, float* factors)
{
    for (int32_t k = 0; k < count; ++k)
        for (int32_t l = k + 1; l < count; ++l)
        {
            float f = 1.0f;
            if (PointLightPairFactor(*lights[k], *lights[l], f))
            {
                factors[k] *= f;
                factors[l] *= f;
            }
        }
}

void DampPointLights(const C2PointLight* const* lights, int32_t count, float* factors)
{
    if (count < 2)
        return;
    // Lights whose x or range is not finite cannot be placed in the sweep: they pair with every light.
    std::vector<int32_t> sorted;
    std::vector<int32_t> loose;
    sorted.reserve(static_cast<size_t>(count));
    float widest = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const C2PointLight& light = *lights[i];
        if (std::isfinite(light.Position.x) && std::isfinite(light.Range))
        {
            sorted.push_back(i);
            widest = std::max(widest, light.Range);
        }
        else
            loose.push_back(i);
    }
    std::sort(sorted.begin(), sorted.end(), [lights](int32_t a, int32_t b) {
        const float xa = lights[a]->Position.x, xb = lights[b]->Position.x;
        return xa < xb || (xa == xb && a < b);
    });
    // The pairs left after the rejection, as (lower index, higher index), applied in that order as the
    // all-pairs loop applies them: each light then meets its partners in the same order.
    std::vector<uint64_t> pairs;
    auto add = [&pairs](int32_t a, int32_t b) {
        const auto lo = static_cast<uint64_t>(std::min(a, b)), hi = static_cast<uint64_t>(std::max(a, b));
        pairs.push_back(lo << 32 | hi);
    };
    const size_t n = sorted.size();
    for (size_t i = 0; i < n; ++i)
    {
        const C2PointLight& a = *lights[sorted[i]];
        const float window = kRejectPerRange * (a.Range + widest);
        for (size_t j = i + 1; j < n; ++j)
        {
            const C2PointLight& b = *lights[sorted[j]];
            const float dx = b.Position.x - a.Position.x;
            if (!(dx < window))
                break;
            if (dx < kRejectPerRange * (a.Range + b.Range))
                add(sorted[i], sorted[j]);
        }
    }
    for (size_t i = 0; i < loose.size(); ++i)
    {
        for (int32_t other : sorted)
            add(loose[i], other);
        for (size_t j = i + 1; j < loose.size(); ++j)
            add(loose[i], loose[j]);
    }
    std::sort(pairs.begin(), pairs.end());
    for (uint64_t pair : pairs)
    {
        const auto k = static_cast<int32_t>(pair >> 32), l = static_cast<int32_t>(pair & 0xFFFFFFFFu);
        float f = 1.0f;
        if (PointLightPairFactor(*lights[k], *lights[l], f))
        {
            factors[k] *= f;
            factors[l] *= f;
        }
    }
}
