// The minimap picture masked by the explored grid (slot 1, one alpha byte per
// cell, 255 where explored): only explored ground shows its picture. Before
// the first upload the slot is empty, which reads as alpha 1 (all shown).
ZK_SAMPLER2D(s_Slot0Linear)
ZK_SAMPLER2D(s_Slot1Linear)
ZK_PARAM(float4, g_vDiffuseColor)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec4 picture = texture(s_Slot0Linear, vTexCoord);
    float explored = texture(s_Slot1Linear, vTexCoord).a;
    zkWriteColor(vec4(picture.rgb * explored, picture.a) * g_vDiffuseColor);
}
