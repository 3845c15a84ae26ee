// Morphological anti-aliasing, step 1: the edges. Red flags an edge between
// this pixel and its left neighbour, green one with the pixel above, where
// their luminances differ by more than 0.1.
ZK_SAMPLER2D(s_Scene)
layout(location = 0) in vec2 vTexCoord;

float Luminance(ivec2 p)
{
    ivec2 size = textureSize(s_Scene, 0);
    return dot(texelFetch(s_Scene, clamp(p, ivec2(0), size - 1), 0).rgb, vec3(0.2126, 0.7152, 0.0722));
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    float here = Luminance(p);
    // A NaN luminance compares false: no edge next to a broken pixel.
    bool left = p.x > 0 && abs(here - Luminance(p - ivec2(1, 0))) > 0.1;
    bool top = p.y > 0 && abs(here - Luminance(p - ivec2(0, 1))) > 0.1;
    zkWriteColor(vec4(left ? 1.0 : 0.0, top ? 1.0 : 0.0, 0.0, 0.0));
}
