// The particle faded where the scene lies just behind it.
#define BB_SOFT
ZK_INCLUDE(BBParticlePixel)
