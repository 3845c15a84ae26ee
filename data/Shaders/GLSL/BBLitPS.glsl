// The particle lit by its entity light, seen from the eye.
#define BB_LIT
ZK_INCLUDE(BBParticlePixel)
