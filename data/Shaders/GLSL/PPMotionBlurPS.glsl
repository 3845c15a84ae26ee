// Camera motion blur: the pixel's world point where the last frame's camera
// saw it, and eight equal taps back along the way it moved.
ZK_INCLUDE(PostProcessCommon)
ZK_INCLUDE(PostProcessDepth)
ZK_PARAM(float4x4, g_matVPLast)
ZK_PARAM(float, g_fPPParam0)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    vec3 world = ppWorldAt(vTexCoord, ppDepthAtUV(vTexCoord));
    vec4 last = g_matVPLast * vec4(world, 1.0);
    // Behind the last camera the point was not seen: no blur.
    vec2 d = last.w > 0.0 ? (vTexCoord - ppClipToUV(last.xy / last.w)) * g_fPPParam0 : vec2(0.0);
    if (!ppFinite(vec3(d, 0.0)))
    {
        ppWriteResult(s, s);
        return;
    }
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i)
        sum += textureLod(s_Scene, vTexCoord - d * (float(i) / 8.0), 0.0).rgb;
    ppWriteMixed(s, sum / 8.0);
}
