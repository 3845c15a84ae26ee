/*
 * Computes on the CPU, in plain float arithmetic, the picture that a named post-process technique
 * is expected to give. A table maps technique names to per-pixel formulas; FindRecipe looks one
 * up, RenderRecipe evaluates it at every pixel centre, and ToHalf passes a picture through 16-bit
 * floats. Formulas only read the shared SRecipeInputs, whose p and v slots mean something
 * different in each recipe. Many end in Mixed, which blends by opacity and then bounds the value;
 * those that end in Result directly ignore opacity.
 */
#include "tests/render/gl/PostProcessRecipeReference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace recipe_reference
{
namespace
{
using V3 = D3DXVECTOR3;
using V4 = D3DXVECTOR4;

// The largest finite 16-bit float; Result clamps to it so that a value still fits a half-float
// target.
constexpr float kHalfMax = 65504.0f;
// Entry i is exp(-i*i/8), a Gaussian with a sigma of two taps. The weights are not normalised, so
// Gaussian9 divides by their sum.
constexpr float kGauss[5] = {1.0f, 0.88249690f, 0.60653066f, 0.32465247f, 0.13533528f};

V3 Rgb(const V4& v)
{
    return V3(v.x, v.y, v.z);
}
V3 Mul(const V3& a, const V3& b)
{
    return V3(a.x * b.x, a.y * b.y, a.z * b.z);
}
V3 Add(const V3& a, float k)
{
    return V3(a.x + k, a.y + k, a.z + k);
}
V3 Max0(const V3& a)
{
    return V3(std::max(a.x, 0.0f), std::max(a.y, 0.0f), std::max(a.z, 0.0f));
}
// t is not clamped: values outside 0..1 extrapolate, which PP2_SATURATION relies on to push colour
// past the original.
V3 Mix(const V3& a, const V3& b, float t)
{
    return a + (b - a) * t;
}
float Luminance(const V3& c)
{
    return c.x * 0.2126f + c.y * 0.7152f + c.z * 0.0722f;
}
bool Finite(const V3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// One NaN or infinite channel discards the whole colour: s replaces it, or black if s is not
// finite either. The test must come before the clamp, which would turn an infinity into 65504 and
// hide it.
V3 Result(const V3& result, const V3& s)
{
    const V3 kept = Finite(result) ? result : (Finite(s) ? s : V3(0, 0, 0));
    return V3(std::clamp(kept.x, -kHalfMax, kHalfMax), std::clamp(kept.y, -kHalfMax, kHalfMax),
              std::clamp(kept.z, -kHalfMax, kHalfMax));
}
// The blend runs before the finite check, so a non-finite x falls back to s even at opacity 0,
// where 0 times infinity gives NaN.
V3 Mixed(const SRecipeInputs& in, const V3& s, const V3& x)
{
    return Result(Mix(s, x, in.opacity), s);
}
V3 S(const SRecipeInputs& in, float u, float v)
{
    return Rgb(in.scene.Linear(u, v));
}
// Takes the centre plus four taps on both sides along (du, dv). Dividing by the summed weights,
// about 4.898, keeps a flat picture at its own brightness.
V3 Gaussian9(const SPicture& picture, float u, float v, float du, float dv)
{
    V3 sum = Rgb(picture.Linear(u, v)) * kGauss[0];
    float weight = kGauss[0];
    for (int i = 1; i <= 4; ++i)
    {
        const float k = static_cast<float>(i);
        sum += (Rgb(picture.Linear(u + du * k, v + dv * k)) + Rgb(picture.Linear(u - du * k, v - dv * k))) * kGauss[i];
        weight += 2.0f * kGauss[i];
    }
    return sum / weight;
}
float Depth(const SRecipeInputs& in, float u, float v)
{
    return in.depth.Point(u, v).x;
}
// A hard 0 or 1 per texel, so averaging it gives a coverage fraction. It reads the exact texel, so
// x and y must already be in range; BoxMean clamps them.
float Sky(const SPicture& depth, int32_t x, int32_t y)
{
    return depth.At(x, y).x >= 0.999f ? 1.0f : 0.0f;
}
// Clip y points up and v points down, hence the minus sign: clip (-1, 1) becomes uv (0, 0).
D3DXVECTOR2 ClipToUV(float x, float y)
{
    return D3DXVECTOR2(0.5f + 0.5f * x, 0.5f - 0.5f * y);
}
float Smoothstep(float e0, float e1, float x)
{
    // An empty or reversed range becomes a step at e0, which avoids dividing by zero.
    // PP2_VIGNETTING gets here when p[1] is 1 or more.
    if (!(e1 > e0))
        return x >= e0 ? 1.0f : 0.0f;
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// Undoes the projection: depth is a fraction of the far plane, so depth * farPlane is view-space
// z. Subtracting _31 and _32 removes an off-centre shift before dividing by the scales _11 and
// _22, which must not be zero.
V3 WorldAt(const SRecipeInputs& in, float u, float v, float depth)
{
    const float nx = u * 2.0f - 1.0f, ny = 1.0f - v * 2.0f;
    const D3DXMATRIX& p = in.proj;
    const V4 view((nx - p._31) / p._11 * depth * in.farPlane, (ny - p._32) / p._22 * depth * in.farPlane,
                  depth * in.farPlane, 1.0f);
    V4 world;
    D3DXVec4Transform(&world, &view, &in.invView);
    return V3(world.x, world.y, world.z);
}
// The mean over n x n texels of `picture` nearest the pixel centre (u, v), of f(texel, x, y).
template <class F> V3 BoxMean(const SPicture& picture, float u, float v, int32_t n, F f)
{
    // Finds the first texel of the block. For a width of 16 shrunk to 4 with n = 4, pixel 0 has u
    // = 0.125, so 2 - 1.5 = 0.5 floors to 0 and covers texels 0 to 3. The spare half texel keeps
    // rounding from moving the block.
    const float half = static_cast<float>(n) * 0.5f - 0.5f;
    const auto fx = static_cast<int32_t>(std::floor(u * static_cast<float>(picture.width) - half));
    const auto fy = static_cast<int32_t>(std::floor(v * static_cast<float>(picture.height) - half));
    V3 sum(0, 0, 0);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
        {
            // Past an edge the border texel is counted again, so the divisor stays n * n.
            const int32_t tx = std::clamp(fx + x, 0, picture.width - 1), ty = std::clamp(fy + y, 0, picture.height - 1);
            sum += f(Rgb(picture.At(tx, ty)), tx, ty);
        }
    return sum / static_cast<float>(n * n);
}
V3 SBlur(const SRecipeInputs& in, float u, float v, bool alongX)
{
    const V3 s = S(in, u, v);
    // The larger of the two parameters widens both passes, and the step never drops below one
    // resRecip unless it is NaN.
    const float scale = std::max(std::max(in.p[0], in.p[1]), 1.0f);
    const float du = alongX ? in.resRecip.x * scale : 0.0f, dv = alongX ? 0.0f : in.resRecip.y * scale;
    if (!std::isfinite(du) || !std::isfinite(dv))
        return Result(s, s);
    return Result(Gaussian9(in.scene, u, v, du, dv), s);
}
V3 Dof(const SRecipeInputs& in, float u, float v, bool alongX)
{
    const V3 s = S(in, u, v);
    // Blur grows with distance from focus depth p[0] and stops at 4. With p[0] = 0.5, p[1] = 4 and
    // a depth of 0.625, the radius is 4 * 0.5 = 2.
    const float radius = 4.0f * std::clamp(std::fabs(Depth(in, u, v) - in.p[0]) * in.p[1], 0.0f, 1.0f);
    // Gaussian9 reaches four steps out, so dividing by 4 puts its last tap at exactly the radius.
    // In focus the step is 0 and all taps read the same spot.
    const float du = alongX ? in.resRecip.x * radius / 4.0f : 0.0f, dv = alongX ? 0.0f : in.resRecip.y * radius / 4.0f;
    return Mixed(in, s, Gaussian9(in.scene, u, v, du, dv));
}
// Keeps only what exceeds 1.0 in each channel; darker channels add nothing to the glare.
V3 Excess(const SRecipeInputs& in, float u, float v)
{
    return Max0(Add(S(in, u, v), -1.0f));
}

const std::map<std::string, RecipeFormula>& Recipes()
{
    // Built once, on the first call, and shared afterwards. Keys must match the technique names
    // exactly, including case.
    static const std::map<std::string, RecipeFormula> recipes = {
        {"PP2_COPY", [](const SRecipeInputs& in, float u, float v) { return S(in, u, v); }},
        {"PP2_BRIGHTNESS",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             return Mixed(in, s, Add(s, in.p[0]));
         }},
        {"PP2_CONTRAST",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             // Scales around 0.5, which stays fixed: with p[0] = 1, 0.75 becomes 0.25 * 2 + 0.5 =
             // 1.
             return Mixed(in, s, Add(Add(s, -0.5f) * (1.0f + in.p[0]), 0.5f));
         }},
        {"PP2_SATURATION",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             const float l = Luminance(s);
             // p[0] = -1 gives grey, 0 leaves the colour alone, and 1 doubles its distance from
             // grey.
             return Mixed(in, s, Mix(V3(l, l, l), s, 1.0f + in.p[0]));
         }},
        {"PP2_COLORFILTER",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             return Mixed(in, s, Mul(s, Rgb(in.v[0])));
         }},
        {"PP2_COLORBALANCE",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             const V3 gain = Rgb(in.v[0]) / 4.5948f, gamma = Rgb(in.v[1]) / 4.5948f, lift = Rgb(in.v[2]);
             const V3 sg = Mul(s, gain);
             // Lift moves dark values most and leaves 1 in place: 0.5 with a lift of 0.2 becomes
             // 0.6. Negatives are cut to 0 first because pow of a negative base with a fractional
             // exponent is NaN.
             const V3 base = Max0(sg + Mul(lift, V3(1, 1, 1) - sg));
             return Mixed(in, s,
                          V3(std::pow(base.x, 1.0f / gamma.x), std::pow(base.y, 1.0f / gamma.y),
                             std::pow(base.z, 1.0f / gamma.z)));
         }},
        {"PP2_SBLURX", [](const SRecipeInputs& in, float u, float v) { return SBlur(in, u, v, true); }},
        {"PP2_SBLURY", [](const SRecipeInputs& in, float u, float v) { return SBlur(in, u, v, false); }},
        {"PP2_SOFTCORONA",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             // Amounts to the larger of scene and source in each channel, so the source can
             // brighten but never darken.
             return Mixed(in, s, s + Max0(Rgb(in.source.Linear(u, v)) - s));
         }},
        {"PP2_DOWNSAMPLEZ4X",
         [](const SRecipeInputs& in, float u, float v) {
             // The result is the share of sky among 16 texels: 4 sky texels give 0.25.
             return BoxMean(in.depth, u, v, 4, [&](const V3&, int32_t x, int32_t y) {
                 const float sky = Sky(in.depth, x, y);
                 return V3(sky, sky, sky);
             });
         }},
        {"PP2_DOWNSAMPLEZ2XBOOL",
         [](const SRecipeInputs& in, float u, float v) {
             // Scene texel positions index the depth picture too, so both need the same size.
             // Non-sky texels count as black but still count in the divisor.
             return Result(BoxMean(in.scene, u, v, 2,
                                   [&](const V3& t, int32_t x, int32_t y) { return t * Sky(in.depth, x, y); }),
                           V3(0, 0, 0));
         }},
        {"PP2_DOWNSAMPLE4X",
         [](const SRecipeInputs& in, float u, float v) {
             return Result(BoxMean(in.scene, u, v, 4, [](const V3& t, int32_t, int32_t) { return t; }), V3(0, 0, 0));
         }},
        {"PP2_DOWNSAMPLE4XLENSGLOW",
         [](const SRecipeInputs& in, float u, float v) {
             // The threshold applies per texel, before averaging, so small highlights survive. One
             // texel of 17 among fifteen zeros, with p[1] = 1, gives 16 / 16 = 1; averaging first
             // would leave only 0.0625.
             return Result(
                 BoxMean(in.scene, u, v, 4, [&](const V3& t, int32_t, int32_t) { return Max0(Add(t, -in.p[1])); }),
                 V3(0, 0, 0));
         }},
        {"PP2_SUNBLUR",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             const D3DXVECTOR2 sun = ClipToUV(in.sun.x, in.sun.y);
             // The vector from this pixel towards the sun, scaled by p[1]. The taps cover 0 to 7/8
             // of it, each weighing 0.9 of the one before.
             const float ru = (sun.x - u) * in.p[1], rv = (sun.y - v) * in.p[1];
             if (!std::isfinite(ru) || !std::isfinite(rv))
                 return Result(s, s);
             V3 sum(0, 0, 0);
             float weight = 0.0f, w = 1.0f;
             for (int i = 0; i < 8; ++i)
             {
                 const float k = static_cast<float>(i) / 8.0f;
                 sum += S(in, u + ru * k, v + rv * k) * w;
                 weight += w;
                 w *= 0.9f;
             }
             return Result(sum / weight, s);
         }},
        {"PP2_SUN",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             return Mixed(in, s, s + Mul(Rgb(in.source.Linear(u, v)), Rgb(in.v[0])) * in.p[0]);
         }},
        {"PP2_LENSGLOW",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             return Mixed(in, s, s + Mul(Rgb(in.source.Linear(u, v)), Rgb(in.v[0])));
         }},
        {"PP2_MOTIONBLUR",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             const V3 world = WorldAt(in, u, v, Depth(in, u, v));
             const V4 point(world.x, world.y, world.z, 1.0f);
             V4 last;
             D3DXVec4Transform(&last, &point, &in.vpLast);
             float du = 0.0f, dv = 0.0f;
             // A point at or behind the previous camera plane has no usable projection, so the
             // offset stays zero and all eight taps read this pixel.
             if (last.w > 0.0f)
             {
                 const D3DXVECTOR2 before = ClipToUV(last.x / last.w, last.y / last.w);
                 // Offset from the previous position to the current one. The taps step backwards
                 // along it: from 0.6 with an earlier 0.5 and p[0] = 1, the last lands at 0.5125.
                 du = (u - before.x) * in.p[0];
                 dv = (v - before.y) * in.p[0];
             }
             V3 sum(0, 0, 0);
             for (int i = 0; i < 8; ++i)
                 sum += S(in, u - du * static_cast<float>(i) / 8.0f, v - dv * static_cast<float>(i) / 8.0f);
             return Mixed(in, s, sum / 8.0f);
         }},
        {"PP2_EMISSIVEGLARE",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             const float ru = in.resRecip.x, rv = in.resRecip.y;
             V3 sum = Excess(in, u, v);
             for (int i = 1; i <= 2; ++i)
             {
                 // Taps sit two and four resRecip steps out in a cross; with the centre that makes
                 // nine, hence the division by 9 below.
                 const float k = 2.0f * static_cast<float>(i);
                 sum += Excess(in, u + k * ru, v) + Excess(in, u - k * ru, v) + Excess(in, u, v + k * rv) +
                        Excess(in, u, v - k * rv);
             }
             return Mixed(in, s, s + sum * (in.p[0] / 9.0f));
         }},
        {"PP2_VISUALIZEWIND",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             return Mixed(in, s, s + Rgb(in.v[0]) * in.p[0]);
         }},
        {"PP2_HERCULES",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             return Mixed(in, s, Rgb(in.v[0]) * (Luminance(s) * (1.0f + in.p[0])));
         }},
        {"PP2_WIDESCREEN",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             // With p[0] = 0.1, rows with v below 0.1 or above 0.9 turn black, blended by opacity.
             return Mixed(in, s, std::fabs(v - 0.5f) > 0.5f - in.p[0] ? V3(0, 0, 0) : s);
         }},
        {"PP2_CAMERASHAKER",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             const float start = in.shakeRange.x;
             // Unwraps a range that passes the end of the 0..1 loop. From 0.75 to 0.25 the end
             // becomes 1.25 and the midpoint 1, which wraps to 0; without this it would be 0.5,
             // outside the range.
             const float end = in.shakeRange.y < start ? in.shakeRange.y + 1.0f : in.shakeRange.y;
             float t = (start + end) * 0.5f;
             t -= std::floor(t);
             const V4 shake = in.shake.Linear(t, 0.5f);
             const float k = 0.002f * in.p[0];
             return Mixed(in, s, S(in, u + k * shake.x, v + k * shake.y));
         }},
        {"PP2_DOFX", [](const SRecipeInputs& in, float u, float v) { return Dof(in, u, v, true); }},
        {"PP2_DOFY", [](const SRecipeInputs& in, float u, float v) { return Dof(in, u, v, false); }},
        {"PP2_BRUSHSTROKES",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             const V4 n = in.noise.Linear(u * in.p[2], v * in.p[2]);
             // Maps noise from 0..1 to -1..1, so 0.5 means no shift and p[0] is the largest shift
             // in resRecip steps.
             const float nu = in.resRecip.x * in.p[0] * (n.x * 2.0f - 1.0f);
             const float nv = in.resRecip.y * in.p[0] * (n.y * 2.0f - 1.0f);
             return Mixed(in, s, S(in, u + nu, v + nv) * (1.0f + in.source.Linear(u, v).x * in.p[1]));
         }},
        {"PP2_GREENBOX",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             return Mixed(in, s, s + Rgb(in.v[0]));
         }},
        {"PP2_VIGNETTING",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             // The factor sqrt(2) makes r exactly 1 at the corners and about 0.707 at the middle
             // of an edge.
             const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * std::sqrt(2.0f);
             return Mixed(in, s, s * (1.0f - in.p[0] * Smoothstep(in.p[1], 1.0f, r)));
         }},
        {"PP2_CHALLENGE_COMPLETED",
         [](const SRecipeInputs& in, float u, float v) {
             const V3 s = S(in, u, v);
             const V4 point(in.v[0].x, in.v[0].y, in.v[0].z, 1.0f);
             V4 clip;
             D3DXVec4Transform(&clip, &point, &in.vp);
             // Written as a negation so that a NaN w also leaves the scene unchanged, like a point
             // behind the camera.
             if (!(clip.w > 0.0f))
                 return Result(s, s);
             const D3DXVECTOR2 c = ClipToUV(clip.x / clip.w, clip.y / clip.w);
             // Distance is measured in uv, so the glow stretches with the aspect ratio. At 1/6 of
             // the picture away d is 1 and the glow falls to about 0.37.
             const float d = 6.0f * std::sqrt((u - c.x) * (u - c.x) + (v - c.y) * (v - c.y));
             return Mixed(in, s, s + V3(1.0f, 0.9f, 0.6f) * (in.p[0] * std::exp(-d * d)));
         }},
    };
    return recipes;
}
} // namespace

