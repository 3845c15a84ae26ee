// The billboard in the plane across the particle's way from its spawn
// position, turned about it by its rotation.
ZK_INCLUDE(BBParticleCommon)

void main()
{
    bbEmitAcross(bbWorldDirection(inTexCoord0 - inTexCoord5));
}
