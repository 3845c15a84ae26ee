// One colour; the stencil test chooses the pixels.
ZK_PARAM(float4, g_vDiffuseColor)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    zkWriteColor(g_vDiffuseColor);
}
