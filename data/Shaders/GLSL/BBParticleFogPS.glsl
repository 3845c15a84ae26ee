// The particle fogged like the scene at its fragment.
#define BB_FOG
ZK_INCLUDE(BBParticlePixel)
