// A debug-graph vertex given in back-buffer pixels; the render targets'
// reciprocal size, which the frame keeps, turns it into screen units.
ZK_PARAM(float4, g_vRTResRecip)

void main()
{
    zkSetPosition(zkScreenToClip(inPosition * g_vRTResRecip.xy));
}
