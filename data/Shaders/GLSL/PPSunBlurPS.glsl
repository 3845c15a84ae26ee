// Light streaks: eight taps from the pixel towards the sun, fading by 0.9 a tap.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float, g_fPPParam1)
ZK_PARAM(float3, g_vProjectedSunPosDistorted)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    vec2 sun = ppClipToUV(g_vProjectedSunPosDistorted.xy);
    vec2 reach = (sun - vTexCoord) * g_fPPParam1;
    // A sun that is not a number (level data) leaves the pixel as it was.
    if (!ppFinite(vec3(reach, 0.0)))
    {
        ppWriteResult(s, s);
        return;
    }
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    float w = 1.0;
    for (int i = 0; i < 8; ++i)
    {
        sum += textureLod(s_Scene, vTexCoord + reach * (float(i) / 8.0), 0.0).rgb * w;
        weight += w;
        w *= 0.9;
    }
    ppWriteResult(sum / weight, s);
}
