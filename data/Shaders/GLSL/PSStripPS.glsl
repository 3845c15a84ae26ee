// The ribbon's texture, repeating along its length, tinted by the vertex colour.
ZK_SAMPLER2D(s_Slot0Wrap)
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;

void main()
{
    zkWriteColor(texture(s_Slot0Wrap, vTexCoord) * vColor);
}
