// The mean of the 4 x 4 scene texels under the pixel.
ZK_INCLUDE(PostProcessCommon)

void main()
{
    ivec2 size = textureSize(s_Scene, 0);
    ivec2 first = ivec2(floor(vTexCoord * vec2(size) - 1.5));
    vec3 sum = vec3(0.0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            ivec2 t = clamp(first + ivec2(x, y), ivec2(0), size - 1);
            sum += texelFetch(s_Scene, t, 0).rgb;
        }
    ppWriteResult(sum / 16.0, vec3(0.0));
}
