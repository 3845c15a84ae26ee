// The sun's shadow map of the first cascade: "g_matShadow" takes a world
// position to the map's texture space and depth; the map holds the nearest
// caster's depth, 1 where there is none.
ZK_PARAM(float4x4, g_matShadow)
ZK_SAMPLER2D(s_ShadowMap1)

float MeshShadowLit(vec3 worldPos)
{
    vec4 p = g_matShadow * vec4(worldPos, 1.0);
    if (p.w <= 0.0)
        return 1.0;
    p.xyz /= p.w;
    if (any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0))))
        return 1.0;
    // Four taps around the point soften the edge.
    vec2 texel = 1.0 / vec2(max(textureSize(s_ShadowMap1, 0), ivec2(1)));
    float lit = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        vec2 offset = (vec2(i & 1, i >> 1) - 0.5) * texel;
        lit += p.z <= texture(s_ShadowMap1, p.xy + offset).r + 1e-4 ? 0.25 : 0.0;
    }
    return lit;
}
