// A ghost after the scene: the scene shows through, thickened towards the rim.
ZK_PARAM(float[12], g_fMaterialAmounts)
ZK_PARAM(float[12], g_fMaterialPowers)
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot1)
ZK_SAMPLER2D(s_MatSlot2)
ZK_INCLUDE(MeshPixel)
ZK_INCLUDE(MeshScene)

void main()
{
    vec4 base = texture(s_MatSlot0, vUV.xy);
    vec3 n = MeshSurfaceNormal(vec3(texture(s_MatSlot1, vUV.xy).xy * 2.0 - 1.0, 0.0), g_fMaterialAmounts(1) * 0.25);
    SMeshLight light = MeshLight(n);
    float rim = 1.0 - abs(dot(n, light.toEye));
    float density = clamp(pow(rim, max(g_fMaterialPowers(7), 0.01)) * g_fMaterialAmounts(7) * 0.1, 0.0, 1.0);
    vec3 colour = MeshLinear(base.rgb) * g_vDiffuseColor.rgb * light.diffuse +
                  MeshSpecular(light, n, g_fMaterialAmounts(2) * texture(s_MatSlot2, vUV.xy).r, g_fMaterialPowers(2));
    // Drawn without blending: the scene behind is mixed in here.
    vec3 behind = texture(s_Scene, MeshScreenUV()).rgb;
    MeshWriteScene(vec4(mix(behind, colour, density * base.a), MeshFade()));
}
