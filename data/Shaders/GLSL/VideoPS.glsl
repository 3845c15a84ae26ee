// A YV12 picture from its three planes (slots 0, 1, 2: Y, U, V) to colour,
// with the user's brightness, contrast and gamma; g_vDiffuseColor tints it
// and gives its opacity. The planes are A8 textures, which sample as
// (0, 0, 0, value): the bytes are in alpha.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_SAMPLER2D(s_Slot1Linear)
ZK_SAMPLER2D(s_Slot2Linear)
ZK_PARAM(float, g_fBrightness)
ZK_PARAM(float, g_fContrast)
ZK_PARAM(float, g_fGamma)
ZK_PARAM(float4, g_vDiffuseColor)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    float y = (texture(s_Slot0Linear, vTexCoord).a - 16.0 / 255.0) * (255.0 / 219.0);
    float u = texture(s_Slot1Linear, vTexCoord).a - 0.5;
    float v = texture(s_Slot2Linear, vTexCoord).a - 0.5;
    vec3 rgb = vec3(y + 1.596 * v, y - 0.392 * u - 0.813 * v, y + 2.017 * u);
    rgb = clamp((rgb - 0.5) * g_fContrast + 0.5, 0.0, 1.0) * g_fBrightness;
    rgb = pow(clamp(rgb, 0.0, 1.0), vec3(g_fGamma));
    zkWriteColor(vec4(rgb, 1.0) * g_vDiffuseColor);
}
