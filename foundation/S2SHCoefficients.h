#pragma once
// A block of order-3 spherical-harmonic irradiance constants: 28 floats, seven
// 4-float shader registers in the order cAr, cAg, cAb, cBr, cBg, cBb, cC. The
// navigation net samples it from its lighting probes; the model renderer
// uploads it.

struct S2SHCoefficients
{
    static constexpr int kFloatCount = 28;
    enum ERegister
    {
        REGISTER_AR, // red: linear terms and constant term
        REGISTER_AG, // green
        REGISTER_AB, // blue
        REGISTER_BR, // red: four quadratic terms
        REGISTER_BG, // green
        REGISTER_BB, // blue
        REGISTER_C,  // the fifth quadratic term of red, green and blue; w = 1
    };

    float m_aValues[kFloatCount];

    float* GetRegister(ERegister reg) { return &m_aValues[reg * 4]; }
    const float* GetRegister(ERegister reg) const { return &m_aValues[reg * 4]; }

    // Overwrites all 28 floats from an SH projection of 27 floats: nine
    // coefficients per channel (D3DX order), red, then green, then blue.
    void SetFromSH(const float* sh);

    void Add(const S2SHCoefficients& other)
    {
        for (int i = 0; i < kFloatCount; ++i)
            m_aValues[i] += other.m_aValues[i];
    }

    void Scale(float factor)
    {
        for (float& value : m_aValues)
            value *= factor;
    }

    // out = a + (b - a) t on every float.
    static void Lerp(S2SHCoefficients& out, const S2SHCoefficients& a, const S2SHCoefficients& b, float t)
    {
        for (int i = 0; i < kFloatCount; ++i)
            out.m_aValues[i] = a.m_aValues[i] + (b.m_aValues[i] - a.m_aValues[i]) * t;
    }
};

static_assert(sizeof(S2SHCoefficients) == S2SHCoefficients::kFloatCount * sizeof(float), "28 floats, no padding");
