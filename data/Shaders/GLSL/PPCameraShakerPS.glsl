// The picture moved by the shake table's sample in the middle of this frame's
// span of the table (a span may wrap past the table's end).
ZK_INCLUDE(PostProcessCommon)
ZK_SAMPLER2D(s_CameraShake)
ZK_PARAM(float2, g_vCameraShakeTC)
ZK_PARAM(float, g_fPPParam0)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    vec2 span = g_vCameraShakeTC;
    float end = span.y < span.x ? span.y + 1.0 : span.y;
    float u = fract((span.x + end) * 0.5);
    vec2 shake = textureLod(s_CameraShake, vec2(u, 0.5), 0.0).xy;
    vec2 uv = vTexCoord + 0.002 * g_fPPParam0 * shake;
    if (!ppFinite(vec3(uv, 0.0)))
    {
        ppWriteResult(s, s);
        return;
    }
    ppWriteMixed(s, textureLod(s_Scene, uv, 0.0).rgb);
}
