// Glass after the scene: the scene bent by the normal map, tinted, with the cube's reflection.
ZK_PARAM(float[12], g_fMaterialAmounts)
ZK_PARAM(float[12], g_fMaterialPowers)
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot1)
ZK_SAMPLER2D(s_MatSlot2)
ZK_SAMPLERCUBE(s_MatCube7)
ZK_INCLUDE(MeshPixel)
ZK_INCLUDE(MeshScene)

void main()
{
    vec4 base = texture(s_MatSlot0, vUV.xy);
    vec2 bend = texture(s_MatSlot1, vUV.xy).xy * 2.0 - 1.0;
    vec3 n = MeshSurfaceNormal(vec3(bend, 0.0), g_fMaterialAmounts(1) * 0.25);
    SMeshLight light = MeshLight(n);
    vec2 screen = MeshScreenUV() + bend * (g_fMaterialPowers(1) * 0.005);
    vec3 behind = texture(s_Scene, screen).rgb * MeshLinear(base.rgb) * g_vDiffuseColor.rgb;
    float mask = texture(s_MatSlot2, vUV.xy).r;
    vec3 r = reflect(-light.toEye, n);
    float fresnel = pow(1.0 - max(dot(n, light.toEye), 0.0), max(g_fMaterialAmounts(7), 0.01));
    vec3 colour = behind + MeshLinear(texture(s_MatCube7, r).rgb) *
                               (mask * (fresnel * g_fMaterialPowers(7) + g_fMaterialPowers(6)) * 0.05) +
                  MeshSpecular(light, n, g_fMaterialAmounts(2) * mask, g_fMaterialPowers(2));
    MeshWriteScene(vec4(colour, g_vDiffuseColor.a * MeshFade()));
}
