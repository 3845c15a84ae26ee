// Phong with two tiled details.
#define MAT_DIFFUSE 1
#define MAT_NORMAL 1
#define MAT_SPECULAR 1
#define MAT_DETAIL1 1
#define MAT_DETAIL2 1
#define MAT_DETAIL2_TILING 1
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot1)
ZK_SAMPLER2D(s_MatSlot2)
ZK_SAMPLER2D(s_MatSlot4)
ZK_SAMPLER2D(s_MatSlot5)
ZK_SAMPLER2D(s_MatSlot6)
ZK_SAMPLER2D(s_MatSlot7)
ZK_INCLUDE(MeshForward)
