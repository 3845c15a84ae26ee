// The shadow pass of solid materials: the biased depth from the sun, no alpha test.
ZK_PARAM(float, g_fShadowBias)

void main()
{
    float depth = gl_FragCoord.z + g_fShadowBias;
    zkOutColor = vec4(depth, depth, depth, 1.0);
}
