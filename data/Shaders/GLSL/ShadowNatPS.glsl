// The shadow pass of solid materials: the unbiased depth from the sun (the
// receivers apply the cascade's bias), no alpha test.
void main()
{
    float depth = gl_FragCoord.z;
    zkOutColor = vec4(depth, depth, depth, 1.0);
}
