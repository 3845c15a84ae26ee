// Glyph atlases hold coverage in alpha; the colour is g_vDiffuseColor.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vDiffuseColor)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    zkWriteColor(vec4(g_vDiffuseColor.rgb, g_vDiffuseColor.a * texture(s_Slot0Linear, vTexCoord).a));
}
