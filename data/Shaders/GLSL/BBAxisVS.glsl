// The billboard whose up axis lies along its group's axis (world), turned about
// that axis towards the eye.
ZK_INCLUDE(BBParticleCommon)

void main()
{
    vec3 centre = bbWorldCentre();
    vec3 axis = g_vPSHelperVec1(bbSlot()).xyz;
    vec3 side = cross(axis, centre - g_vCamEye);
    float axisLen2 = dot(axis, axis);
    float sideLen2 = dot(side, side);
    if (!(axisLen2 > kBBTiny) || !(sideLen2 > kBBTiny))
    {
        bbEmit(bbFacingCorner());
        return;
    }
    vec2 corner = bbCorner() * bbHalfSize();
    bbEmitWorld(centre + side * (inversesqrt(sideLen2) * corner.x) + axis * (inversesqrt(axisLen2) * corner.y));
}
