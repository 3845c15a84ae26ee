// The particle's tile of its texture, tinted by its colour.
ZK_INCLUDE(BBParticlePixel)
