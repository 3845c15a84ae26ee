// The blurred highlight with its alpha, blended onto the scene by the pass's states.
ZK_SAMPLER2D(s_Scene)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    zkWriteColor(texture(s_Scene, vTexCoord));
}
