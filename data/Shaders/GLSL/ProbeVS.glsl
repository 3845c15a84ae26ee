// The probe's quad: positions in clip space just in front of the near plane, texture coordinates as given.
layout(location = 0) out vec2 vTexCoord;

void main()
{
    zkSetPosition(vec4(inPosition, 0.01, 1.0));
    vTexCoord = inTexCoord0;
}
