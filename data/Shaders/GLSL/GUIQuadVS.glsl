// The unit quad (one pixel in screen units) placed by the element's
// g_matUITransform; the texture coordinate through g_matUITexTransform.
ZK_PARAM(float4x4, g_matUITransform)
ZK_PARAM(float4x4, g_matUITexTransform)
layout(location = 0) out vec2 vTexCoord;

void main()
{
    vec4 screen = g_matUITransform * vec4(inPosition, 0.0, 1.0);
    zkSetPosition(zkScreenToClip(screen.xy));
    vTexCoord = (g_matUITexTransform * vec4(inTexCoord0, 0.0, 1.0)).xy;
}
