// A painted look: the picture displaced by noise, brightened where the
// blurred light lies.
ZK_INCLUDE(PostProcessCommon)
ZK_SAMPLER2D(s_PostProcessSrc)
ZK_SAMPLER2D(s_Noise)
ZK_PARAM(float, g_fPPParam0)
ZK_PARAM(float, g_fPPParam1)
ZK_PARAM(float, g_fPPParam2)
ZK_PARAM(float2, g_vPPRTResRecip)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    vec2 noise = textureLod(s_Noise, vTexCoord * g_fPPParam2, 0.0).xy * 2.0 - 1.0;
    vec2 uv = vTexCoord + g_vPPRTResRecip * g_fPPParam0 * noise;
    if (!ppFinite(vec3(uv, 0.0)))
    {
        ppWriteResult(s, s);
        return;
    }
    float light = textureLod(s_PostProcessSrc, vTexCoord, 0.0).r;
    ppWriteMixed(s, textureLod(s_Scene, uv, 0.0).rgb * (1.0 + light * g_fPPParam1));
}
