// The sky's colour: the first gradient (64 samples) times the second (128
// samples), both read by the height of the direction above the horizon, each
// at the centre of its sample so that the ends do not blend round.
ZK_SAMPLER2D(s_1DSlot0)
ZK_SAMPLER2D(s_1DSlot1)
layout(location = 0) in vec3 vDirection;

vec4 SkySample(sampler2D gradient, float h)
{
    float n = float(textureSize(gradient, 0).x);
    return texture(gradient, vec2((h * (n - 1.0) + 0.5) / n, 0.5));
}

void main()
{
    float h = clamp(normalize(vDirection).z, 0.0, 1.0);
    vec3 colour = SkySample(s_1DSlot0, h).rgb * SkySample(s_1DSlot1, h).rgb;
    zkWriteColor(vec4(colour, 1.0));
}
