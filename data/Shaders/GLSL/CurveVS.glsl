// An occlusion proxy: its triangles placed by "g_matTransform" (the identity
// for proxies already moved to world space) and seen by the camera.
ZK_PARAM(float4x4, g_matTransform)
ZK_PARAM(float4x4, g_matVP)

void main()
{
    zkSetPosition(g_matVP * (g_matTransform * vec4(inPosition, 1.0)));
}
