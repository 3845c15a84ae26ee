#include "foundation/SinCosBlock.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Two doubles or four floats: SSE2, which every x86-64 machine has, holds either in one register. The sums below
// are written out in a fixed order and the build contracts no multiply-add, so every compiler and machine runs
// the same operations.
using D2 = double __attribute__((vector_size(16)));
using U2 = uint64_t __attribute__((vector_size(16)));

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi / 2 in three parts; the first two carry 33 bits, so k times them is exact while k < 2^20.
constexpr double kPiOver2Hi = 0x1.921fb54400000p+0;
constexpr double kPiOver2Mid = 0x1.0b4611a600000p-34;
constexpr double kPiOver2Lo = 0x1.3198a2e037073p-69;
// Adding and taking away 1.5 x 2^52 rounds to the nearest integer; the sum's low bits are that integer's.
constexpr double kRoundShift = 0x1.8p52;
// Up to here k stays below 2^20 (1.5e6 x 2 / pi is about 9.5e5).
constexpr float kExactLimit = 1.5e6f;
constexpr double kTwoPi = 0x1.921fb54442d18p+2;

// The polynomials run on the reduced angle as a float, four lanes at once: on |r| <= pi / 4 these minimax
// coefficients hold the sine and cosine to about a float's last place.
constexpr float kS1 = -1.6666654611e-1f;
constexpr float kS2 = 8.3321608736e-3f;
constexpr float kS3 = -1.9515295891e-4f;
constexpr float kC1 = 4.166664568298827e-2f;
constexpr float kC2 = -1.388731625493765e-3f;
constexpr float kC3 = 2.443315711809948e-5f;

using F4 = float __attribute__((vector_size(16)));
using U4 = uint32_t __attribute__((vector_size(16)));

