// Bluish white, dimming along the bolt as its timer runs.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float, g_fLightningAlpha)
ZK_PARAM(float, g_fLightningTimerW)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vW;

void main()
{
    vec4 texel = texture(s_Slot0Linear, vTexCoord);
    vec4 result = texel * vec4(0.8, 0.85, 1.0, 1.0) * g_fLightningAlpha * (1.0 - 0.5 * g_fLightningTimerW * vW);
    zkWriteColor(any(isnan(result)) || any(isinf(result)) ? vec4(0.0) : result);
}
