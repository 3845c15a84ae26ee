// The minimap picture with the overlay (slot 1) laid over it by its alpha.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_SAMPLER2D(s_Slot1Linear)
ZK_PARAM(float4, g_vDiffuseColor)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec4 picture = texture(s_Slot0Linear, vTexCoord);
    vec4 overlay = texture(s_Slot1Linear, vTexCoord);
    zkWriteColor(vec4(mix(picture.rgb, overlay.rgb, overlay.a), picture.a) * g_vDiffuseColor);
}
