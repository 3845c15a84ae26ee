// The billboard stretched along the particle's movement in view space: its long
// side (half length size y) runs along the movement, its width is size x, and
// it turns about that axis to face the camera.
ZK_INCLUDE(BBParticleCommon)

void main()
{
    vec3 centre = bbViewOf(inTexCoord0).xyz;
    vec3 previous = bbViewOf(inTexCoord1).xyz;
    vec3 axis = centre - previous;
    vec2 halfSize = bbHalfSize();
    float len2 = dot(axis, axis);
    vec3 along = len2 > kBBTiny ? axis * inversesqrt(len2) : vec3(0.0);
    bbEmitAlongSegment(centre - along * halfSize.y, centre + along * halfSize.y, halfSize.x);
}
