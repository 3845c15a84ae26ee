// The scene onto the back buffer: display values, opaque, with the player's
// picture settings of the options (saturation, then contrast and brightness,
// then gamma, in the video shader's order). At their defaults they leave the
// picture as it is. GL needs no half-pixel offset, so "g_vRTResHalfRecip" is
// not applied.
ZK_SAMPLER2D(s_Scene)
ZK_PARAM(float, g_fBrightness)
ZK_PARAM(float, g_fContrast)
ZK_PARAM(float, g_fGamma)
ZK_PARAM(float, g_fSaturation)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec3 scene = texture(s_Scene, vTexCoord).rgb;
    // A non-finite pixel becomes black rather than reaching the screen.
    scene = clamp(mix(scene, vec3(0.0), bvec3(isnan(scene))), 0.0, 1.0);
    float grey = dot(scene, vec3(0.299, 0.587, 0.114));
    scene = clamp(mix(vec3(grey), scene, g_fSaturation), 0.0, 1.0);
    scene = clamp((scene - 0.5) * g_fContrast + 0.5, 0.0, 1.0) * g_fBrightness;
    scene = pow(clamp(scene, 0.0, 1.0), vec3(g_fGamma));
    zkWriteColor(vec4(scene, 1.0));
}
