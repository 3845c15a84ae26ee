// Positions in fractions of the screen, 0..1 from the top-left corner.
layout(location = 0) out vec2 vTexCoord;

void main()
{
    zkSetPosition(zkScreenToClip(inPosition));
    vTexCoord = inTexCoord0;
}
