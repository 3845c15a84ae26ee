// A lit diffuse decal with a normal map; blended by its alpha.
#define MAT_DIFFUSE 1
#define MAT_NORMAL 1
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot1)
ZK_INCLUDE(MeshForward)
