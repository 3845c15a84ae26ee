// Clouds: each instance a quad facing the camera, its corner turned by the
// cloud rotation and sized by the instance and the weather; the far clouds sink
// below the view by the blend-down over their distance; the atlas offset picks
// one of 6 x 6 cells.
ZK_INCLUDE(WeatherCommon)
ZK_PARAM(float2, g_vCloudsSize)
ZK_PARAM(float4x4, g_matCloudsRot2x2)
ZK_PARAM(float3, g_vCloudsDistortedViewPos)
ZK_PARAM(float3, g_vCloudsLightDir)
ZK_PARAM(float, g_fCloudsBlendDown)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vDepth;
layout(location = 2) out float vLight;
layout(location = 3) out float vOpacity;

void main()
{
    vec3 centre = inTexCoord0;
    centre.z -= g_fCloudsBlendDown * length(centre.xy - g_vCloudsDistortedViewPos.xy);
    vec4 view = g_matView * vec4(centre, 1.0);
    vec2 corner = (g_matCloudsRot2x2 * vec4(inPosition.xy, 0.0, 1.0)).xy;
    view.xy += corner * inTexCoord1 * g_vCloudsSize;
    zkSetPosition(g_matProj * view);
    vTexCoord = (inTexCoord2 + 1.0) * 0.5 + wxCornerUV(inPosition.xy) / 6.0;
    vDepth = view.z / g_fCamFar;
    // The corner's side towards the sun is lit, the far side shaded.
    vec3 facing = normalize(vec3(corner, -0.5));
    vLight = clamp((0.5 + 0.5 * dot(facing, -g_vCloudsLightDir)) * inTexCoord4, 0.0, 1.0);
    vOpacity = inTexCoord5;
}
