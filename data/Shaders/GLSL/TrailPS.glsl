// The trail's texture in its colour, faded in over the first part of the
// ribbon not yet unrolled.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vTrailColor)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vReveal;

void main()
{
    vec4 texel = texture(s_Slot0Linear, vTexCoord);
    float reveal = clamp(vReveal * 10.0 + 1.0, 0.0, 1.0);
    zkWriteColor(vec4(texel.rgb * g_vTrailColor.rgb, texel.a * g_vTrailColor.a * reveal));
}
