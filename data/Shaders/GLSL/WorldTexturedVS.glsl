// World positions with a texture coordinate, through g_matTransform and g_matVP.
ZK_PARAM(float4x4, g_matTransform)
ZK_PARAM(float4x4, g_matVP)
layout(location = 0) out vec2 vTexCoord;

void main()
{
    zkSetPosition(g_matVP * (g_matTransform * vec4(inPosition, 1.0)));
    vTexCoord = inTexCoord0;
}
