// A velvet surface: Phong with a rim sheen shaped by the Fresnel amounts of slot 7.
#define MAT_DIFFUSE 1
#define MAT_NORMAL 1
#define MAT_SPECULAR 1
#define MAT_SHEEN 1
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot1)
ZK_SAMPLER2D(s_MatSlot2)
ZK_INCLUDE(MeshForward)
