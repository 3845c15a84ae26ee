// One impulse stamped into the field (added by blending into both targets):
// a round falloff of g_fWF_SplatSize around g_vWF_SplatPos. The field holds
// velocity in xy, power in z and burn in w, over g_vWF_Size world units
// around g_vWF_Center.
ZK_PARAM(float2, g_vWF_Center)
ZK_PARAM(float2, g_vWF_Size)
ZK_PARAM(float2, g_vWF_SplatPos)
ZK_PARAM(float, g_fWF_SplatSize)
ZK_PARAM(float, g_fWF_SplatPower)
ZK_PARAM(float2, g_vWF_SplatImpulse)
ZK_PARAM(float, g_fWF_SplatBurn)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) out vec4 zkOutColor1;

void main()
{
    vec2 world = g_vWF_Center + (vTexCoord - 0.5) * g_vWF_Size;
    float d = length(world - g_vWF_SplatPos) / max(g_fWF_SplatSize, 0.0001);
    float w = exp(-4.0 * d * d);
    vec4 splat = vec4(g_vWF_SplatImpulse * w, g_fWF_SplatPower * w, g_fWF_SplatBurn * w);
    zkOutColor1 = splat;
    zkWriteColor(splat);
}
