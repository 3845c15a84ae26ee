// The particle shown where the scene lies within its size z (the ground under it).
#define BB_BLENDED
ZK_INCLUDE(BBParticlePixel)
