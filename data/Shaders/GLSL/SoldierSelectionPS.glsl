// The mark's texel, added over the ground.
ZK_SAMPLER2D(s_Slot0Linear)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    zkWriteColor(texture(s_Slot0Linear, vTexCoord));
}
