// The billboard lying in the world's ground plane (x, y) through the record's
// world position, turned about world z by its rotation.
ZK_INCLUDE(BBParticleCommon)

void main()
{
    vec2 corner = bbTurn(bbCorner(), inTexCoord6.z) * bbHalfSize();
    bbEmitWorld(bbWorldCentre() + vec3(corner, 0.0));
}
