// The billboard in the plane across the particle's movement (from its previous
// position), turned about the movement by its rotation.
ZK_INCLUDE(BBParticleCommon)

void main()
{
    bbEmitAcross(bbWorldDirection(inTexCoord0 - inTexCoord1));
}
