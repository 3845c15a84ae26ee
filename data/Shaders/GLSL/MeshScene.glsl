// What the passes after the scene read: the lit scene, the mirrored scene and
// the view depth, at the pixel's place on the screen.
ZK_SAMPLER2D(s_Scene)
ZK_SAMPLER2D(s_Reflection)
ZK_SAMPLER2D(s_GDepth)

vec2 MeshScreenUV()
{
    return gl_FragCoord.xy / vec2(max(textureSize(s_Scene, 0), ivec2(1)));
}

// How far behind this pixel the scene's surface lies, in view depth over the far plane.
float MeshDepthBehind(vec2 screen)
{
    return max(texture(s_GDepth, screen).r - vWorldPos.w / max(g_fCamFar, 1e-6), 0.0);
}
