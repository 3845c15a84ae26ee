// Black bars at the top and bottom, each the first parameter high (0-0.5).
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float, g_fPPParam0)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    ppWriteMixed(s, abs(vTexCoord.y - 0.5) > 0.5 - g_fPPParam0 ? vec3(0.0) : s);
}
