// Contrast about mid grey.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float, g_fPPParam0)

void main()
{
    vec3 s = texture(s_Scene, vTexCoord).rgb;
    ppWriteMixed(s, (s - 0.5) * (1.0 + g_fPPParam0) + 0.5);
}
