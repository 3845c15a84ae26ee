// A lit colour without textures.
ZK_INCLUDE(MeshForward)
