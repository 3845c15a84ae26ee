ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vDiffuseColor)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    zkWriteColor(texture(s_Slot0Linear, vTexCoord) * g_vDiffuseColor);
}
