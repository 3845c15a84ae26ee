// The bar (slot 0) where its alpha picture (slot 1) is set, up to the
// progress along u.
ZK_SAMPLER2D(s_Slot0Linear)
ZK_SAMPLER2D(s_Slot1Linear)
ZK_PARAM(float, g_fLSProgress)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    float alpha = texture(s_Slot1Linear, vTexCoord).a;
    if (vTexCoord.x > g_fLSProgress || alpha < 0.5)
        discard;
    zkWriteColor(vec4(texture(s_Slot0Linear, vTexCoord).rgb, alpha));
}
