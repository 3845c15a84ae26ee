// The atlas cell's texel (brightened by the particle's shader value), soft
// against the scene over the particle's size and faded near the eye.
ZK_INCLUDE(WeatherDepth)
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float, g_fBBMistNearPlane)
ZK_PARAM(float, g_fCamFar)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vDepth;
layout(location = 2) in float vOpacity;
layout(location = 3) in float vSize;
layout(location = 4) in float vBright;

void main()
{
    vec4 texel = texture(s_Slot0Linear, vTexCoord);
    float soft = clamp((wxSceneDepth() - vDepth) * g_fCamFar / vSize, 0.0, 1.0);
    float near = clamp(vDepth * g_fCamFar / max(g_fBBMistNearPlane, 0.0001), 0.0, 1.0);
    vec4 colour = vec4(texel.rgb * vBright, texel.a * vOpacity * soft * near);
    zkWriteColor(any(isnan(colour)) || any(isinf(colour)) ? vec4(0.0) : colour);
}
