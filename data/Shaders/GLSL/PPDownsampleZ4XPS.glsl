// The share of sky among the 4 x 4 depth texels under the pixel.
ZK_INCLUDE(PostProcessCommon)
ZK_INCLUDE(PostProcessDepth)

void main()
{
    vec2 centre = vTexCoord * vec2(textureSize(s_GDepth, 0));
    ivec2 first = ivec2(floor(centre - 1.5));
    float sky = 0.0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sky += ppDepthAt(first + ivec2(x, y)) >= 0.999 ? 1.0 : 0.0;
    sky /= 16.0;
    zkWriteColor(vec4(sky, sky, sky, 1.0));
}
