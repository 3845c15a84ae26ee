// A colour filter.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float4, g_vPPParam0)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    ppWriteMixed(s, s * g_vPPParam0.rgb);
}
