// Positions in fractions of the screen, moved by g_matTransform.
ZK_PARAM(float4x4, g_matTransform)
layout(location = 0) out vec2 vTexCoord;

void main()
{
    vec4 screen = g_matTransform * vec4(inPosition, 0.0, 1.0);
    zkSetPosition(zkScreenToClip(screen.xy));
    vTexCoord = inTexCoord0;
}
