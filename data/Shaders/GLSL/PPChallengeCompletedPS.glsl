// A warm flash around a world point (the first vector) on the screen.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float, g_fPPParam0)
ZK_PARAM(float4, g_vPPParam0)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    vec4 clip = g_matVP * vec4(g_vPPParam0.xyz, 1.0);
    // Behind the camera nothing is added.
    if (!(clip.w > 0.0))
    {
        ppWriteResult(s, s);
        return;
    }
    float d = 6.0 * length(vTexCoord - ppClipToUV(clip.xy / clip.w));
    ppWriteMixed(s, s + g_fPPParam0 * exp(-d * d) * vec3(1.0, 0.9, 0.6));
}
