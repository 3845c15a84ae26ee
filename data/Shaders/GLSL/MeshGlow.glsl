// The glow overlays' shared part: a rim of colour that a scrolling noise picture makes flicker.
ZK_PARAM(float, g_fPernyeTimer)
ZK_PARAM(float3, g_vPernyeColor)
ZK_SAMPLER2D(s_MatSlot3)
ZK_INCLUDE(MeshPixel)

vec4 MeshGlowColour()
{
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(g_vCamEye - vWorldPos.xyz);
    float rim = 1.0 - abs(dot(n, toEye));
    vec2 flow = vec2(0.13, 0.37) * g_fPernyeTimer;
    float noise = texture(s_MatSlot3, vUV.xy + flow).r * texture(s_MatSlot3, vUV.xy * 1.7 - flow).g;
    float glow = clamp(rim * rim * 1.5 + noise, 0.0, 1.0);
    return vec4(g_vPernyeColor * (glow * 4.0), glow);
}
