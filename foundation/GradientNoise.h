#pragma once
// Lattice gradient noise in one to three dimensions, with octave sums and
// tileable blends. The tables hold 4096 entries but the lattice cells are
// taken modulo 256, so the noise repeats every 256 units along each axis; the
// weights pass through a cosine after the s-curve. The tables are filled from
// the calling thread's rand() sequence, so they depend on every earlier draw.
#include <cstdint>

class CGradientNoise
{
public:
    static constexpr int32_t kTableSize = 4096;
    // Each table is followed by a copy of its first entries, so that i + k
    // (i < 4096, k <= 4097) reads entry (i + k) mod 4096 without wrapping.
    static constexpr int32_t kCopiedEntries = 4098;
    static constexpr int32_t kEntries = kTableSize + kCopiedEntries;
    static constexpr int32_t kCellMask = 255;
    static constexpr float kLatticeOffset = 4096.0f;

    CGradientNoise();

    // Six draws per entry (1D, 2D x, 2D y, 3D x, 3D y, 3D z), then the shuffle, then the copies.
    void Init();

    float Noise1(float x) const;
    float Noise2(float x, float y) const;
    float Noise3(float x, float y, float z) const;
    // Octaves f0, f0/2, ... down to the last not below 1, each divided by its frequency.
    float FractalNoise2(float x, float y, float f0) const;
    float FractalNoise3(float x, float y, float z, float f0) const;
    float TileableNoise1(float x, float w) const;
    float TileableNoise2(float x, float y, float w, float h) const;
    float TileableNoise3(float x, float y, float z, float w, float h, float d) const;
    float TileableFractalNoise2(float x, float y, float w, float h, float f0) const;
    float TileableFractalNoise3(float x, float y, float z, float w, float h, float d, float f0) const;

    static float SCurve(float t) { return (3.0f - 2.0f * t) * t * t; }
    static float CosineInterpolate(float t, float a, float b);
    // One coordinate: the cell b0 and its neighbour b1, the fractions r0 and r1 = r0 - 1.
    static void Setup(float x, int32_t& b0, int32_t& b1, float& r0, float& r1);
    static float Dot2(float rx, float ry, const float* g) { return rx * g[0] + ry * g[1]; }
    static float Dot3(float rx, float ry, float rz, const float* g) { return rx * g[0] + ry * g[1] + rz * g[2]; }
    static void Normalize2(float* v);
    static void Normalize3(float* v);

    const int32_t* GetPermutation() const { return m_Permutation; }
    const float* GetGradient1() const { return m_Gradient1; }
    const float (*GetGradient2() const)[2] { return m_Gradient2; }
    const float (*GetGradient3() const)[3] { return m_Gradient3; }

private:
    int32_t m_Permutation[kEntries];
    float m_Gradient3[kEntries][3];
    float m_Gradient2[kEntries][2];
    float m_Gradient1[kEntries];
};
