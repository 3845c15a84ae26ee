// Masked water: two detail pairs chosen by the mask of slot 0.
#define WATER_MASKED 1
ZK_SAMPLER2D(s_MatSlot3)
ZK_SAMPLER2D(s_MatSlot4)
ZK_INCLUDE(MeshWater)
