#include "render/deferred/PointLightDamping.h"

#include "render/environment/C2Light.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Pairs at least this times their summed range apart along x have q >= 1.01 before rounding, so their
// factor is exactly 1 (the 1% covers the float rounding of d and q).
constexpr float kRejectPerRange = 1.01f * 1.000001f / 1.5f;

// What the damping reads of a light, packed: the sweep walks these instead of the lights.
struct SDampedLight
{
    float x, y, z, range, intensity;
};

SDampedLight Pack(const C2PointLight& light)
{
    return {light.Position.x, light.Position.y, light.Position.z, light.Range, light.Diffuse.w};
}

bool PairFactor(const SDampedLight& k, const SDampedLight& l, float& f)
{
    const float ranges = k.range + l.range;
    if (!(ranges > 0.0f))
        return false;
    const float dx = k.x - l.x, dy = k.y - l.y, dz = k.z - l.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float e = std::exp(-0.1f * std::fabs(k.intensity + l.intensity));
    float q = d / ((1.000001f - e) * ranges) * 1.5f;
    if (std::isnan(q))
        return false;
    q = std::min(q, 1.0f);
    f = 0.8f + 0.2f * q;
    return true;
}
} // namespace

bool PointLightPairFactor(const C2PointLight& k, const C2PointLight& l, float& f)
{
    return PairFactor(Pack(k), Pack(l), f);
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
    // The working lists live on for the next frame (the graphics thread calls this every frame).
    static thread_local std::vector<SDampedLight> packed;
    static thread_local std::vector<int32_t> sorted, loose, first, partners;
    static thread_local std::vector<float> xs, ys, ranges;
    static thread_local std::vector<std::pair<int32_t, int32_t>> pairs;
    packed.clear();
    sorted.clear();
    loose.clear();
    pairs.clear();
    // Lights whose x or range is not finite cannot be placed in the sweep: they pair with every light.
    float widest = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        packed.push_back(Pack(*lights[i]));
        const SDampedLight& light = packed.back();
        if (std::isfinite(light.x) && std::isfinite(light.range))
        {
            sorted.push_back(i);
            widest = std::max(widest, light.range);
        }
        else
            loose.push_back(i);
    }
    std::sort(sorted.begin(), sorted.end(), [](int32_t a, int32_t b) {
        const float xa = packed[static_cast<size_t>(a)].x, xb = packed[static_cast<size_t>(b)].x;
        return xa < xb || (xa == xb && a < b);
    });
    const size_t n = sorted.size();
    xs.resize(n);
    ys.resize(n);
    ranges.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        xs[i] = packed[static_cast<size_t>(sorted[i])].x;
        ys[i] = packed[static_cast<size_t>(sorted[i])].y;
        ranges[i] = packed[static_cast<size_t>(sorted[i])].range;
    }
    auto add = [](int32_t a, int32_t b) { pairs.emplace_back(std::min(a, b), std::max(a, b)); };
    for (size_t i = 0; i < n; ++i)
    {
        const float window = kRejectPerRange * (ranges[i] + widest);
        for (size_t j = i + 1; j < n; ++j)
        {
            const float dx = xs[j] - xs[i];
            if (!(dx < window))
                break;
            // The same bound holds for y (d is at least |dy|); a y that is not a number keeps the pair.
            const float reach = kRejectPerRange * (ranges[i] + ranges[j]);
            if (dx < reach && !(std::fabs(ys[j] - ys[i]) >= reach))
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
    // The pairs left, applied in (lower, higher) index order as the all-pairs loop applies them, so that each
    // light meets its partners in the same order: grouped by the lower index, each group in order.
    first.assign(static_cast<size_t>(count) + 1, 0);
    for (const auto& [lo, hi] : pairs)
        ++first[static_cast<size_t>(lo) + 1];
    for (int32_t k = 0; k < count; ++k)
        first[static_cast<size_t>(k) + 1] += first[static_cast<size_t>(k)];
    partners.resize(pairs.size());
    for (const auto& [lo, hi] : pairs)
        partners[static_cast<size_t>(first[static_cast<size_t>(lo)]++)] = hi;
    int32_t begin = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        // The fill moved each group's start to its end.
        const int32_t end = first[static_cast<size_t>(k)];
        std::sort(partners.begin() + begin, partners.begin() + end);
        for (int32_t p = begin; p < end; ++p)
        {
            const int32_t l = partners[static_cast<size_t>(p)];
            float f = 1.0f;
            if (PairFactor(packed[static_cast<size_t>(k)], packed[static_cast<size_t>(l)], f))
            {
                factors[k] *= f;
                factors[l] *= f;
            }
        }
        begin = end;
    }
}
