// The still swamp.
ZK_INCLUDE(MeshWater)
