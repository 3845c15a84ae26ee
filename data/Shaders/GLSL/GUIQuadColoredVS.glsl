// The unit quad placed by g_matUITransform, in one colour.
ZK_PARAM(float4x4, g_matUITransform)
layout(location = 1) out vec4 vColor;

void main()
{
    vec4 screen = g_matUITransform * vec4(inPosition, 0.0, 1.0);
    zkSetPosition(zkScreenToClip(screen.xy));
    vColor = vec4(1.0);
}
