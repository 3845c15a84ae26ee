/*
 * Builds tables of random gradients and a shuffled permutation, then evaluates smooth noise from
 * them. A sample splits each coordinate into a lattice cell and fractions, picks a gradient for
 * each surrounding corner through the permutation, and blends the corner dot products with
 * cosine-shaped weights. The fractal sums and tileable blends are built on these samples. Sampling
 * only reads the tables, while Init rewrites them in place, so it must not run alongside a sample.
 */
#include "foundation/GradientNoise.h"

#include "platform/D3DXMath.h"
#include "platform/Random.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
// Maps a draw linearly: 0 gives -1 and 32767 gives 1.
float NoiseUniform()
{
    return static_cast<float>(platform::NextRandom()) / 32767.0f * 2.0f - 1.0f;
}

// cos(pi * s) for s in [0, 1] by an even polynomial on [0, 1/2] (Taylor to
// x^12: error below 1e-8, exactly 1 at 0) and cos(pi * s) = -cos(pi * (1 - s))
// above; 1 - s is exact there. Three library cosines per 3D sample took more
// than the lattice look-ups themselves.
float NoiseCosPi(float s)
{
    const bool upper = s > 0.5f;
    // Folding keeps the polynomial's argument at or below pi/2, where few terms suffice: s = 0.75
    // is evaluated at pi/4, giving 0.7071, and returned as -0.7071.
    const float x = std::numbers::pi_v<float> * (upper ? 1.0f - s : s);
    const float z = x * x;
    const float c =
        1.0f +
        z * (-1.0f / 2.0f +
             z * (1.0f / 24.0f +
                  z * (-1.0f / 720.0f + z * (1.0f / 40320.0f + z * (-1.0f / 3628800.0f + z * (1.0f / 479001600.0f))))));
    return upper ? -c : c;
}

// The blend weight of the upper lattice neighbour. For r0 = 0.25 the s-curve gives 2.5 * 0.0625 =
// 0.15625, its cosine is about 0.882 and the weight about 0.059.
float NoiseWeight(float r0)
{
    const float s = CGradientNoise::SCurve(r0);
    // Fractions of points below the lattice offset are negative and their s-curve leaves [0, 1].
    const float c = s >= 0.0f && s <= 1.0f ? NoiseCosPi(s) : std::cos(std::numbers::pi_v<float> * s);
    return (1.0f - c) / 2.0f;
}

// NoiseWeight of three fractions at once, lane by lane with the same
// operations in the same order (so the same results): the three polynomials
// of a 3D sample in one pass instead of three. A fraction whose s-curve leaves
// [0, 1] (or is not a number) takes the scalar path with the library cosine.
using NoiseLanes = float __attribute__((vector_size(16)));
using NoiseMask = int32_t __attribute__((vector_size(16)));

void NoiseWeights3(float r0x, float r0y, float r0z, float& wx, float& wy, float& wz)
{
    // The fourth lane is padding; neither the range test nor the results read it.
    const NoiseLanes t = {r0x, r0y, r0z, 0.0f};
    const NoiseLanes s = (3.0f - 2.0f * t) * t * t;
    // A vector comparison yields all ones or all zeros in each lane, so bitwise operators serve as
    // logic here and as selection masks below.
    const NoiseMask inRange = (s >= 0.0f) & (s <= 1.0f);
    if ((inRange[0] & inRange[1] & inRange[2]) == 0)
    {
        wx = NoiseWeight(r0x);
        wy = NoiseWeight(r0y);
        wz = NoiseWeight(r0z);
        return;
    }
    const NoiseMask upper = s > 0.5f;
    const NoiseLanes folded = 1.0f - s;
    // Picks 1 - s or s for each lane through the mask, the branch-free form of the fold in
    // NoiseCosPi.
    const NoiseLanes u = reinterpret_cast<NoiseLanes>((reinterpret_cast<NoiseMask>(folded) & upper) |
                                                      (reinterpret_cast<NoiseMask>(s) & ~upper));
    const NoiseLanes x = std::numbers::pi_v<float> * u;
    const NoiseLanes z = x * x;
    const NoiseLanes c =
        1.0f +
        z * (-1.0f / 2.0f +
             z * (1.0f / 24.0f +
                  z * (-1.0f / 720.0f + z * (1.0f / 40320.0f + z * (-1.0f / 3628800.0f + z * (1.0f / 479001600.0f))))));
    // Negation flips the sign bit only.
    const NoiseLanes signed_ = reinterpret_cast<NoiseLanes>(reinterpret_cast<NoiseMask>(c) ^
                                                            (upper & static_cast<int32_t>(0x80000000u)));
    const NoiseLanes w = (1.0f - signed_) / 2.0f;
    wx = w[0];
    wy = w[1];
    wz = w[2];
}

