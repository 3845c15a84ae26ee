// The sky: clouds and stars as they are stored, scaled by their multipliers; no light.
ZK_PARAM(float[12], g_fMaterialAmounts)
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot6)
ZK_INCLUDE(MeshPixel)

void main()
{
    vec4 clouds = texture(s_MatSlot0, vUV.xy);
    vec3 stars = MeshLinear(texture(s_MatSlot6, vUV.zw * 4.0).rgb);
    // The clouds' alpha masks the stars.
    vec3 colour = MeshLinear(clouds.rgb) * g_vDiffuseColor.rgb * (g_fMaterialAmounts(0) * 0.1) +
                  stars * ((1.0 - clouds.a) * g_fMaterialAmounts(6) * 0.1);
    MeshWriteScene(vec4(colour, g_vDiffuseColor.a * MeshFade()));
}
