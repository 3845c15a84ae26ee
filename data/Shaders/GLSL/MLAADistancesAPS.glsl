// Morphological anti-aliasing, step 2: from the edge flags, each edge pixel's
// distances to its run's ends (red: a left edge's run up, blue: down; green: a
// top edge's run to the left, alpha: to the right).
ZK_INCLUDE(MLAACommon)
layout(location = 0) in vec2 vTexCoord;

bool Flag(ivec2 p, int channel)
{
    return MLAAFetch(p)[channel] > 0.0;
}

float Run(ivec2 p, ivec2 direction, int channel)
{
    int n = 1;
    while (n < kMLAAMaxRun && Flag(p + direction * n, channel))
        ++n;
    bool open = n == kMLAAMaxRun && Flag(p + direction * kMLAAMaxRun, channel);
    return MLAAStore(n + (open ? 16 : 0));
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 result = vec4(0.0);
    if (Flag(p, 0))
    {
        result.r = Run(p, ivec2(0, -1), 0);
        result.b = Run(p, ivec2(0, 1), 0);
    }
    if (Flag(p, 1))
    {
        result.g = Run(p, ivec2(-1, 0), 1);
        result.a = Run(p, ivec2(1, 0), 1);
    }
    zkWriteColor(result);
}
