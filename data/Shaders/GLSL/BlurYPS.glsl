// The highlight blur down.
ZK_INCLUDE(GaussianBlur9)
ZK_PARAM(float2, g_vPPRTResRecip)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    zkWriteColor(GaussianBlur9(vTexCoord, vec2(0.0, g_vPPRTResRecip.y)));
}
