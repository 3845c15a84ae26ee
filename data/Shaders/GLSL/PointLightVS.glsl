// A point light's volume: the unit sphere placed by "g_matWorld".
// The light's and the camera's values go to the pixels as flat inputs, as they
// stand, so that the pixel program computes with the same numbers: on the
// software rasteriser a pixel program reads each value of its constant block
// lane by lane (some twenty instructions a value for every eight pixels),
// where a flat input is one copy per triangle and a broadcast.
ZK_PARAM(float4x4, g_matWorld)
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float4x4, g_matInvView)
ZK_PARAM(float4x4, g_matProj)
ZK_PARAM(float, g_fCamFar)
ZK_PARAM(float3, g_vPointLightPos)
ZK_PARAM(float, g_fPointLightRange)
ZK_PARAM(float, g_fPointLightAttenuation)
ZK_PARAM(float, g_fPointLightTranslucency)
ZK_PARAM(float4, g_vPointLightDiffuseColor)
ZK_PARAM(float4, g_vPointLightSpecularColor)
// The inverse view's columns (xyz; the product's w is never read), each with one value beside it.
layout(location = 0) flat out vec4 vInvView0Far;
layout(location = 1) flat out vec4 vInvView1Range;
layout(location = 2) flat out vec4 vInvView2Attenuation;
layout(location = 3) flat out vec4 vInvView3Translucency;
// The projection's x and y scales and offsets: [0][0], [1][1], [2][0], [2][1].
layout(location = 4) flat out vec4 vProjection;
layout(location = 5) flat out vec3 vLightPos;
layout(location = 6) flat out vec3 vDiffuse;
layout(location = 7) flat out vec3 vSpecular;

void main()
{
    zkSetPosition(g_matVP * (g_matWorld * vec4(inPosition, 1.0)));
    vInvView0Far = vec4(g_matInvView[0].xyz, g_fCamFar);
    vInvView1Range = vec4(g_matInvView[1].xyz, g_fPointLightRange);
    vInvView2Attenuation = vec4(g_matInvView[2].xyz, g_fPointLightAttenuation);
    vInvView3Translucency = vec4(g_matInvView[3].xyz, g_fPointLightTranslucency);
    vProjection = vec4(g_matProj[0][0], g_matProj[1][1], g_matProj[2][0], g_matProj[2][1]);
    vLightPos = g_vPointLightPos;
    vDiffuse = g_vPointLightDiffuseColor.rgb;
    vSpecular = g_vPointLightSpecularColor.rgb;
}
