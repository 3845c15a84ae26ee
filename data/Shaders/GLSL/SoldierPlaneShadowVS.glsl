// A blob shadow: the flat quad scaled by the unit's size at its foot.
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float4x4, g_matView)
ZK_PARAM(float, g_fCamFar)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vDepth;
layout(location = 2) out float vSize;

void main()
{
    vec4 unit = inTexCoord1;
    vec3 world = inPosition * unit.w + unit.xyz;
    zkSetPosition(g_matVP * vec4(world, 1.0));
    vTexCoord = inTexCoord0;
    vDepth = (g_matView * vec4(world, 1.0)).z / g_fCamFar;
    vSize = max(abs(unit.w), 0.0001);
}
