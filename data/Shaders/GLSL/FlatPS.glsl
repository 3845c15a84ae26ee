// One colour.
ZK_PARAM(float4, g_vDiffuseColor)

void main()
{
    zkWriteColor(g_vDiffuseColor);
}
