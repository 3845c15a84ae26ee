// The billboard in the plane across its group's axis (world), turned about the
// axis by its rotation.
ZK_INCLUDE(BBParticleCommon)

void main()
{
    bbEmitAcross(g_vPSHelperVec1(bbSlot()).xyz);
}
