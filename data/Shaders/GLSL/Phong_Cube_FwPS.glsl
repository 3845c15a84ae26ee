// Phong with a cube-map reflection masked by the specular map.
#define MAT_DIFFUSE 1
#define MAT_NORMAL 1
#define MAT_SPECULAR 1
#define MAT_CUBE 1
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot1)
ZK_SAMPLER2D(s_MatSlot2)
ZK_SAMPLERCUBE(s_MatCube7)
ZK_INCLUDE(MeshForward)
