// Glowing grass.
#define MAT_DIFFUSE 1
#define MAT_ALPHA_AMOUNT 1
#define MAT_EMISSIVE 1
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot6)
ZK_INCLUDE(MeshForward)
