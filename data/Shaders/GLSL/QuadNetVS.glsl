// A quad-net line vertex: placed by "g_matTransform" and seen by the camera,
// in the colour the view gave it.
ZK_PARAM(float4x4, g_matTransform)
ZK_PARAM(float4x4, g_matVP)
layout(location = 1) out vec4 vColor;

void main()
{
    zkSetPosition(g_matVP * (g_matTransform * vec4(inPosition, 1.0)));
    vColor = inTexCoord0;
}
