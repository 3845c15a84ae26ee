// A lit diffuse texture.
#define MAT_DIFFUSE 1
ZK_SAMPLER2D(s_MatSlot0)
ZK_INCLUDE(MeshForward)
