// Saturation: away from (or towards) the pixel's grey.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float, g_fPPParam0)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    ppWriteMixed(s, mix(vec3(ppLuminance(s)), s, 1.0 + g_fPPParam0));
}
