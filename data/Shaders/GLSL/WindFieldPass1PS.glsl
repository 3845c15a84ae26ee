// What the world reads: the advected field (g_tScene) eased against the
// previous result (g_tPostProcessSrc), with the weather's wind noise.
ZK_SAMPLER2D(s_Scene)
ZK_SAMPLER2D(s_PostProcessSrc)
ZK_PARAM(float2, g_vWF_Center)
ZK_PARAM(float2, g_vWF_Size)
ZK_PARAM(float2, g_vWF_BurnDiv)
ZK_PARAM(float2, g_vWF_FFT_Size_Intensity)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec4 field = texture(s_Scene, vTexCoord);
    vec4 previous = texture(s_PostProcessSrc, vTexCoord);
    vec2 world = g_vWF_Center + (vTexCoord - 0.5) * g_vWF_Size;
    vec2 cell = world / max(g_vWF_FFT_Size_Intensity.x, 0.0001);
    vec2 noise = vec2(sin(cell.x * 1.7 + cell.y * 0.9), cos(cell.y * 1.3 - cell.x * 0.7)) * g_vWF_FFT_Size_Intensity.y;
    vec4 result = mix(previous, field, 0.5 + 0.5 * g_vWF_BurnDiv.y);
    result.xy += noise * 0.05;
    zkWriteColor(result);
}
