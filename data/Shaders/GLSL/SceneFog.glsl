// The scene's fog, shared by the forward meshes and the particles so both fog
// alike. Distance fog: the view depth over "g_fFogZMax", shaped by a curve
// leaving 0 with slope "g_fFogTanIn" and reaching 1 with slope "g_fFogTanOut"
// (1 and 1: linear). Height fog: the mean density (1 at "g_fFogHMin", 0 at
// "g_fFogHMax") between the eye's height ("g_fFogCamera", the render core's
// 0..1 place of the eye in that band) and the point's. The colour runs from
// "g_vFogColorNear" to "g_vFogColorFar" along the distance.
ZK_PARAM(float, g_fFogZMax)
ZK_PARAM(float, g_fFogHMin)
ZK_PARAM(float, g_fFogHMax)
ZK_PARAM(float, g_fFogTanIn)
ZK_PARAM(float, g_fFogTanOut)
ZK_PARAM(float4, g_vFogColorNear)
ZK_PARAM(float4, g_vFogColorFar)
ZK_PARAM(float, g_fFogCamera)

// The fog's share at a point (0 none, 1 all fog).
float SceneFogAmount(vec3 worldPos, float viewDepth)
{
    if (!(g_fFogZMax > 0.0))
        return 0.0;
    float d = clamp(viewDepth / g_fFogZMax, 0.0, 1.0);
    float d2 = d * d, d3 = d2 * d;
    float distanceFog = (3.0 * d2 - 2.0 * d3) + (d3 - 2.0 * d2 + d) * g_fFogTanIn + (d3 - d2) * g_fFogTanOut;
    float band = g_fFogHMax - g_fFogHMin;
    float point = band > 0.0 ? clamp((worldPos.z - g_fFogHMin) / band, 0.0, 1.0) : 0.0;
    float heightFog = 1.0 - 0.5 * (clamp(g_fFogCamera, 0.0, 1.0) + point);
    float fog = clamp(distanceFog, 0.0, 1.0) * heightFog;
    // Level data can hold anything: a broken fog leaves the colour alone.
    return isnan(fog) || isinf(fog) ? 0.0 : fog;
}

vec3 SceneFogColour(float viewDepth)
{
    float d = g_fFogZMax > 0.0 ? clamp(viewDepth / g_fFogZMax, 0.0, 1.0) : 0.0;
    return mix(g_vFogColorNear.rgb, g_vFogColorFar.rgb, d);
}

vec3 SceneFog(vec3 lit, vec3 worldPos, float viewDepth)
{
    float fog = SceneFogAmount(worldPos, viewDepth);
    return fog > 0.0 ? mix(lit, SceneFogColour(viewDepth), fog) : lit;
}
