// A mesh vertex pushed out along its normal, for the glow overlays.
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float, g_fNormalBend)
ZK_INCLUDE(MeshVertex)

void main()
{
    MeshVertexMain(g_matVP, g_fNormalBend);
}
