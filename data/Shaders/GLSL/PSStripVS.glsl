// A ribbon vertex: placed by the stage's world matrix (element 0 of the group's
// world array) and the frame's view-projection; its colour is the packed
// D3DCOLOR as the device reads it (red, green, blue, alpha of the A8R8G8B8
// value), its u and v the half floats.
ZK_PARAM(float4x4[10], g_matPSWorld)
ZK_PARAM(float4x4, g_matVP)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;

void main()
{
    zkSetPosition(g_matVP * (g_matPSWorld(0) * vec4(inPosition, 1.0)));
    vTexCoord = inTexCoord0;
    vColor = inNormal;
}
