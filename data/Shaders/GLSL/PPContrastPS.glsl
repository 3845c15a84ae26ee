// Contrast about mid grey.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float, g_fPPParam0)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    ppWriteMixed(s, (s - 0.5) * (1.0 + g_fPPParam0) + 0.5);
}
