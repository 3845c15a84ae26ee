// A highlighted element: the highlight colour laid over the picture by its
// alpha, strongest at the element's centre.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vDiffuseColor)
ZK_PARAM(float4, g_vHighliteColor)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec4 picture = texture(s_Slot0Linear, vTexCoord) * g_vDiffuseColor;
    float centre = 1.0 - clamp(length(vTexCoord - vec2(0.5)) * 1.4, 0.0, 1.0);
    vec3 colour = mix(picture.rgb, g_vHighliteColor.rgb, g_vHighliteColor.a * centre);
    zkWriteColor(vec4(colour, picture.a));
}
