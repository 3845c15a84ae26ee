// A burning body: charred by the two burn pictures as the first timer runs,
// with embers from the glow picture while the second does.
ZK_PARAM(float, g_fBurnedTimer)
ZK_PARAM(float, g_fBurnedTimer2)
ZK_PARAM(float3, g_vBurnedColorSub)
ZK_SAMPLER2D(s_MatSlot3)
ZK_SAMPLER2D(s_MatSlot10)
ZK_SAMPLER2D(s_MatSlot11)
ZK_INCLUDE(MeshPixel)

void main()
{
    vec3 n = normalize(vNormal);
    SMeshLight light = MeshLight(n);
    vec3 char1 = MeshLinear(texture(s_MatSlot10, vUV.xy).rgb);
    float pattern = texture(s_MatSlot11, vUV.xy * 2.0).r;
    // The burn spreads from the darkest parts of the pattern.
    float burnt = clamp((g_fBurnedTimer * 1.2 - pattern) * 4.0, 0.0, 1.0);
    vec3 surface = max(g_vDiffuseColor.rgb - g_vBurnedColorSub * (burnt * 0.8), vec3(0.0)) * char1;
    float ember = texture(s_MatSlot3, vUV.xy + vec2(0.0, g_fBurnedTimer2 * 0.2)).r;
    vec3 glow = vec3(1.0, 0.35, 0.05) * (ember * burnt * (1.0 - clamp(g_fBurnedTimer2, 0.0, 1.0)) * 2.0);
    MeshWriteScene(vec4(surface * light.diffuse + glow, 1.0));
}
