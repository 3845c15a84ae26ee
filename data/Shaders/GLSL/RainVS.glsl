// Rain: each drop falls through a cube of the rain distance about the camera
// and wraps round. Its quad runs from the drop along its fall direction (the
// drop's height) and, for motion blur, back along the way the camera moved the
// drop on the screen since the last frame; its width faces the camera.
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float4x4, g_matVPLast)
ZK_PARAM(float4x4, g_matView)
ZK_PARAM(float4x4, g_matProj)
ZK_PARAM(float4, g_vCamEye)
ZK_PARAM(float, g_fRainDistance)
ZK_PARAM(float, g_fRainTimer)
ZK_PARAM(float2, g_vRainSize)
ZK_PARAM(float, g_fRainCameraMotionBlur)
ZK_PARAM(float, g_vRainTCStep)
ZK_PARAM(float3, g_vRainLightDirInView)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vLight;

vec3 Wrap(vec3 x)
{
    return x - 2.0 * floor((x + 1.0) * 0.5);
}

void main()
{
    vec3 dir = inTexCoord1;
    vec3 drop = g_vCamEye.xyz + g_fRainDistance * Wrap(inTexCoord0 + dir * g_fRainTimer);
    vec4 c0 = g_matVP * vec4(drop, 1.0);
    vec4 c1 = g_matVP * vec4(drop + normalize(dir) * g_vRainSize.y, 1.0);
    vec4 cl = g_matVPLast * vec4(drop, 1.0);
    float w0 = max(c0.w, 0.0001);
    vec2 a = c0.xy / w0;
    vec2 b = c1.xy / max(c1.w, 0.0001);
    vec2 moved = cl.w > 0.0 ? a - cl.xy / cl.w : vec2(0.0);
    b -= moved * g_fRainCameraMotionBlur;
    vec2 along = b - a;
    float len = length(along);
    vec2 side = len > 0.0 ? vec2(-along.y, along.x) / len : vec2(1.0, 0.0);
    float halfWidth = 0.5 * g_vRainSize.x * g_matProj[0][0] / w0;
    vec2 corner = inPosition.xy;
    vec2 p = a + along * corner.y + side * (corner.x * 2.0 - 1.0) * halfWidth;
    zkSetPosition(vec4(p * w0, c0.z, w0));
    // The frame's step (0-4) picks one of five rows, the variant one of four columns.
    float step = mod(floor(g_vRainTCStep + 0.5), 5.0);
    float variant = mod(floor(inTexCoord2 + 0.5), 4.0);
    vTexCoord = vec2((corner.x + variant) / 4.0, (1.0 - corner.y + step) / 5.0);
    vec3 view = normalize((g_matView * vec4(drop, 1.0)).xyz);
    vLight = clamp(dot(view, g_vRainLightDirInView), 0.0, 1.0);
}
