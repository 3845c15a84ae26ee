// The blurred picture where it is brighter than the scene.
ZK_INCLUDE(PostProcessCommon)
ZK_SAMPLER2D(s_PostProcessSrc)

void main()
{
    vec3 s = textureLod(s_Scene, vTexCoord, 0.0).rgb;
    vec3 p = textureLod(s_PostProcessSrc, vTexCoord, 0.0).rgb;
    ppWriteMixed(s, s + max(p - s, vec3(0.0)));
}