float NoiseLerp(float w, float p, float q)
{
    return (1.0f - w) * p + w * q;
}
} // namespace

CGradientNoise::CGradientNoise()
{
    Init();
}

// Refills everything from the random sequence. The order of the draws is part of the result:
// moving one changes every table filled after it, even from the same seed.
void CGradientNoise::Init()
{
    for (int32_t i = 0; i < kTableSize; ++i)
    {
        // Starting from the identity and only swapping keeps each index 0 to 4095 in the table
        // exactly once.
        m_Permutation[i] = i;
        m_Gradient1[i] = NoiseUniform();
        m_Gradient2[i][0] = NoiseUniform();
        m_Gradient2[i][1] = NoiseUniform();
        Normalize2(m_Gradient2[i]);
        m_Gradient3[i][0] = NoiseUniform();
        m_Gradient3[i][1] = NoiseUniform();
        m_Gradient3[i][2] = NoiseUniform();
        Normalize3(m_Gradient3[i]);
    }
    // The partner ranges over the whole table, not only over 0 .. i.
    for (int32_t i = kTableSize - 1; i > 0; --i)
        std::swap(m_Permutation[i], m_Permutation[platform::NextRandom() % kTableSize]);
    // The copies must follow the shuffle, or the tail would still hold unshuffled values. Sampling
    // relies on the tail: a permuted value plus a cell reaches 4095 + 255 = 4350, which must read
    // the same as entry 254.
    for (int32_t k = 0; k < kCopiedEntries; ++k)
    {
        m_Permutation[kTableSize + k] = m_Permutation[k];
        m_Gradient1[kTableSize + k] = m_Gradient1[k];
        m_Gradient2[kTableSize + k][0] = m_Gradient2[k][0];
        m_Gradient2[kTableSize + k][1] = m_Gradient2[k][1];
        m_Gradient3[kTableSize + k][0] = m_Gradient3[k][0];
        m_Gradient3[kTableSize + k][1] = m_Gradient3[k][1];
        m_Gradient3[kTableSize + k][2] = m_Gradient3[k][2];
    }
}

