// The recipes' separable Gaussian along y; a recipe widens it through
// either of the first two parameters.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float, g_fPPParam0)
ZK_PARAM(float, g_fPPParam1)
ZK_PARAM(float2, g_vPPRTResRecip)

void main()
{
    vec4 centre = textureLod(s_Scene, vTexCoord, 0.0);
    vec3 s = centre.rgb;
    float scale = max(max(g_fPPParam0, g_fPPParam1), 1.0);
    vec2 step = vec2(0.0, g_vPPRTResRecip.y) * scale;
    if (!ppFinite(vec3(step, 0.0)))
    {
        ppWriteResult(s, s);
        return;
    }
    ppWriteResult(GaussianBlur9Around(s_Scene, vTexCoord, step, centre).rgb, s);
}
