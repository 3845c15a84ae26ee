// A mesh vertex seen from the sun: the shadow pass sets the cascade's view-projection as "g_matShadow".
ZK_PARAM(float4x4, g_matShadow)
ZK_INCLUDE(MeshVertex)

void main()
{
    MeshVertexMain(g_matShadow, 0.0);
}
