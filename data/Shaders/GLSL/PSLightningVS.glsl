// One sprite of an emitter's bolt (stream 1: position, progress, size, size
// value, colour): a camera-facing square around the position with half-width
// 0.5 x size x (1 + size value). A sprite of size 0, where a branch starts,
// collapses to a point and covers no pixel.
ZK_PARAM(float4x4, g_matLWorldView)
ZK_PARAM(float4x4, g_matProj)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;

void main()
{
    vec4 view = g_matLWorldView * vec4(inTexCoord0, 1.0);
    vec2 corner = inPosition.xy;
    view.xy += corner * (0.5 * inTexCoord2 * (1.0 + inTexCoord3));
    zkSetPosition(g_matProj * view);
    vTexCoord = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);
    vColor = inTexCoord4;
}
