// Two-dimensional position already in clip space.
layout(location = 0) out vec2 vTexCoord;

void main()
{
    zkSetPosition(vec4(inPosition, 0.5, 1.0));
    vTexCoord = inTexCoord0;
}
