// Depth of field along x: the blur widens (to 4 pixels) with the
// distance from the focal depth (first parameter) times the second.
ZK_INCLUDE(PostProcessCommon)
ZK_INCLUDE(PostProcessDepth)
ZK_PARAM(float, g_fPPParam0)
ZK_PARAM(float, g_fPPParam1)
ZK_PARAM(float2, g_vPPRTResRecip)

void main()
{
    vec4 centre = textureLod(s_Scene, vTexCoord, 0.0);
    vec3 s = centre.rgb;
    float depth = ppDepthAtUV(vTexCoord);
    float radius = 4.0 * clamp(abs(depth - g_fPPParam0) * g_fPPParam1, 0.0, 1.0);
    vec2 step = vec2(g_vPPRTResRecip.x, 0.0) * (radius / 4.0);
    if (!ppFinite(vec3(step, 0.0)))
    {
        ppWriteResult(s, s);
        return;
    }
    ppWriteMixed(s, GaussianBlur9Around(s_Scene, vTexCoord, step, centre).rgb);
}
