// The billboard along its stretch of the spline path: from the path at the
// previous relative age to the path at the relative age (the record's fields
// 72 and 76), both read from the path table (a W x 1 texture, one entry per
// texel, in the group's space); width size x, turned to face the camera.
ZK_INCLUDE(BBParticleCommon)
ZK_SAMPLER2D(s_1DSlot1)

vec3 bbPath(float age)
{
    float width = float(max(textureSize(s_1DSlot1, 0).x, 1));
    // Entry k lies at age k / (W - 1): read between the texel centres.
    float u = (clamp(age, 0.0, 1.0) * (width - 1.0) + 0.5) / width;
    return textureLod(s_1DSlot1, vec2(u, 0.5), 0.0).xyz;
}

void main()
{
    vec3 from = bbViewOf(bbPath(inTexCoord5.x)).xyz;
    vec3 to = bbViewOf(bbPath(inTexCoord5.y)).xyz;
    bbEmitAlongSegment(from, to, bbHalfSize().x);
}
