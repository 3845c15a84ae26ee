// A mesh position through its local, world and view-projection matrices.
ZK_PARAM(float4x4, g_matLocal)
ZK_PARAM(float4x4, g_matWorld)
ZK_PARAM(float4x4, g_matVP)

void main()
{
    zkSetPosition(g_matVP * (g_matWorld * (g_matLocal * vec4(inPosition, 1.0))));
}
