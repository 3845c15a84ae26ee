// Level 0 of the source into level 0 of the target.
ZK_SAMPLER2D(s_MipSrc)
ZK_PARAM(float4, g_vMipResRecip)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    // The centre of the target pixel, whatever the quad's coordinates.
    zkWriteColor(textureLod(s_MipSrc, gl_FragCoord.xy * g_vMipResRecip.xy, 0.0));
}
