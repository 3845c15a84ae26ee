// The blended particle, faded by its softness as well.
#define BB_SOFT
#define BB_BLENDED
ZK_INCLUDE(BBParticlePixel)
