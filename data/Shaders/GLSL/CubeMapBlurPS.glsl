// One texel of a face of the blurred cube: its direction from the face's
// swizzle rows, then the source around it weighted by the curve over the
// distance from the centre (two rings of eight taps). A curve of 0 spreads
// nothing: the source comes back.
ZK_SAMPLERCUBE(s_CubeSlot0)
ZK_SAMPLER2D(s_1DSlot0)
ZK_PARAM(float, g_fCubeMapHalfRecip)
ZK_PARAM(float3, g_vCubeMapSwizzleX)
ZK_PARAM(float3, g_vCubeMapSwizzleY)
ZK_PARAM(float3, g_vCubeMapSwizzleZ)
layout(location = 0) in vec2 vTexCoord;

vec3 cbDirection(vec2 uv)
{
    vec3 p = vec3(1.0, uv.x * 2.0 - 1.0, uv.y * 2.0 - 1.0);
    return normalize(vec3(dot(g_vCubeMapSwizzleX, p), dot(g_vCubeMapSwizzleY, p), dot(g_vCubeMapSwizzleZ, p)));
}

void main()
{
    vec3 d = cbDirection(vTexCoord);
    vec3 side = normalize(abs(d.z) < 0.999 ? cross(d, vec3(0.0, 0.0, 1.0)) : cross(d, vec3(1.0, 0.0, 0.0)));
    vec3 up = cross(side, d);
    vec4 sum = texture(s_CubeSlot0, d);
    float total = 1.0;
    const float kSpread = 0.25;
    for (int ring = 1; ring <= 2; ++ring)
    {
        float r = float(ring) * 0.5;
        float w = texture(s_1DSlot0, vec2(r, 0.5)).r;
        if (w <= 0.0)
            continue;
        for (int k = 0; k < 8; ++k)
        {
            float a = float(k) * 0.78539816;
            // Never closer than a texel (twice the half texel) to the centre.
            float reach = max(r * kSpread, 4.0 * g_fCubeMapHalfRecip);
            vec3 dir = normalize(d + (side * cos(a) + up * sin(a)) * reach);
            sum += texture(s_CubeSlot0, dir) * w;
            total += w;
        }
    }
    zkWriteColor(sum / total);
}
