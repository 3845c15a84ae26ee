// A 9-tap Gaussian (sigma 2 taps) of the scene along `step` in texture units.
ZK_SAMPLER2D(s_Scene)

vec4 GaussianBlur9(vec2 uv, vec2 step)
{
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int k = -4; k <= 4; ++k)
    {
        float w = exp(-float(k * k) / 8.0);
        sum += texture(s_Scene, uv + float(k) * step) * w;
        total += w;
    }
    return sum / total;
}
