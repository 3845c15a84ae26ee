// A colour filter.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float4, g_vPPParam0)

void main()
{
    vec3 s = texture(s_Scene, vTexCoord).rgb;
    ppWriteMixed(s, s * g_vPPParam0.rgb);
}
