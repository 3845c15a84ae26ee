// Darker corners: from the first parameter's share of the radius (the second
// parameter) out to the corner.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float, g_fPPParam0)
ZK_PARAM(float, g_fPPParam1)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    float r = length(vTexCoord - 0.5) * sqrt(2.0);
    ppWriteMixed(s, s * (1.0 - g_fPPParam0 * ppSmoothstep(g_fPPParam1, 1.0, r)));
}
