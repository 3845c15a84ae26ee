// A mesh vertex seen by the camera mirrored about the water.
ZK_PARAM(float4x4, g_matReflected)
ZK_INCLUDE(MeshVertex)

void main()
{
    MeshVertexMain(g_matReflected, 0.0);
}
