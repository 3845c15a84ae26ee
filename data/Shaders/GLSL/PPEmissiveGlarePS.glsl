// Glare around what is brighter than white: its excess averaged over a cross
// of nine taps (two on each arm, 2 and 4 pixels out).
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float, g_fPPParam0)
ZK_PARAM(float2, g_vPPRTResRecip)

vec3 Excess(vec2 uv)
{
    return max(textureLod(s_Scene, uv, 0.0).rgb - 1.0, vec3(0.0));
}

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    vec2 r = g_vPPRTResRecip;
    vec3 sum = Excess(vTexCoord);
    for (int i = 1; i <= 2; ++i)
    {
        float k = 2.0 * float(i);
        sum += Excess(vTexCoord + vec2(k * r.x, 0.0)) + Excess(vTexCoord - vec2(k * r.x, 0.0)) +
               Excess(vTexCoord + vec2(0.0, k * r.y)) + Excess(vTexCoord - vec2(0.0, k * r.y));
    }
    ppWriteMixed(s, s + g_fPPParam0 * sum / 9.0);
}
