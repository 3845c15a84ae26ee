// The irradiance of a spherical-harmonic block ("g_vSHCoeffs", seven float4:
// the linear terms of r, g, b, then the quadratic ones and the last x^2 - y^2
// term) at a unit normal, in the block's own normalisation; never below zero.
// The mesh pixels evaluate the same block the same way.
ZK_PARAM(float4[7], g_vSHCoeffs)

vec3 SHLight(vec3 n)
{
    vec4 n4 = vec4(n, 1.0);
    vec3 linear = vec3(dot(g_vSHCoeffs(0), n4), dot(g_vSHCoeffs(1), n4), dot(g_vSHCoeffs(2), n4));
    vec4 b = n.xyzz * n.yzzx;
    vec3 quadratic = vec3(dot(g_vSHCoeffs(3), b), dot(g_vSHCoeffs(4), b), dot(g_vSHCoeffs(5), b));
    vec3 last = g_vSHCoeffs(6).xyz * (n.x * n.x - n.y * n.y);
    return max(linear + quadratic + last, vec3(0.0));
}
