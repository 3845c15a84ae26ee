// What every billboard pixel entry shares: the particle's tile of its texture
// tinted by its colour, and the factors an entry turns on before including it:
//   BB_SOFT     fades where the scene lies just behind (the softness distance)
//   BB_BLENDED  shows where the scene lies within size z of it (the ground under it)
//   BB_LIT      lit by the entity light ("g_vSHCoeffs") along the way to the eye
//   BB_FOG      fogged like the scene at the fragment
// Scene depth is view depth / far in "g_tG_Depth".
ZK_INCLUDE(WeatherDepth)
ZK_INCLUDE(SHLight)
ZK_INCLUDE(SceneFog)
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float, g_fCamFar)
ZK_PARAM(float3, g_vCamEye)
ZK_PARAM(float, g_fHaloShadowValue)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;
layout(location = 2) in float vViewDepth;
layout(location = 3) in float vSoftness;
layout(location = 4) in float vSizeZ;
layout(location = 5) in vec3 vWorldPos;
layout(location = 6) in vec3 vCentre;

float bbSceneViewDepth()
{
    return wxSceneDepth() * g_fCamFar;
}

// Effect files hold any softness: zero or less (or none at all) fades nothing.
float bbSoftFactor()
{
    if (!(vSoftness > 0.0))
        return 1.0;
    return clamp((bbSceneViewDepth() - vViewDepth) / vSoftness, 0.0, 1.0);
}

float bbBlendFactor()
{
    if (!(vSizeZ > 0.0))
        return 1.0;
    return clamp(1.0 - abs(bbSceneViewDepth() - vViewDepth) / vSizeZ, 0.0, 1.0);
}

vec4 bbShade()
{
    vec4 colour = texture(s_Slot0Linear, vTexCoord) * vColor;
#ifdef BB_LIT
    vec3 toEye = g_vCamEye - vCentre;
    float len2 = dot(toEye, toEye);
    vec3 n = len2 > 1e-12 ? toEye * inversesqrt(len2) : vec3(0.0, 0.0, 1.0);
    colour.rgb *= SHLight(n) * g_fHaloShadowValue;
#endif
#ifdef BB_SOFT
    colour.a *= bbSoftFactor();
#endif
#ifdef BB_BLENDED
    colour.a *= bbBlendFactor();
#endif
#ifdef BB_FOG
    colour.rgb = SceneFog(colour.rgb, vWorldPos, vViewDepth);
#endif
    return colour;
}

void main()
{
    zkWriteColor(bbShade());
}
