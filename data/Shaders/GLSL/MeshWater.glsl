// Water after the scene: two scrolling ripple normals bend the scene below
// and the mirrored scene above, mixed by a Fresnel term, with the sun's glint
// and a shore that fades where the ground is close behind the surface.
// An entry may name WATER_FLOW (amounts [6]: the flow) and WATER_MASKED
// (the masked kind: the details of slots 1 to 4).
ZK_PARAM(float[12], g_fMaterialAmounts)
ZK_PARAM(float[12], g_fMaterialPowers)
ZK_PARAM(float, g_fTimer)
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot1)
ZK_SAMPLER2D(s_MatSlot2)
ZK_INCLUDE(MeshPixel)
ZK_INCLUDE(MeshScene)

void main()
{
    float flow = 0.03;
#ifdef WATER_FLOW
    flow *= g_fMaterialAmounts(6);
#endif
    vec2 uv = vUV.xy * max(g_fMaterialAmounts(0), 0.01);
    float t = g_fTimer * 0.001;
    vec2 ripple = vUV.xy * max(g_fMaterialAmounts(4), 0.01) * 0.1;
#ifdef WATER_MASKED
    vec2 bend = (texture(s_MatSlot2, ripple + vec2(t * flow, 0.0)).xy +
                 texture(s_MatSlot4, ripple * 1.3 - vec2(0.0, t * flow)).xy) - 1.0;
#else
    vec2 bend = (texture(s_MatSlot1, ripple + vec2(t * flow, 0.0)).xy +
                 texture(s_MatSlot1, ripple * 1.3 - vec2(0.0, t * flow)).xy) - 1.0;
#endif
    vec3 n = MeshSurfaceNormal(vec3(bend, 0.0), g_fMaterialAmounts(1) * 0.25);
    SMeshLight light = MeshLight(n);
    vec2 screen = MeshScreenUV();
    vec3 below = texture(s_Scene, screen + bend * (g_fMaterialAmounts(7) * 0.01)).rgb;
    vec3 above = texture(s_Reflection, screen + bend * (g_fMaterialPowers(1) * 0.01)).rgb;
    vec4 base = texture(s_MatSlot0, uv + bend * (g_fMaterialPowers(0) * 0.01));
#ifdef WATER_MASKED
    base.rgb = mix(texture(s_MatSlot1, uv).rgb, texture(s_MatSlot3, uv).rgb, base.r);
#endif
    float fresnel = pow(1.0 - max(dot(n, light.toEye), 0.0), 4.0);
    vec3 colour = mix(below * MeshLinear(base.rgb) * g_vDiffuseColor.rgb * g_fMaterialPowers(3) * 0.5,
                      above * g_fMaterialAmounts(3) * 0.5, fresnel) +
                  MeshSpecular(light, n, g_fMaterialAmounts(2), g_fMaterialPowers(2));
    float shore = clamp(MeshDepthBehind(screen) * 2000.0 * max(g_fMaterialAmounts(5), 0.01), 0.0, 1.0);
    MeshWriteScene(vec4(colour, shore * base.a * g_vDiffuseColor.a * MeshFade()));
}
