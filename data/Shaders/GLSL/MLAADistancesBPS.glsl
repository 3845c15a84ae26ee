// Morphological anti-aliasing, step 3: the crossing edges at both ends of
// each run, read from the distances of step 2 (whose red and green flag the
// left and top edges), stored with the distances as their patterns.
ZK_INCLUDE(MLAACommon)
layout(location = 0) in vec2 vTexCoord;

bool LeftEdge(ivec2 p)
{
    return MLAAFetch(p).r > 0.0;
}

bool TopEdge(ivec2 p)
{
    return MLAAFetch(p).g > 0.0;
}

// 1: the crossing edge is on the flagged pixel's side, 2: on the other, 0: none or both.
int Pattern(bool ownSide, bool otherSide)
{
    return ownSide == otherSide ? 0 : ownSide ? 1 : 2;
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 runs = MLAAFetch(p);
    vec4 result = vec4(0.0);
    if (runs.r > 0.0)
    {
        // A left edge: its run from row `top` to row `bottom` between columns x - 1 and x.
        int up = MLAACode(runs.r), down = MLAACode(runs.b);
        int top = p.y - ((up & 15) - 1), bottom = p.y + ((down & 15) - 1);
        int atTop = up >= 16 ? 0 : Pattern(TopEdge(ivec2(p.x, top)), TopEdge(ivec2(p.x - 1, top)));
        int atBottom = down >= 16 ? 0 : Pattern(TopEdge(ivec2(p.x, bottom + 1)), TopEdge(ivec2(p.x - 1, bottom + 1)));
        result.r = MLAAStore((up & 15) + 16 * atTop);
        result.b = MLAAStore((down & 15) + 16 * atBottom);
    }
    if (runs.g > 0.0)
    {
        // A top edge: its run from column `first` to column `last` between rows y - 1 and y.
        int left = MLAACode(runs.g), right = MLAACode(runs.a);
        int first = p.x - ((left & 15) - 1), last = p.x + ((right & 15) - 1);
        int atLeft = left >= 16 ? 0 : Pattern(LeftEdge(ivec2(first, p.y)), LeftEdge(ivec2(first, p.y - 1)));
        int atRight = right >= 16 ? 0 : Pattern(LeftEdge(ivec2(last + 1, p.y)), LeftEdge(ivec2(last + 1, p.y - 1)));
        result.g = MLAAStore((left & 15) + 16 * atLeft);
        result.a = MLAAStore((right & 15) + 16 * atRight);
    }
    zkWriteColor(result);
}
