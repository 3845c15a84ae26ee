// The billboard in its group's local x-y plane, turned by its whole rotation as
// a yaw (y), pitch (x), roll (z) matrix: roll about z first, then pitch about
// x, then yaw about y (row vectors).
ZK_INCLUDE(BBParticleCommon)

void main()
{
    vec3 v = vec3(bbCorner() * inTexCoord3.xy, 0.0);
    float c = cos(inTexCoord6.z), s = sin(inTexCoord6.z);
    v = vec3(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
    c = cos(inTexCoord6.x);
    s = sin(inTexCoord6.x);
    v = vec3(v.x, c * v.y - s * v.z, s * v.y + c * v.z);
    c = cos(inTexCoord6.y);
    s = sin(inTexCoord6.y);
    v = vec3(c * v.x + s * v.z, v.y, c * v.z - s * v.x);
    bbEmit(bbViewOf(inTexCoord0 + v));
}