// Gives a at t = 0, b at t = 1 and their mean at 0.5; unlike NoiseWeight it applies no s-curve
// first.
float CGradientNoise::CosineInterpolate(float t, float a, float b)
{
    const float w = (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
    return (1.0f - w) * a + w * b;
}

// For x = 1.25, t is 4097.25, so the cells are 1 and 2 and the fractions 0.25 and -0.75. The
// offset is a multiple of 256, so it leaves the cell number unchanged.
void CGradientNoise::Setup(float x, int32_t& b0, int32_t& b1, float& r0, float& r1)
{
    const float t = x + kLatticeOffset;
    float whole = 0.0f;
    if (std::fabs(t) < 2147483648.0f)
    {
        // Truncation equals rounding down only while t is not negative, that is for x from -4096
        // up. Below that the fraction turns negative: t = -1.5 gives cell -1, masked to 255, and
        // r0 = -0.5.
        const int32_t cell = static_cast<int32_t>(t); // truncation, as the integer part
        whole = static_cast<float>(cell);
        b0 = cell & kCellMask;
    }
    else
    {
        // Past the 32-bit range every float is whole (or not finite): the cell
        // comes from the value modulo 256 instead of an undefined conversion.
        whole = t;
        // Floats of this size lie at least 256 apart, so the remainder of a finite value is 0.
        const float cell = std::isfinite(t) ? std::fmod(std::fabs(t), 256.0f) : 0.0f;
        b0 = static_cast<int32_t>(cell) & kCellMask;
        if (t < 0.0f)
            b0 = (256 - b0) & kCellMask;
    }
    b1 = (b0 + 1) & kCellMask;
    // An infinite or NaN coordinate makes the fractions NaN, and so the noise value, while the
    // cell indices stay in range.
    r0 = t - whole;
    r1 = r0 - 1.0f;
}

void CGradientNoise::Normalize2(float* v)
{
    D3DXVECTOR2 g(v[0], v[1]);
    D3DXVec2Normalize(&g, &g);
    v[0] = g.x;
    v[1] = g.y;
}

void CGradientNoise::Normalize3(float* v)
{
    D3DXVECTOR3 g(v[0], v[1], v[2]);
    D3DXVec3Normalize(&g, &g);
    v[0] = g.x;
    v[1] = g.y;
    v[2] = g.z;
}

// At a lattice point r0 and the weight are both 0, so the result is 0; the gradient there sets
// only the slope.
float CGradientNoise::Noise1(float x) const
{
    int32_t b0 = 0;
    int32_t b1 = 0;
    float r0 = 0.0f;
    float r1 = 0.0f;
    Setup(x, b0, b1, r0, r1);
    const float w = NoiseWeight(r0);
    const float u = r0 * m_Gradient1[m_Permutation[b0]];
    const float v = r1 * m_Gradient1[m_Permutation[b1]];
    return NoiseLerp(w, u, v);
}

float CGradientNoise::Noise2(float x, float y) const
{
    int32_t bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
    float rx0 = 0.0f, rx1 = 0.0f, ry0 = 0.0f, ry1 = 0.0f;
    Setup(x, bx0, bx1, rx0, rx1);
    Setup(y, by0, by1, ry0, ry1);
    const int32_t i = m_Permutation[bx0];
    const int32_t j = m_Permutation[bx1];
    // Chained look-ups turn a cell pair into one gradient index. In the corner names the first
    // digit is the x side and the second the y side.
    const int32_t b00 = m_Permutation[i + by0];
    const int32_t b10 = m_Permutation[j + by0];
    const int32_t b01 = m_Permutation[i + by1];
    const int32_t b11 = m_Permutation[j + by1];
    const float wx = NoiseWeight(rx0);
    const float wy = NoiseWeight(ry0);
    const float a = NoiseLerp(wx, Dot2(rx0, ry0, m_Gradient2[b00]), Dot2(rx1, ry0, m_Gradient2[b10]));
    const float b = NoiseLerp(wx, Dot2(rx0, ry1, m_Gradient2[b01]), Dot2(rx1, ry1, m_Gradient2[b11]));
    return NoiseLerp(wy, a, b);
}

float CGradientNoise::Noise3(float x, float y, float z) const
{
    int32_t bx0 = 0, bx1 = 0, by0 = 0, by1 = 0, bz0 = 0, bz1 = 0;
    float rx0 = 0.0f, rx1 = 0.0f, ry0 = 0.0f, ry1 = 0.0f, rz0 = 0.0f, rz1 = 0.0f;
    Setup(x, bx0, bx1, rx0, rx1);
    Setup(y, by0, by1, ry0, ry1);
    Setup(z, bz0, bz1, rz0, rz1);
    const int32_t i = m_Permutation[bx0];
    const int32_t j = m_Permutation[bx1];
    const int32_t b00 = m_Permutation[i + by0];
    const int32_t b10 = m_Permutation[j + by0];
    const int32_t b01 = m_Permutation[i + by1];
    const int32_t b11 = m_Permutation[j + by1];
    float wx = 0.0f, wy = 0.0f, wz = 0.0f;
    NoiseWeights3(rx0, ry0, rz0, wx, wy, wz);
    // The z cell is added to the permuted index without another permutation look-up, so the two z
    // neighbours use adjacent gradient entries. Blending runs along x, then y, then z.
    float a = NoiseLerp(wx, Dot3(rx0, ry0, rz0, m_Gradient3[b00 + bz0]), Dot3(rx1, ry0, rz0, m_Gradient3[b10 + bz0]));
    float b = NoiseLerp(wx, Dot3(rx0, ry1, rz0, m_Gradient3[b01 + bz0]), Dot3(rx1, ry1, rz0, m_Gradient3[b11 + bz0]));
    const float lower = NoiseLerp(wy, a, b);
    a = NoiseLerp(wx, Dot3(rx0, ry0, rz1, m_Gradient3[b00 + bz1]), Dot3(rx1, ry0, rz1, m_Gradient3[b10 + bz1]));
    b = NoiseLerp(wx, Dot3(rx0, ry1, rz1, m_Gradient3[b01 + bz1]), Dot3(rx1, ry1, rz1, m_Gradient3[b11 + bz1]));
    const float upper = NoiseLerp(wy, a, b);
    return NoiseLerp(wz, lower, upper);
}

// With f0 = 4 this sums the noise at frequencies 4, 2 and 1, weighted 1/4, 1/2 and 1. f0 must not
// be 0, as each octave divides by it.
float CGradientNoise::FractalNoise2(float x, float y, float f0) const
{
    float sum = 0.0f;
    float f = f0;
    // do-while: a start below 1 still gives its one octave.
    do
    {
        sum += Noise2(x * f, y * f) / f;
        f = f / 2.0f;
    } while (f >= 1.0f);
    return sum;
}

float CGradientNoise::FractalNoise3(float x, float y, float z, float f0) const
{
    float sum = 0.0f;
    float f = f0;
    do
    {
        sum += Noise3(x * f, y * f, z * f) / f;
        f = f / 2.0f;
    } while (f >= 1.0f);
    return sum;
}

// Cross-fades the noise with a copy shifted by w. At x = 0 and at x = w the result is Noise1(0)
// alone, so the ends of the tile meet. x is expected in 0 to w, and w must not be 0.
float CGradientNoise::TileableNoise1(float x, float w) const
{
    return (Noise1(x - w) * x + Noise1(x) * (w - x)) / w;
}

float CGradientNoise::TileableNoise2(float x, float y, float w, float h) const
{
    // The four area weights add up to w * h, which the division below removes.
    const float sum = Noise2(x, y) * (w - x) * (h - y) + Noise2(x - w, y) * x * (h - y) +
                      Noise2(x, y - h) * (w - x) * y + Noise2(x - w, y - h) * x * y;
    return sum / (w * h);
}

float CGradientNoise::TileableNoise3(float x, float y, float z, float w, float h, float d) const
{
    float sum = 0.0f;
    // Corner bits: 1 shifts x by w, 2 shifts y by h, 4 shifts z by d.
    for (int32_t corner = 0; corner < 8; ++corner)
    {
        const bool sx = (corner & 1) != 0;
        const bool sy = (corner & 2) != 0;
        const bool sz = (corner & 4) != 0;
        const float n = Noise3(sx ? x - w : x, sy ? y - h : y, sz ? z - d : z);
        // Each weight pairs with its shift: corner 5 samples at (x - w, y, z - d) and is weighted
        // x * (h - y) * z.
        sum += n * (sx ? x : w - x) * (sy ? y : h - y) * (sz ? z : d - z);
    }
    return sum / (w * h * d);
}

float CGradientNoise::TileableFractalNoise2(float x, float y, float w, float h, float f0) const
{
    float sum = 0.0f;
    float f = f0;
    do
    {
        // The tile size is scaled along with the coordinates, so every octave closes over the same
        // w by h tile.
        sum += TileableNoise2(x * f, y * f, w * f, h * f) / f;
        f = f / 2.0f;
    } while (f >= 1.0f);
    return sum;
}

float CGradientNoise::TileableFractalNoise3(float x, float y, float z, float w, float h, float d, float f0) const
{
    float sum = 0.0f;
    float f = f0;
    do
    {
        sum += TileableNoise3(x * f, y * f, z * f, w * f, h * f, d * f) / f;
        f = f / 2.0f;
    } while (f >= 1.0f);
    return sum;
}