RecipeFormula FindRecipe(const char* technique)
{
    // The lookup builds a std::string, so technique must not be null. An unknown name yields a
    // default-constructed formula, which callers must check for before rendering.
    const auto found = Recipes().find(technique);
    return found == Recipes().end() ? RecipeFormula() : found->second;
}

SPicture RenderRecipe(const RecipeFormula& formula, const SRecipeInputs& in, int32_t width, int32_t height)
{
    SPicture out(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // Samples at pixel centres: pixel 0 of 4 gives 0.125. The size is independent of the
            // input pictures, which lets the downsampling recipes render to smaller targets.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const D3DXVECTOR3 c = formula(in, u, v);
            // Recipes yield colour only; alpha is always written as 1.
            out.At(x, y) = D3DXVECTOR4(c.x, c.y, c.z, 1.0f);
        }
    return out;
}

SPicture ToHalf(const SPicture& picture)
{
    // The copy carries over the picture's dimensions; its texels are overwritten at the end.
    SPicture out = picture;
    std::vector<float> floats(picture.texels.size() * 4);
    // Relies on a texel being four packed floats, which is why the buffers hold four values per
    // texel.
    std::memcpy(floats.data(), static_cast<const void*>(picture.texels.data()), floats.size() * sizeof(float));
    std::vector<uint16_t> halves(floats.size());
    // Narrowing and widening again leaves only what a half can hold: near 1 the steps are about
    // 0.001, so 1.0001 comes back as 1.
    D3DXFloat32To16Array(halves.data(), floats.data(), static_cast<uint32_t>(floats.size()));
    D3DXFloat16To32Array(floats.data(), halves.data(), static_cast<uint32_t>(floats.size()));
    std::memcpy(static_cast<void*>(out.texels.data()), floats.data(), floats.size() * sizeof(float));
    return out;
}
} // namespace recipe_reference
