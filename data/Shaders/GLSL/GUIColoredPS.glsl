ZK_PARAM(float4, g_vDiffuseColor)
layout(location = 1) in vec4 vColor;

void main()
{
    zkWriteColor(vColor * g_vDiffuseColor);
}
