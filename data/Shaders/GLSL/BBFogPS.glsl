// The sprite's texel in the fog colour, softened where it meets the scene.
ZK_INCLUDE(WeatherDepth)
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vBBFogColor)
ZK_PARAM(float, g_fBBFogOpacity)
ZK_PARAM(float, g_fBBFogSoftness)
ZK_PARAM(float, g_fCamFar)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vDepth;
layout(location = 2) in float vFade;

void main()
{
    vec4 texel = texture(s_Slot0Linear, vTexCoord);
    float soft = clamp((wxSceneDepth() - vDepth) * g_fCamFar / max(g_fBBFogSoftness, 0.0001), 0.0, 1.0);
    float alpha = texel.a * g_fBBFogOpacity * soft * vFade;
    vec4 colour = vec4(texel.rgb * g_vBBFogColor.rgb, alpha);
    // A colour from level data that is not a number draws nothing.
    zkWriteColor(any(isnan(colour)) || any(isinf(colour)) ? vec4(0.0) : colour);
}
