// One pixel of the next level: the mean of the 2 x 2 texels of level
// g_iSrcMipInd under it, wrapping at the edges (an odd size reads the first
// column or row again).
ZK_SAMPLER2D(s_MipSrc)
ZK_PARAM(float4, g_vMipResRecip)
ZK_PARAM(int, g_iSrcMipInd)

void main()
{
    ivec2 size = textureSize(s_MipSrc, g_iSrcMipInd);
    ivec2 base = ivec2(gl_FragCoord.xy) * 2;
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            sum += texelFetch(s_MipSrc, (base + ivec2(i, j)) % max(size, ivec2(1)), g_iSrcMipInd);
    zkWriteColor(sum * 0.25);
}
