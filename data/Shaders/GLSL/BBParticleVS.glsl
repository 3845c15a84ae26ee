// The camera-facing billboard: the quad lies in view x, y around the record,
// turned by its rotation about the view axis.
ZK_INCLUDE(BBParticleCommon)

void main()
{
    bbEmit(bbFacingCorner());
}
