// The sky in the reflection: the clouds as stored, by their multiplier.
ZK_PARAM(float[12], g_fMaterialAmounts)
ZK_SAMPLER2D(s_MatSlot0)

layout(location = 2) in vec4 vUV;

void main()
{
    vec4 clouds = texture(s_MatSlot0, vUV.xy);
    zkWriteColor(vec4(clouds.rgb * (g_fMaterialAmounts(0) * 0.1), 1.0));
}
