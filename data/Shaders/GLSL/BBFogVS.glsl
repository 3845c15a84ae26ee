// Billboard fog: each sprite lives in a cube of the fog distance about the
// camera; it faces the camera, turned by its phase, and fades out towards the
// cube's faces so that a sprite wrapping round is never seen to jump.
ZK_INCLUDE(WeatherCommon)
ZK_PARAM(float4, g_vCamEye)
ZK_PARAM(float, g_fBBFogDistance)
ZK_PARAM(float, g_fBBFogSize)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vDepth;
layout(location = 2) out float vFade;

void main()
{
    vec3 cube = inTexCoord0;
    vec3 centre = g_vCamEye.xyz + g_fBBFogDistance * cube;
    vec4 view = g_matView * vec4(centre, 1.0);
    vec2 corner = inPosition.xy;
    view.xy += wxTurn(corner, inTexCoord2) * g_fBBFogSize * inTexCoord1;
    zkSetPosition(g_matProj * view);
    vTexCoord = wxCornerUV(corner);
    vDepth = view.z / g_fCamFar;
    vec3 a = abs(cube);
    vFade = clamp((1.0 - max(a.x, max(a.y, a.z))) * 5.0, 0.0, 1.0);
}
