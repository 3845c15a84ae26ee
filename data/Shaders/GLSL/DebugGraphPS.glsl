// Every part of a graph is drawn in one colour per draw.
ZK_PARAM(float4, g_vDiffuseColor)

void main()
{
    zkWriteColor(g_vDiffuseColor);
}
