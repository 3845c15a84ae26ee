// The shadow pass: the depth from the sun, unbiased, in red (the receivers
// apply the cascade's bias); pixels below the alpha reference of the
// material's first texture cast nothing.
ZK_SAMPLER2D(s_MatSlot0)

layout(location = 2) in vec4 vUV;

void main()
{
    float depth = gl_FragCoord.z;
    zkWriteColor(vec4(depth, depth, depth, texture(s_MatSlot0, vUV.xy).a));
}
