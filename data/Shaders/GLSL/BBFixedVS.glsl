// The billboard in its group's local x-y plane, turned about local z by its
// rotation; the group's world matrix places and scales it.
ZK_INCLUDE(BBParticleCommon)

void main()
{
    vec2 corner = bbTurn(bbCorner(), inTexCoord6.z) * inTexCoord3.xy;
    bbEmit(bbViewOf(inTexCoord0 + vec3(corner, 0.0)));
}
