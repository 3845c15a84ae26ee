// The bulb filled from the bottom to g_fMBRatio, its surface waving with g_fMBTimer.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vDiffuseColor)
ZK_PARAM(float, g_fMBTimer)
ZK_PARAM(float, g_fMBRatio)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    float surface = 1.0 - clamp(g_fMBRatio, 0.0, 1.0) + 0.015 * sin(vTexCoord.x * 12.0 + g_fMBTimer * 3.0);
    vec4 picture = texture(s_Slot0Linear, vTexCoord) * g_vDiffuseColor;
    float filled = smoothstep(surface - 0.01, surface + 0.01, vTexCoord.y);
    zkWriteColor(vec4(picture.rgb, picture.a * filled));
}
