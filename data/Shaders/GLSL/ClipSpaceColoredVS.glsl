// Two-dimensional clip-space positions with a colour each.
ZK_PARAM(float4x4, g_matTransform)
layout(location = 1) out vec4 vColor;

void main()
{
    zkSetPosition(g_matTransform * vec4(inPosition, 0.0, 1.0));
    vColor = inTexCoord0;
}
