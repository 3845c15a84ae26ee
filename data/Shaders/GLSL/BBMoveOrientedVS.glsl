// The camera-facing billboard whose up axis points where the particle moves on
// screen (from its previous position to its position).
ZK_INCLUDE(BBParticleCommon)

void main()
{
    vec4 centre = bbViewOf(inTexCoord0);
    vec2 up = bbScreenDirection(bbViewOf(inTexCoord1), centre);
    bbEmit(dot(up, up) > 0.0 ? bbFacingAlong(centre, up) : bbFacingCorner());
}
