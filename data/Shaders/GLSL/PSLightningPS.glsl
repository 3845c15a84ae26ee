// The bolt sprite's texture tinted by its colour.
ZK_SAMPLER2D(s_Slot0Linear)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;

void main()
{
    zkWriteColor(texture(s_Slot0Linear, vTexCoord) * vColor);
}
