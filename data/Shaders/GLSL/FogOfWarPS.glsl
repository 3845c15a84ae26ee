// The fog of war over the screen: the quad spans the map, each pixel reads its
// cell's shown fog (the texture's blue channel, byte 0 of the cell) and
// darkens the scene by the option's intensity.
ZK_SAMPLER2D(s_PostProcessSrc)
ZK_PARAM(float2, g_vHexaMapSize)
ZK_PARAM(float, g_fFogOfWarIntensity)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    ivec2 last = max(ivec2(g_vHexaMapSize) - 1, ivec2(0));
    ivec2 cell = clamp(ivec2(floor(vTexCoord * g_vHexaMapSize)), ivec2(0), last);
    float fog = texelFetch(s_PostProcessSrc, cell, 0).b;
    vec4 result = vec4(0.0, 0.0, 0.0, fog * g_fFogOfWarIntensity);
    zkWriteColor(any(isnan(result)) || any(isinf(result)) ? vec4(0.0) : result);
}
