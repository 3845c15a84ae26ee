// A trail segment: the unit quad's x runs from the segment's start to its end,
// its y across the ribbon. The sides follow the directions through the
// neighbouring points, so consecutive segments meet without gaps.
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float, g_vTrailRND)
ZK_PARAM(float, g_fTrailTimer)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vReveal;

vec2 trSide(vec2 a, vec2 b)
{
    vec2 d = b - a;
    float len = length(d);
    return len > 0.0001 ? vec2(-d.y, d.x) / len : vec2(0.0, 1.0);
}

void main()
{
    const float kHalfWidth = 12.0;
    vec2 start = inTexCoord0.xy;
    vec2 end = inTexCoord1.xy;
    float along = inPosition.x;
    vec2 side = mix(trSide(inTexCoord4.xy, end), trSide(start, inTexCoord5.xy), along);
    vec2 p = mix(start, end, along) + side * (inPosition.y * 2.0 - 1.0) * kHalfWidth;
    zkSetPosition(g_matVP * vec4(p, 2.0, 1.0));
    float distance = mix(inTexCoord2.y, inTexCoord3.y, along);
    vTexCoord = vec2(distance / (4.0 * kHalfWidth) + g_vTrailRND, inPosition.y);
    // The trail unrolls from its start while the timer runs up to 1.
    vReveal = g_fTrailTimer - mix(inTexCoord2.x, inTexCoord3.x, along);
}
