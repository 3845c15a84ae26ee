// The blurred picture where it is brighter than the scene.
ZK_INCLUDE(PostProcessCommon)
ZK_SAMPLER2D(s_PostProcessSrc)

void main()
{
    vec3 s = texture(s_Scene, vTexCoord).rgb;
    vec3 p = texture(s_PostProcessSrc, vTexCoord).rgb;
    ppWriteMixed(s, s + max(p - s, vec3(0.0)));
}
