// The camera-facing billboard whose up axis points at its group's target point
// (world) on screen.
ZK_INCLUDE(BBParticleCommon)

void main()
{
    vec4 centre = bbViewOf(inTexCoord0);
    vec4 target = g_matView * vec4(g_vPSHelperVec0(bbSlot()).xyz, 1.0);
    vec2 up = bbScreenDirection(centre, target);
    bbEmit(dot(up, up) > 0.0 ? bbFacingAlong(centre, up) : bbFacingCorner());
}
