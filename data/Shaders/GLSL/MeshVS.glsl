// A mesh vertex of the forward sets, through the camera.
ZK_PARAM(float4x4, g_matVP)
ZK_INCLUDE(MeshVertex)

void main()
{
    MeshVertexMain(g_matVP, 0.0);
}
