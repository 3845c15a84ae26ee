// The scene where the sky shows, averaged over the 2 x 2 texels under the pixel.
ZK_INCLUDE(PostProcessCommon)
ZK_INCLUDE(PostProcessDepth)

void main()
{
    ivec2 size = textureSize(s_Scene, 0);
    ivec2 first = ivec2(floor(vTexCoord * vec2(size) - 0.5));
    vec3 sum = vec3(0.0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            ivec2 t = clamp(first + ivec2(x, y), ivec2(0), size - 1);
            float sky = ppDepthAt(t) >= 0.999 ? 1.0 : 0.0;
            sum += sky * texelFetch(s_Scene, t, 0).rgb;
        }
    ppWriteResult(sum * 0.25, vec3(0.0));
}
