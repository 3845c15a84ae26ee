// A 9-tap Gaussian (sigma 2 taps) of `source` along `step` in texture units.
// Every target it reads has one level: level 0 is read explicitly, which
// spares the sampler choosing a level for every tap.

// exp(-i^2 / 8): a Gaussian of two taps' deviation.
const float kGauss9[5] = float[5](1.0, 0.88249690, 0.60653066, 0.32465247, 0.13533528);

// The same around a centre tap the caller has already read (a recipe reads the scene at its pixel anyway).
vec4 GaussianBlur9Around(sampler2D source, vec2 uv, vec2 step, vec4 centre)
{
    vec4 sum = centre * kGauss9[0];
    float weight = kGauss9[0];
    for (int i = 1; i <= 4; ++i)
    {
        vec4 pair = textureLod(source, uv + step * float(i), 0.0) + textureLod(source, uv - step * float(i), 0.0);
        sum += pair * kGauss9[i];
        weight += 2.0 * kGauss9[i];
    }
    return sum / weight;
}

vec4 GaussianBlur9(sampler2D source, vec2 uv, vec2 step)
{
    return GaussianBlur9Around(source, uv, step, textureLod(source, uv, 0.0));
}
