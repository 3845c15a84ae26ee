// Black under the unit, gone where the ground lies farther from the quad than
// the unit's size (a slope, a wall, a unit in front).
ZK_INCLUDE(WeatherDepth)
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float, g_fCamFar)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vDepth;
layout(location = 2) in float vSize;

void main()
{
    float near = clamp(1.0 - abs(wxSceneDepth() - vDepth) * g_fCamFar / vSize, 0.0, 1.0);
    float alpha = texture(s_Slot0Linear, vTexCoord).a * 0.6 * near;
    zkWriteColor(vec4(0.0, 0.0, 0.0, isnan(alpha) ? 0.0 : alpha));
}
