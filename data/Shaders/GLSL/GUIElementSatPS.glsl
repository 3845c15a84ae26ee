// Saturation g_fUIDesat: 0 grey, 1 unchanged, above 1 stronger.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float, g_fUIDesat)
ZK_PARAM(float4, g_vDiffuseColor)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec4 picture = texture(s_Slot0Linear, vTexCoord);
    vec3 grey = vec3(zkLuminance(picture.rgb));
    vec3 colour = clamp(mix(grey, picture.rgb, g_fUIDesat), 0.0, 1.0);
    zkWriteColor(vec4(colour, picture.a) * g_vDiffuseColor);
}
