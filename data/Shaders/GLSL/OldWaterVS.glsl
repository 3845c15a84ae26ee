// The open sea's grid: scaled to the water scale and placed at the snapped
// water position; the wave coordinates follow the world so that they tile.
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float4x4, g_matView)
ZK_PARAM(float, g_fCamFar)
ZK_PARAM(float, g_fWaterScale)
ZK_PARAM(float3, g_vWaterPos)
ZK_PARAM(float, g_fOldFFTTile)
layout(location = 0) out vec3 vWorld;
layout(location = 1) out vec2 vWaveUV;
layout(location = 2) out float vDepth;
layout(location = 3) out vec2 vGrid;

void main()
{
    vec3 world = vec3(inPosition.xy * g_fWaterScale + g_vWaterPos.xy, g_vWaterPos.z);
    zkSetPosition(g_matVP * vec4(world, 1.0));
    vWorld = world;
    vWaveUV = world.xy / max(abs(g_fWaterScale), 0.0001) * g_fOldFFTTile;
    vDepth = (g_matView * vec4(world, 1.0)).z / g_fCamFar;
    vGrid = inPosition.xy;
}
