// Lift, gamma and gain. The colours arrive raised to 2.2, so a neutral value
// is 2^2.2; dividing by it makes gain and gamma 1 there.
ZK_INCLUDE(PostProcessCommon)
ZK_PARAM(float4, g_vPPParam0)
ZK_PARAM(float4, g_vPPParam1)
ZK_PARAM(float4, g_vPPParam2)

const float kNeutral = 4.5948;

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    vec3 gain = g_vPPParam0.rgb / kNeutral;
    vec3 gamma = g_vPPParam1.rgb / kNeutral;
    vec3 lift = g_vPPParam2.rgb;
    vec3 sg = s * gain;
    // pow is not defined below 0.
    vec3 base = max(sg + lift * (1.0 - sg), vec3(0.0));
    ppWriteMixed(s, pow(base, 1.0 / gamma));
}
