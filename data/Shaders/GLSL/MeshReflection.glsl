// The mirrored scene: the material's colour under the ambient light and the sun.
ZK_SAMPLER2D(s_MatSlot0)
ZK_INCLUDE(MeshPixel)

vec4 MeshReflectionColour()
{
    vec4 base = texture(s_MatSlot0, vUV.xy);
    SMeshLight light = MeshLight(normalize(vNormal));
    return vec4(MeshLinear(base.rgb) * g_vDiffuseColor.rgb * light.diffuse, base.a * g_vDiffuseColor.a);
}
