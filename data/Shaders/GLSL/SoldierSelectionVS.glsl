// A selection mark: the 4 x 4 grid laid flat on the ground at the mark's
// place (x, y, z), turned by its fourth value and scaled by the pulse.
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float, g_fSoldierSelVisScale)
layout(location = 0) out vec2 vTexCoord;

void main()
{
    float c = cos(inTexCoord0.w);
    float s = sin(inTexCoord0.w);
    vec2 corner = vec2(c * inPosition.x - s * inPosition.y, s * inPosition.x + c * inPosition.y);
    vec3 world = inTexCoord0.xyz + vec3(corner * g_fSoldierSelVisScale, 0.0);
    zkSetPosition(g_matVP * vec4(world, 1.0));
    vTexCoord = inPosition.xy + 0.5;
}
