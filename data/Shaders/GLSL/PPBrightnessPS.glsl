// Brightness: the first parameter added.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float, g_fPPParam0)

void main()
{
    vec3 s = texture(s_Scene, vTexCoord).rgb;
    ppWriteMixed(s, s + g_fPPParam0);
}
