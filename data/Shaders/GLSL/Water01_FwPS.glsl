// The swamp river: water that flows.
#define WATER_FLOW 1
ZK_INCLUDE(MeshWater)
