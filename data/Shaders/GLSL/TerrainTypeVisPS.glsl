// The terrain-type image over the screen at the fade's intensity.
ZK_SAMPLER2D(s_PostProcessSrc)
ZK_PARAM(float2, g_vTerrainTypeTexResRecip)
ZK_PARAM(float, g_fTerrainTypeVisInt)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec4 texel = texture(s_PostProcessSrc, vTexCoord + 0.5 * g_vTerrainTypeTexResRecip);
    zkWriteColor(vec4(texel.rgb, texel.a * g_fTerrainTypeVisInt));
}
