// A point light's volume: the unit sphere placed by "g_matWorld".
ZK_PARAM(float4x4, g_matWorld)
ZK_PARAM(float4x4, g_matVP)

void main()
{
    zkSetPosition(g_matVP * (g_matWorld * vec4(inPosition, 1.0)));
}
