// Fill and glow in one pass.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vDiffuseColor)
ZK_PARAM(float, g_fMBTimer)
ZK_PARAM(float, g_fMBRatio)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    float surface = 1.0 - clamp(g_fMBRatio, 0.0, 1.0) + 0.015 * sin(vTexCoord.x * 12.0 + g_fMBTimer * 3.0);
    float filled = smoothstep(surface - 0.01, surface + 0.01, vTexCoord.y);
    float pulse = 0.25 + 0.15 * sin(g_fMBTimer * 2.0 + vTexCoord.y * 6.0);
    vec4 picture = texture(s_Slot0Linear, vTexCoord) * g_vDiffuseColor;
    zkWriteColor(vec4(min(picture.rgb * (1.0 + pulse), vec3(1.0)), picture.a * filled));
}
