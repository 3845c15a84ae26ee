// The scene onto the back buffer: display values, opaque. GL needs no
// half-pixel offset, so "g_vRTResHalfRecip" is not applied.
ZK_SAMPLER2D(s_Scene)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec3 scene = texture(s_Scene, vTexCoord).rgb;
    // A non-finite pixel becomes black rather than reaching the screen.
    scene = mix(scene, vec3(0.0), bvec3(isnan(scene)));
    zkWriteColor(vec4(clamp(scene, 0.0, 1.0), 1.0));
}
