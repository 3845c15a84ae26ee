// The sky dome: the unit sphere scaled to the dome's radii about the level's
// centre and raised to its height; the direction picks the gradients' sample.
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float3, g_vSkyDomeScale)
ZK_PARAM(float, g_fSkyDomePosZ)
layout(location = 0) out vec3 vDirection;

void main()
{
    vec3 world = inPosition * g_vSkyDomeScale + vec3(0.0, 0.0, g_fSkyDomePosZ);
    zkSetPosition(g_matVP * vec4(world, 1.0));
    vDirection = inPosition;
}
