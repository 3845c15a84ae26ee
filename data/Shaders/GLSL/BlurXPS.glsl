// The highlight blur across.
ZK_SAMPLER2D(s_Scene)
ZK_INCLUDE(GaussianBlur9)
ZK_PARAM(float2, g_vPPRTResRecip)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    zkWriteColor(GaussianBlur9(s_Scene, vTexCoord, vec2(g_vPPRTResRecip.x, 0.0)));
}
