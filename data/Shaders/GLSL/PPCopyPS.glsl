// The scene as it is.
ZK_SAMPLER2D(s_Scene)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    zkWriteColor(vec4(textureLod(s_Scene, vTexCoord, 0.0).rgb, 1.0));
}
