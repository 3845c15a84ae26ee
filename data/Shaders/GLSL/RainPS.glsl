// A drop lit between the dark and the light colour by how much it faces the
// sun (scattering); the texture's blue channel adds a glint.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vRainColorDark)
ZK_PARAM(float4, g_vRainColorLight)
ZK_PARAM(float, g_fRainScattering)
ZK_PARAM(float, g_fRainTexBlue)
ZK_PARAM(float, g_fRainOpacity)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vLight;

void main()
{
    vec4 texel = texture(s_Slot0Linear, vTexCoord);
    vec3 colour = mix(g_vRainColorDark.rgb, g_vRainColorLight.rgb, g_fRainScattering * vLight);
    vec4 result = vec4(colour * texel.r + vec3(0.0, 0.0, g_fRainTexBlue * texel.b), texel.a * g_fRainOpacity);
    zkWriteColor(any(isnan(result)) || any(isinf(result)) ? vec4(0.0) : result);
}
