// The highlight blur across.
ZK_INCLUDE(GaussianBlur9)
ZK_PARAM(float2, g_vPPRTResRecip)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    zkWriteColor(GaussianBlur9(vTexCoord, vec2(g_vPPRTResRecip.x, 0.0)));
}
