/*
 * Packs nine spherical-harmonic coefficients per colour channel into seven shader registers. The
 * packing constants are computed once, on the first call, and reused. Each channel fills its own A
 * and B registers and one component of the shared C register.
 */
#include "foundation/S2SHCoefficients.h"

#include <cmath>

namespace
{
// The constants of the published irradiance-shader packing (basis constants
// times the cosine lobe's band factors).
struct SSHPackingConstants
{
    float c0, c1, c2, c3, c4;

    SSHPackingConstants()
    {
        const float s = std::sqrt(3.14159265358979323846f);
        c0 = 1.0f / (2.0f * s);
        c1 = std::sqrt(3.0f) / (3.0f * s);
        c2 = std::sqrt(15.0f) / (8.0f * s);
        c3 = std::sqrt(5.0f) / (16.0f * s);
        c4 = c2 / 2.0f;
    }
};
} // namespace

void S2SHCoefficients::SetFromSH(const float* sh)
{
    static const SSHPackingConstants k;
    for (int c = 0; c < 3; ++c)
    {
        const float* l = sh + 9 * c;
        float* a = &m_aValues[4 * (REGISTER_AR + c)];
        a[0] = -k.c1 * l[3];
        a[1] = -k.c1 * l[1];
        a[2] = k.c1 * l[2];
        // The l[6] term has the form 3z² - 1: its constant part is subtracted here, its z² part
        // goes to b[2].
        a[3] = k.c0 * l[0] - k.c3 * l[6];
        float* b = &m_aValues[4 * (REGISTER_BR + c)];
        b[0] = k.c2 * l[4];
        b[1] = -k.c2 * l[5];
        b[2] = 3.0f * k.c3 * l[6];
        b[3] = -k.c2 * l[7];
        m_aValues[4 * REGISTER_C + c] = k.c4 * l[8];
    }
    m_aValues[4 * REGISTER_C + 3] = 1.0f;
}
