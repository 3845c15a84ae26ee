// The blurred bright parts over the scene, tinted.
ZK_INCLUDE(PostProcessCommon)
ZK_SAMPLER2D(s_PostProcessSrc)
ZK_PARAM(float4, g_vPPParam0)

void main()
{
    vec3 s = texture(s_Scene, vTexCoord).rgb;
    vec3 p = texture(s_PostProcessSrc, vTexCoord).rgb;
    ppWriteMixed(s, s + p * g_vPPParam0.rgb);
}
