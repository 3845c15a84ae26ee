// The mask (slot 1) shows the element where its alpha lies in
// g_vAlphaMaskRange.x .. g_vAlphaMaskRange.y, fading over g_vAlphaMaskRange.z.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_SAMPLER2D(s_Slot1Linear)
ZK_PARAM(float4, g_vAlphaMaskRange)
ZK_PARAM(float4, g_vDiffuseColor)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec4 picture = texture(s_Slot0Linear, vTexCoord) * g_vDiffuseColor;
    float mask = texture(s_Slot1Linear, vTexCoord).a;
    float edge = max(g_vAlphaMaskRange.z, 0.0001);
    float inside = clamp((mask - g_vAlphaMaskRange.x) / edge, 0.0, 1.0) *
                   clamp((g_vAlphaMaskRange.y - mask) / edge, 0.0, 1.0);
    zkWriteColor(vec4(picture.rgb, picture.a * inside));
}
