// A shot's streak between "g_vShotStart" and "g_vShotEnd": the pixel's eye ray
// meets the segment closest at q, a fraction f along it and a distance e from
// the ray. The streak covers f from "g_fShotTimer" - 0.25 to the timer (its
// head) and e up to 2 world units; u runs over that stretch of f, v across e,
// and colour and alpha fall off as exp(-e^2). The scene in front of q hides it.
ZK_INCLUDE(WeatherDepth)
ZK_SAMPLER2D(s_Slot0Linear)
ZK_PARAM(float4, g_vShotStart)
ZK_PARAM(float4, g_vShotEnd)
ZK_PARAM(float, g_fShotTimer)
ZK_PARAM(float4x4, g_matView)
ZK_PARAM(float, g_fCamFar)
layout(location = 0) in vec3 vRayOrigin;
layout(location = 1) in vec3 vRayDirection;

void main()
{
    vec3 s = g_vShotStart.xyz;
    vec3 segment = g_vShotEnd.xyz - s;
    float segmentLen2 = dot(segment, segment);
    float rayLen2 = dot(vRayDirection, vRayDirection);
    if (!(segmentLen2 > 1e-12) || !(rayLen2 > 1e-12))
        discard;
    // Closest points of the two lines, then f kept on the segment and the ray
    // parameter found again for that point (never behind the ray's origin).
    vec3 w0 = vRayOrigin - s;
    float b = dot(vRayDirection, segment);
    float d = dot(vRayDirection, w0);
    float e0 = dot(segment, w0);
    float denominator = rayLen2 * segmentLen2 - b * b;
    float f = denominator > 1e-12 * rayLen2 * segmentLen2 ? (rayLen2 * e0 - b * d) / denominator : 0.0;
    f = clamp(f, 0.0, 1.0);
    vec3 q = s + segment * f;
    float t = max(dot(q - vRayOrigin, vRayDirection) / rayLen2, 0.0);
    float e = length(vRayOrigin + vRayDirection * t - q);
    float from = g_fShotTimer - 0.25;
    if (f < from || f > g_fShotTimer || e > 2.0)
        discard;
    float qDepth = (g_matView * vec4(q, 1.0)).z;
    if (wxSceneDepth() * g_fCamFar < qDepth)
        discard;
    float k = exp(-e * e);
    vec4 texel = texture(s_Slot0Linear, vec2((f - from) * 4.0, 0.5 + e * 0.25));
    zkWriteColor(vec4(texel.rgb * k, k));
}
