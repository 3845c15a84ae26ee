// A cloud as "Clouds" draws it, softened where it meets the scene over the
// weather's softness.
ZK_INCLUDE(WeatherDepth)
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vCloudsColorLight)
ZK_PARAM(float4, g_vCloudsColorDark)
ZK_PARAM(float, g_fCloudsFogColorize)
ZK_PARAM(float, g_fCloudsSoftness)
ZK_PARAM(float, g_fCamFar)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vDepth;
layout(location = 2) in float vLight;
layout(location = 3) in float vOpacity;

void main()
{
    vec4 texel = texture(s_Slot0Linear, vTexCoord);
    vec3 colour = mix(g_vCloudsColorDark.rgb, g_vCloudsColorLight.rgb, vLight) * texel.rgb;
    float grey = dot(colour, vec3(0.3333));
    colour = mix(colour, vec3(grey), clamp(g_fCloudsFogColorize * vDepth, 0.0, 1.0));
    float soft = clamp((wxSceneDepth() - vDepth) * g_fCamFar / max(g_fCloudsSoftness, 0.0001), 0.0, 1.0);
    vec4 result = vec4(colour, texel.a * vOpacity * soft);
    zkWriteColor(any(isnan(result)) || any(isinf(result)) ? vec4(0.0) : result);
}
