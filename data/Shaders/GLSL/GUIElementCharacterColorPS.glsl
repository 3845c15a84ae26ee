// A character-coloured element: the picture's brightness blends the pair of
// colours (given linear) from the second at black to the first at white.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vCharacterColor1)
ZK_PARAM(float4, g_vCharacterColor2)
ZK_PARAM(float4, g_vDiffuseColor)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec4 picture = texture(s_Slot0Linear, vTexCoord);
    vec3 tint = mix(g_vCharacterColor2.rgb, g_vCharacterColor1.rgb, zkLuminance(picture.rgb));
    vec3 colour = pow(max(tint, vec3(0.0)), vec3(1.0 / 2.2));
    zkWriteColor(vec4(colour, picture.a) * g_vDiffuseColor);
}
