// The sun's shadow on a receiver, from the first cascade's map (the built-in
// quality table never makes the other two). "g_matShadow" takes a world
// position to the map's texture space and depth; the map holds the nearest
// caster's unbiased depth, 1 where there is none.
ZK_PARAM(float4x4, g_matShadow)
ZK_PARAM(float2, g_fShadowBlurAmount1)
ZK_PARAM(float, g_fShadowSphereRad1)
ZK_PARAM(float, g_fShadowBias1)
ZK_PARAM(float, g_fShadowInt)
ZK_SAMPLER2D(s_ShadowMap1)

// The share of a 3 x 3 percentage-closer filter that sees the sun; outside the
// map, or behind its projection, the point is lit.
float MeshShadowLitShare(vec3 worldPos)
{
    vec4 p = g_matShadow * vec4(worldPos, 1.0);
    if (!(p.w > 0.0))
        return 1.0;
    p.xyz /= p.w;
    if (!(all(greaterThanEqual(p.xy, vec2(0.0))) && all(lessThanEqual(p.xy, vec2(1.0)))))
        return 1.0;
    // One texel over the cascade's blur divisor.
    vec2 spacing = g_fShadowBlurAmount1 * g_fShadowSphereRad1;
    float depth = p.z - g_fShadowBias1;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += depth <= texture(s_ShadowMap1, p.xy + vec2(x, y) * spacing).r ? 1.0 : 0.0;
    return lit / 9.0;
}

// What the sun's term is scaled by: full in the light, 1 - "g_fShadowInt" in full shadow.
float MeshShadowSunScale(vec3 worldPos)
{
    return 1.0 - g_fShadowInt * (1.0 - MeshShadowLitShare(worldPos));
}
