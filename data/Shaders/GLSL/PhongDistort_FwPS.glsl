// Phong of the distorting kind, drawn plain in the scene.
#define MAT_DIFFUSE 1
#define MAT_NORMAL 1
#define MAT_SPECULAR 1
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot1)
ZK_SAMPLER2D(s_MatSlot2)
ZK_INCLUDE(MeshForward)
