// The open sea: the normal from the wave texture's slopes (a second, finer
// read for the choppy waves), the body's colour from the falloff table by the
// view's angle, the reflection distorted by the normal, the highlight of the
// light coloured by the specular table, foam near the shore and on the wave tops,
// and the edge of the grid and the shore faded out.
ZK_INCLUDE(WeatherDepth)
ZK_SAMPLER2D(s_Wave1)
ZK_SAMPLER2D(s_Slot0Wrap)
ZK_SAMPLER2D(s_Reflection)
ZK_SAMPLER2D(s_FFTWaterSpec)
ZK_SAMPLER2D(s_FFTWaterFalloff)
ZK_PARAM(float, g_fCamFar)
ZK_PARAM(float4, g_vCamEye)
ZK_PARAM(float, g_fOldFFTInnerSize)
ZK_PARAM(float4, g_vOldFFTLightPos)
ZK_PARAM(float, g_fOldFFTBumpInt)
ZK_PARAM(float, g_fOldFFTChoppyWavesInt)
ZK_PARAM(float, g_fOldFFTBlurReflectionInt)
ZK_PARAM(float, g_fOldFFTSpecPow)
ZK_PARAM(float, g_fOldFFTDistort)
ZK_PARAM(float, g_fOldFFTFogDepth)
ZK_PARAM(float, g_fOldFFTFoamWidth)
ZK_PARAM(float, g_fOldFFTFoamInt)
ZK_PARAM(float, g_fOldFFTWaveTopFoam)
ZK_PARAM(float, g_fOldFFTAlphaWidth)
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec2 vWaveUV;
layout(location = 2) in float vDepth;
layout(location = 3) in vec2 vGrid;

void main()
{
    vec4 wave = texture(s_Wave1, vWaveUV);
    vec2 choppy = texture(s_Wave1, vWaveUV * 4.0).xy;
    vec2 slope = wave.xy * g_fOldFFTBumpInt * 0.01 + choppy * g_fOldFFTChoppyWavesInt * 0.01;
    vec3 n = normalize(vec3(-slope, 1.0));
    vec3 toEye = normalize(g_vCamEye.xyz - vWorld);
    float facing = clamp(dot(n, toEye), 0.0, 1.0);
    vec3 body = texture(s_FFTWaterFalloff, vec2(1.0 - facing, 0.5)).rgb;
    vec2 screen = gl_FragCoord.xy / vec2(textureSize(s_GDepth, 0));
    float blur = g_fOldFFTBlurReflectionInt * 4.0;
    vec3 reflected = textureLod(s_Reflection, screen + n.xy * g_fOldFFTDistort * 0.1, blur).rgb;
    vec3 colour = mix(body, reflected, 1.0 - facing);
    vec3 l = normalize(g_vOldFFTLightPos.xyz - vWorld);
    float highlight = pow(max(dot(reflect(-l, n), toEye), 0.0), max(g_fOldFFTSpecPow, 1.0));
    colour += texture(s_FFTWaterSpec, vec2(facing, 0.5)).rgb * highlight;
    // How deep the ground lies below the surface along the view.
    float below = max(wxSceneDepth() - vDepth, 0.0) * g_fCamFar * g_fOldFFTFogDepth * 0.0001;
    float shore = 1.0 - clamp(below / max(g_fOldFFTFoamWidth, 0.0001), 0.0, 1.0);
    float top = clamp(wave.w * g_fOldFFTWaveTopFoam * 0.01, 0.0, 1.0);
    vec3 foam = texture(s_Slot0Wrap, vWaveUV * 8.0).rgb;
    colour = mix(colour, foam, clamp((shore + top) * g_fOldFFTFoamInt, 0.0, 1.0));
    float edge = 1.0 - clamp(length(vGrid) / max(g_fOldFFTInnerSize * 0.5, 0.0001), 0.0, 1.0);
    float alpha = clamp(below / max(g_fOldFFTAlphaWidth, 0.0001), 0.0, 1.0) * clamp(edge * 8.0, 0.0, 1.0);
    vec4 result = vec4(colour, alpha);
    zkWriteColor(any(isnan(result)) || any(isinf(result)) ? vec4(0.0) : result);
}
