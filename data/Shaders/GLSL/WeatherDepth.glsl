// The scene's depth under the fragment, for the parts drawn over the frame.
ZK_SAMPLER2D(s_GDepth)

float wxSceneDepth()
{
    ivec2 size = textureSize(s_GDepth, 0);
    return texelFetch(s_GDepth, clamp(ivec2(gl_FragCoord.xy), ivec2(0), size - 1), 0).r;
}
