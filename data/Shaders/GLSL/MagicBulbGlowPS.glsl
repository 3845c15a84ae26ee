// The glow added over the filled part, pulsing with g_fMBTimer.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vDiffuseColor)
ZK_PARAM(float, g_fMBTimer)
ZK_PARAM(float, g_fMBRatio)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    float surface = 1.0 - clamp(g_fMBRatio, 0.0, 1.0);
    float filled = step(surface, vTexCoord.y);
    float pulse = 0.25 + 0.15 * sin(g_fMBTimer * 2.0 + vTexCoord.y * 6.0);
    vec4 picture = texture(s_Slot0Linear, vTexCoord) * g_vDiffuseColor;
    zkWriteColor(vec4(picture.rgb, picture.a * filled * pulse));
}
