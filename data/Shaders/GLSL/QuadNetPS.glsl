// The line in its vertex colour.
layout(location = 1) in vec4 vColor;

void main()
{
    zkWriteColor(vColor);
}
