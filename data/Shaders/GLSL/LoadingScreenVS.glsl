// A loading-screen element: g_vLSTexSize units at g_vLSTexPos of the
// background's layout (g_vLSBGTexSize units), which is stretched over the
// whole target of g_vLSRTSize pixels. The quad's texture coordinate gives the
// corner: (0, 0) top-left, (1, 1) bottom-right.
ZK_PARAM(float2, g_vLSTexSize)
ZK_PARAM(float2, g_vLSTexPos)
ZK_PARAM(float2, g_vLSBGTexSize)
ZK_PARAM(float2, g_vLSRTSize)
layout(location = 0) out vec2 vTexCoord;

void main()
{
    vec2 target = max(g_vLSRTSize, vec2(1.0));
    vec2 pixel = (g_vLSTexPos + inTexCoord0 * g_vLSTexSize) * (target / max(g_vLSBGTexSize, vec2(1.0)));
    zkSetPosition(zkScreenToClip(pixel / target));
    vTexCoord = inTexCoord0;
}
