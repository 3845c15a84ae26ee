// The sun rays over the scene, tinted and scaled.
ZK_INCLUDE(PostProcessCommon)
ZK_SAMPLER2D(s_PostProcessSrc)
ZK_PARAM(float, g_fPPParam0)
ZK_PARAM(float4, g_vPPParam0)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    vec3 p = textureLod(s_PostProcessSrc, vTexCoord, 0.0).rgb;
    ppWriteMixed(s, s + p * g_vPPParam0.rgb * g_fPPParam0);
}
