// The lit particle, faded by its softness as well.
#define BB_LIT
#define BB_SOFT
ZK_INCLUDE(BBParticlePixel)
