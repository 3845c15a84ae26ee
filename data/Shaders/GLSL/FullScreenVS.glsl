// The full-screen quad: positions in clip space, texture coordinates as given.
layout(location = 0) out vec2 vTexCoord;

void main()
{
    zkSetPosition(vec4(inPosition, 0.0, 1.0));
    vTexCoord = inTexCoord0;
}
