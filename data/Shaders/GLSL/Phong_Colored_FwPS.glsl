// Phong tinted by the character's colours where the specular map says.
#define MAT_DIFFUSE 1
#define MAT_NORMAL 1
#define MAT_SPECULAR 1
#define MAT_COLORED 1
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot1)
ZK_SAMPLER2D(s_MatSlot2)
ZK_PARAM(float4, g_vCharacterColor1)
ZK_PARAM(float4, g_vCharacterColor2)
ZK_INCLUDE(MeshForward)