inline __attribute__((always_inline)) U2 Bits(D2 v)
{
    U2 u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// An angle within the exact range as it is; a larger one (or one that is not finite, which stays NaN) reduced
// by 2 pi first: fmod is exact, so this too is the same everywhere.
inline __attribute__((always_inline)) double Reduced(float angle)
{
    const double x = angle;
    return std::fabs(angle) <= kExactLimit ? x : std::fmod(x, kTwoPi);
}

// r = x - k pi / 2 in double (exact products while k < 2^20) and k's low bits, which pick the quadrant.
inline __attribute__((always_inline)) void Reduce(D2 x, D2& r, U2& quadrant)
{
    const D2 shifted = x * kTwoOverPi + kRoundShift;
    const D2 k = shifted - kRoundShift;
    quadrant = Bits(shifted);
    r = ((x - k * kPiOver2Hi) - k * kPiOver2Mid) - k * kPiOver2Lo;
}

inline __attribute__((always_inline)) U4 FloatBits(F4 v)
{
    U4 u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

inline __attribute__((always_inline)) F4 Floats(U4 u)
{
    F4 v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// Four angles (already within the exact range) to their sines and cosines.
inline __attribute__((always_inline)) void Kernel(const double (&x)[4], float* sines, float* cosines)
{
    D2 r0, r1;
    U2 q0, q1;
    Reduce(D2{x[0], x[1]}, r0, q0);
    Reduce(D2{x[2], x[3]}, r1, q1);
    const F4 r = {static_cast<float>(r0[0]), static_cast<float>(r0[1]), static_cast<float>(r1[0]),
                  static_cast<float>(r1[1])};
    const U4 quadrant = {static_cast<uint32_t>(q0[0]), static_cast<uint32_t>(q0[1]), static_cast<uint32_t>(q1[0]),
                         static_cast<uint32_t>(q1[1])};
    const F4 z = r * r;
    const F4 s = ((kS3 * z + kS2) * z + kS1) * z * r + r;
    const F4 c = ((((kC3 * z + kC2) * z + kC1) * z * z) - 0.5f * z) + 1.0f;
    // Odd quadrants swap the two; quadrants 2 and 3 negate the sine, 1 and 2 the cosine.
    const U4 odd = U4{0, 0, 0, 0} - (quadrant & 1u);
    const U4 sBits = FloatBits(s), cBits = FloatBits(c);
    const F4 sine = Floats(((sBits & ~odd) | (cBits & odd)) ^ ((quadrant & 2u) << 30));
    const F4 cosine = Floats(((cBits & ~odd) | (sBits & odd)) ^ (((quadrant + 1u) & 2u) << 30));
    std::memcpy(sines, &sine, sizeof sine);
    std::memcpy(cosines, &cosine, sizeof cosine);
}
} // namespace

// Four lanes at a time from the start of the block (the SSE2 form every x86-64 machine runs).
static void SinCosBlockNarrow(const float* angles, float* sines, float* cosines, size_t count)
{
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const double x[4] = {Reduced(angles[i]), Reduced(angles[i + 1]), Reduced(angles[i + 2]),
                             Reduced(angles[i + 3])};
        Kernel(x, sines + i, cosines + i);
    }
    // The tail through the same lanes, so that an angle's result does not depend on where it stands.
    if (i < count)
    {
        double x[4] = {};
        for (size_t j = 0; i + j < count; ++j)
            x[j] = Reduced(angles[i + j]);
        float s[4], c[4];
        Kernel(x, s, c);
        for (size_t j = 0; i + j < count; ++j)
        {
            sines[i + j] = s[j];
            cosines[i + j] = c[j];
        }
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace
{
// The same operations eight lanes at a time on machines with AVX2: 256-bit registers hold four doubles or eight
// floats. Each lane still runs exactly the narrow form's IEEE operations (no multiply-add is used or contracted),
// so the results are the same bits; only the number of lanes per instruction differs.
using D4 = double __attribute__((vector_size(32)));
using L4 = uint64_t __attribute__((vector_size(32)));
using F8 = float __attribute__((vector_size(32)));
using U8 = uint32_t __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));

__attribute__((target("avx2"), always_inline)) inline void ReduceWide(D4 x, D4& r, L4& quadrant)
{
    const D4 shifted = x * kTwoOverPi + kRoundShift;
    const D4 k = shifted - kRoundShift;
    std::memcpy(&quadrant, &shifted, sizeof quadrant);
    r = ((x - k * kPiOver2Hi) - k * kPiOver2Mid) - k * kPiOver2Lo;
}

__attribute__((target("avx2"))) void SinCosBlockWide(const float* angles, float* sines, float* cosines,
                                                      size_t count)
{
    const F8 limit = {kExactLimit, kExactLimit, kExactLimit, kExactLimit,
                      kExactLimit, kExactLimit, kExactLimit, kExactLimit};
    const U8 absMask = {0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu,
                        0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu};
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        F8 a;
        std::memcpy(&a, angles + i, sizeof a);
        U8 aBits;
        std::memcpy(&aBits, &a, sizeof aBits);
        F8 magnitude;
        const U8 magnitudeBits = aBits & absMask;
        std::memcpy(&magnitude, &magnitudeBits, sizeof magnitude);
        const I8 inRange = magnitude <= limit; // false for NaN
        F8 inRangeMask;
        std::memcpy(&inRangeMask, &inRange, sizeof inRangeMask);
        D4 lo, hi;
        // The common case: every angle within the exact range, converted to double all at once.
        if (__builtin_expect(__builtin_ia32_movmskps256(inRangeMask) == 0xFF, 1))
        {
            lo = __builtin_convertvector(__builtin_shufflevector(a, a, 0, 1, 2, 3), D4);
            hi = __builtin_convertvector(__builtin_shufflevector(a, a, 4, 5, 6, 7), D4);
        }
        else
        {
            lo = D4{Reduced(angles[i]), Reduced(angles[i + 1]), Reduced(angles[i + 2]), Reduced(angles[i + 3])};
            hi = D4{Reduced(angles[i + 4]), Reduced(angles[i + 5]), Reduced(angles[i + 6]), Reduced(angles[i + 7])};
        }
        D4 rLo, rHi;
        L4 qLo, qHi;
        ReduceWide(lo, rLo, qLo);
        ReduceWide(hi, rHi, qHi);
        using F4w = float __attribute__((vector_size(16)));
        using U4w = uint32_t __attribute__((vector_size(16)));
        const F4w r0 = __builtin_convertvector(rLo, F4w);
        const F4w r1 = __builtin_convertvector(rHi, F4w);
        const F8 r = __builtin_shufflevector(r0, r1, 0, 1, 2, 3, 4, 5, 6, 7);
        const U4w q0 = __builtin_convertvector(qLo, U4w);
        const U4w q1 = __builtin_convertvector(qHi, U4w);
        const U8 quadrant = __builtin_shufflevector(q0, q1, 0, 1, 2, 3, 4, 5, 6, 7);
        const F8 z = r * r;
        const F8 s = ((kS3 * z + kS2) * z + kS1) * z * r + r;
        const F8 c = ((((kC3 * z + kC2) * z + kC1) * z * z) - 0.5f * z) + 1.0f;
        const U8 odd = U8{} - (quadrant & 1u);
        U8 sBits, cBits;
        std::memcpy(&sBits, &s, sizeof sBits);
        std::memcpy(&cBits, &c, sizeof cBits);
        const U8 sine = ((sBits & ~odd) | (cBits & odd)) ^ ((quadrant & 2u) << 30);
        const U8 cosine = ((cBits & ~odd) | (sBits & odd)) ^ (((quadrant + 1u) & 2u) << 30);
        std::memcpy(sines + i, &sine, sizeof sine);
        std::memcpy(cosines + i, &cosine, sizeof cosine);
    }
    SinCosBlockNarrow(angles + i, sines + i, cosines + i, count - i);
}

bool HasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
} // namespace

void SinCosBlock(const float* angles, float* sines, float* cosines, size_t count)
{
    if (count >= 8 && HasAvx2())
        SinCosBlockWide(angles, sines, cosines, count);
    else
        SinCosBlockNarrow(angles, sines, cosines, count);
}
#else
void SinCosBlock(const float* angles, float* sines, float* cosines, size_t count)
{
    SinCosBlockNarrow(angles, sines, cosines, count);
}
#endif
