// Water: the normal from three wave textures at growing frequencies; the
// body's colour from the depth of water below the surface (dark to light
// fog, tinted along the depth by the colour ring); the reflection mixed in
// by Fresnel; the sun's highlight on top.
ZK_INCLUDE(WeatherDepth)
ZK_SAMPLER2D(s_Wave1)
ZK_SAMPLER2D(s_Wave2)
ZK_SAMPLER2D(s_Wave3)
ZK_SAMPLER2D(s_1DSlot0)
ZK_SAMPLER2D(s_Reflection)
ZK_PARAM(float, g_fCamFar)
ZK_PARAM(float4, g_vCamEye)
ZK_PARAM(float3, g_vLightDir)
ZK_PARAM(float4, g_vDirLightSpecularColor)
ZK_PARAM(float, g_fWaterNormalIntensity)
ZK_PARAM(float, g_fWaterBumpIntensity)
ZK_PARAM(float, g_fWaterFogDepthRange)
ZK_PARAM(float4, g_vWaterFogColorD)
ZK_PARAM(float4, g_vWaterFogColorL)
ZK_PARAM(float, g_fWaterFresnel)
ZK_PARAM(float, g_fWaterSpecPow)
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec2 vWaveUV;
layout(location = 2) in float vDepth;

void main()
{
    vec2 slope = texture(s_Wave1, vWaveUV).xy + texture(s_Wave2, vWaveUV * 2.0).xy +
                 texture(s_Wave3, vWaveUV * 4.0).xy - 1.5;
    vec3 n = normalize(vec3(slope * g_fWaterNormalIntensity, 1.0));
    vec3 toEye = normalize(g_vCamEye.xyz - vWorld);
    // How deep the ground lies below the surface along the view, scaled to 0-1.
    float below = max(wxSceneDepth() - vDepth, 0.0) * g_fCamFar;
    float a = clamp(below * g_fWaterFogDepthRange, 0.0, 1.0);
    vec3 body = mix(g_vWaterFogColorD.rgb, g_vWaterFogColorL.rgb, a) *
                texture(s_1DSlot0, vec2(a, 0.5)).rgb;
    vec2 screen = gl_FragCoord.xy / vec2(textureSize(s_GDepth, 0));
    vec3 reflected = texture(s_Reflection, screen + n.xy * g_fWaterBumpIntensity).rgb;
    float fresnel = clamp(g_fWaterFresnel * pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 5.0), 0.0, 1.0);
    vec3 colour = mix(body, reflected, fresnel);
    vec3 h = normalize(toEye - normalize(g_vLightDir));
    colour += g_vDirLightSpecularColor.rgb * pow(max(dot(n, h), 0.0), max(g_fWaterSpecPow, 1.0));
    vec4 result = vec4(colour, 1.0);
    zkWriteColor(any(isnan(result)) || any(isinf(result)) ? vec4(0.0, 0.0, 0.0, 1.0) : result);
}
