// Six fog layers before the camera, farthest first: each is the fog texture
// scrolled by its layer's offset and rippled by the wave texture, seen only
// where the scene lies behind the layer. The layers are composited here; the
// blend puts the result over the scene with its total alpha.
ZK_INCLUDE(WeatherDepth)
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_Wave1)
ZK_PARAM(float4[6], g_vLFParams1)
ZK_PARAM(float4[6], g_vLFParams2)
ZK_PARAM(float, g_fLFAlpha)
ZK_PARAM(float, g_fLFDepth)
ZK_PARAM(float, g_fLFTile)
ZK_PARAM(float4, g_vLFColor)
ZK_PARAM(float, g_fLFPostprocessMul)
ZK_PARAM(float, g_fLFFFTTile)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    float scene = wxSceneDepth();
    vec2 ripple = (textureLod(s_Wave1, vTexCoord * g_fLFTile, 0.0).rg - 0.5) * g_fLFFFTTile;
    vec3 colour = vec3(0.0);
    float total = 0.0;
    for (int i = 0; i < 6; ++i)
    {
        vec4 layer = g_vLFParams1(i);
        vec4 more = g_vLFParams2(i);
        vec4 texel = textureLod(s_MatSlot0, vTexCoord * g_fLFTile + layer.xy + ripple, 0.0);
        float a = clamp(texel.a * more.w * g_fLFAlpha * clamp((scene - layer.w) * g_fLFDepth, 0.0, 1.0), 0.0, 1.0);
        vec3 c = g_vLFColor.rgb * (1.0 + g_fLFPostprocessMul * texel.r);
        colour = colour * (1.0 - a) + c * a;
        total = total + a * (1.0 - total);
    }
    vec4 result = vec4(total > 0.0 ? colour / total : vec3(0.0), total);
    zkWriteColor(any(isnan(result)) || any(isinf(result)) ? vec4(0.0) : result);
}
