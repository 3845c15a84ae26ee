// Morphological anti-aliasing: what the passes share. Each pass reads its
// predecessor's output through "g_tMLAAMask", texel by texel.
//
// Runs: an edge pixel's run is the line of flagged pixels it belongs to (a
// left edge runs up and down, a top edge left and right). A distance n counts
// the pixels from this one to the run's end, itself included (1 to 12); 16 is
// added when the run goes on past 12 (the end is not seen), or, after the
// second pass, 16 x the end's pattern: 1 when the crossing edge at that end
// lies on the flagged pixel's side of the edge, 2 on the other side, 0 for
// none (or both). Codes are stored as code / 255; 0 means no edge.
ZK_SAMPLER2D(s_MLAAMask)

const int kMLAAMaxRun = 12;

vec4 MLAAFetch(ivec2 p)
{
    ivec2 size = textureSize(s_MLAAMask, 0);
    if (any(lessThan(p, ivec2(0))) || any(greaterThanEqual(p, size)))
        return vec4(0.0);
    return texelFetch(s_MLAAMask, p, 0);
}

int MLAACode(float stored)
{
    return int(stored * 255.0 + 0.5);
}

float MLAAStore(int code)
{
    return float(code) / 255.0;
}
