// Morphological anti-aliasing, step 4: the blend. Each end with a crossing
// edge starts a triangle of height one half that closes at the run's middle
// (Z and U shapes give two, an L shape one), on the side the crossing edge
// lies; a pixel under it takes the neighbour across the edge by the area the
// triangle covers of it, "g_tMLAAAreaTable" at (distance to that end,
// distance to the other).
ZK_INCLUDE(MLAACommon)
ZK_SAMPLER2D(s_Scene)
ZK_SAMPLER2D(s_MLAAAreaTable)
layout(location = 0) in vec2 vTexCoord;

float Area(int i, int j)
{
    ivec2 size = textureSize(s_MLAAAreaTable, 0);
    return texelFetch(s_MLAAAreaTable, clamp(ivec2(j - 1, i - 1), ivec2(0), size - 1), 0).r;
}

// The coverage of a pixel on `side` (1: the flagged pixel's, 2: the other) of an edge whose
// codes give its distances to the run's two ends with their patterns.
float Coverage(float towardFirst, float towardSecond, int side)
{
    int a = MLAACode(towardFirst), b = MLAACode(towardSecond);
    int i = a & 15, j = b & 15;
    if (i == 0 || j == 0)
        return 0.0;
    float w = 0.0;
    if ((a >> 4) == side && i <= j)
        w += Area(i, j);
    if ((b >> 4) == side && j <= i)
        w += Area(i, j);
    return w;
}

vec4 Scene(ivec2 p)
{
    ivec2 size = textureSize(s_Scene, 0);
    return texelFetch(s_Scene, clamp(p, ivec2(0), size - 1), 0);
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 self = MLAAFetch(p);
    vec4 below = MLAAFetch(p + ivec2(0, 1));
    vec4 right = MLAAFetch(p + ivec2(1, 0));
    float w[4] = float[4](Coverage(self.g, self.a, 1), Coverage(self.r, self.b, 1),
                          Coverage(below.g, below.a, 2), Coverage(right.r, right.b, 2));
    ivec2 across[4] = ivec2[4](ivec2(0, -1), ivec2(-1, 0), ivec2(0, 1), ivec2(1, 0));
    float total = w[0] + w[1] + w[2] + w[3];
    float scale = total > 1.0 ? 1.0 / total : 1.0;
    vec4 colour = Scene(p) * (1.0 - total * scale);
    for (int k = 0; k < 4; ++k)
        if (w[k] > 0.0) // a neighbour that takes no part cannot bring a NaN in
            colour += Scene(p + across[k]) * (w[k] * scale);
    zkWriteColor(colour);
}
