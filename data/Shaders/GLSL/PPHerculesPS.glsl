// The picture in one tint, by its luminance.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float, g_fPPParam0)
ZK_PARAM(float4, g_vPPParam0)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    ppWriteMixed(s, ppLuminance(s) * g_vPPParam0.rgb * (1.0 + g_fPPParam0));
}
