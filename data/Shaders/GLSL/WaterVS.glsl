// The water grid: scaled and placed in the world; the waves' coordinates
// follow the grid so that they repeat across it.
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float4x4, g_matView)
ZK_PARAM(float, g_fCamFar)
ZK_PARAM(float, g_fWaterScale)
ZK_PARAM(float3, g_vWaterPos)
ZK_PARAM(float, g_fWaterTCMul)
layout(location = 0) out vec3 vWorld;
layout(location = 1) out vec2 vWaveUV;
layout(location = 2) out float vDepth;

void main()
{
    vec3 world = inPosition * g_fWaterScale + g_vWaterPos;
    zkSetPosition(g_matVP * vec4(world, 1.0));
    vWorld = world;
    vWaveUV = inPosition.xy * g_fWaterTCMul;
    vDepth = (g_matView * vec4(world, 1.0)).z / g_fCamFar;
}
