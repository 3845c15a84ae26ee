// Two-dimensional clip-space positions, moved by g_matTransform.
ZK_PARAM(float4x4, g_matTransform)
layout(location = 0) out vec2 vTexCoord;

void main()
{
    zkSetPosition(g_matTransform * vec4(inPosition, 0.0, 1.0));
    vTexCoord = inTexCoord0;
}
