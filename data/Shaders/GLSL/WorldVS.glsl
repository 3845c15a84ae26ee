// World positions through g_matTransform and the camera's g_matVP.
ZK_PARAM(float4x4, g_matTransform)
ZK_PARAM(float4x4, g_matVP)

void main()
{
    zkSetPosition(g_matVP * (g_matTransform * vec4(inPosition, 1.0)));
}
