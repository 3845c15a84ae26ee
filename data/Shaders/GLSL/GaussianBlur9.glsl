// A 9-tap Gaussian (sigma 2 taps) of `source` along `step` in texture units.
// Every target it reads has one level: level 0 is read explicitly, which
// spares the sampler choosing a level for every tap.

// exp(-i^2 / 8): a Gaussian of two taps' deviation.
const float kGauss9[5] = float[5](1.0, 0.88249690, 0.60653066, 0.32465247, 0.13533528);
// Taps 1 and 2, and 3 and 4, each read as one linear fetch: the summed weight at the weighted
// mean of the two offsets.
const float kGauss9Near = kGauss9[1] + kGauss9[2];
const float kGauss9Far = kGauss9[3] + kGauss9[4];
const float kGauss9NearAt = (kGauss9[1] + 2.0 * kGauss9[2]) / kGauss9Near;
const float kGauss9FarAt = (3.0 * kGauss9[3] + 4.0 * kGauss9[4]) / kGauss9Far;

vec4 GaussianBlur9(sampler2D source, vec2 uv, vec2 step)
{
    vec4 sum = textureLod(source, uv, 0.0) * kGauss9[0];
    float weight = kGauss9[0];
    for (int i = 1; i <= 4; ++i)
    {
        vec4 pair = textureLod(source, uv + step * float(i), 0.0) + textureLod(source, uv - step * float(i), 0.0);
        sum += pair * kGauss9[i];
        weight += 2.0 * kGauss9[i];
    }
    return sum / weight;
}

// The same for a pass drawn at its source's size (every pixel on a texel centre) with one step
// for the whole draw. The linear filter is a straight line between neighbouring texel centres, so
// where both taps of a pair lie on one such stretch, one fetch between them returns their
// weighted sum: 5 fetches give the 9 taps' result. That holds for steps of one texel, half a
// texel, or at most a quarter; other steps read every tap. The choice depends on the draw's
// values alone, so all pixels take one branch.
vec4 GaussianBlur9AtSourceSize(sampler2D source, vec2 uv, vec2 step)
{
    vec2 texels = abs(step) * vec2(textureSize(source, 0));
    float s = texels.x + texels.y;
    bool pairsLinear = min(texels.x, texels.y) < 1e-6 && floor(s + 1e-3) + 1.0 >= 2.0 * s - 1e-3 &&
                       floor(3.0 * s + 1e-3) + 1.0 >= 4.0 * s - 1e-3;
    if (!pairsLinear)
        return GaussianBlur9(source, uv, step);
    vec4 sum = textureLod(source, uv, 0.0) * kGauss9[0];
    sum += (textureLod(source, uv + step * kGauss9NearAt, 0.0) + textureLod(source, uv - step * kGauss9NearAt, 0.0)) *
           kGauss9Near;
    sum += (textureLod(source, uv + step * kGauss9FarAt, 0.0) + textureLod(source, uv - step * kGauss9FarAt, 0.0)) *
           kGauss9Far;
    return sum / (kGauss9[0] + 2.0 * (kGauss9Near + kGauss9Far));
}
