// One camera-facing quad per particle record (stream 1) over the grid mesh
// (stream 0, x and y in -1..1). The record's slot byte picks its group's
// world-view matrix and axis scale; the quad is turned by the particle's
// rotation about the view axis and spans its size on either side.
ZK_PARAM(float4x4[10], g_matPSWorldView)
ZK_PARAM(float4[10], g_vPSScale)
ZK_PARAM(float4x4, g_matProj)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;

void main()
{
    int slot = clamp(int(inBlendIndices.x + 0.5), 0, 9);
    vec4 view = g_matPSWorldView(slot) * vec4(inTexCoord0, 1.0);
    vec2 corner = inPosition.xy;
    float c = cos(inTexCoord6.z);
    float s = sin(inTexCoord6.z);
    vec2 turned = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y);
    view.xy += turned * inTexCoord3.xy * g_vPSScale(slot).xy;
    zkSetPosition(g_matProj * view);
    // Texture v runs downwards: the quad's top edge is v 0 of its tile.
    vec2 uv = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);
    vTexCoord = uv * inTexCoord4.xy + inTexCoord4.zw;
    vColor = inTexCoord2;
}
