// The tone curve: each channel of the HDR scene looks up the same channel of
// the curve (its samples read at their centres and interpolated here). The
// curve's samples are keyed from T.x over a range of T.y (the sample table's
// key range, "g_vToneCurveTransform"), so a value c reads it at
// u = saturate((c - T.x) / T.y); an empty range reads the first sample.
ZK_SAMPLER2D(s_Scene)
ZK_SAMPLER2D(s_ToneCurve)
ZK_PARAM(float2, g_vToneCurveTransform)
layout(location = 0) in vec2 vTexCoord;

float CurveAt(float c, int channel)
{
    int last = max(textureSize(s_ToneCurve, 0).x - 1, 0);
    // A NaN channel reads the curve's start, not an undefined texel.
    float range = g_vToneCurveTransform.y;
    float u = range > 0.0 ? clamp((c - g_vToneCurveTransform.x) / range, 0.0, 1.0) : 0.0;
    u = isnan(u) ? 0.0 : u;
    float position = u * float(last);
    int i = min(int(floor(position)), last);
    float f = position - float(i);
    float a = texelFetch(s_ToneCurve, ivec2(i, 0), 0)[channel];
    float b = texelFetch(s_ToneCurve, ivec2(min(i + 1, last), 0), 0)[channel];
    return mix(a, b, f);
}

void main()
{
    vec4 scene = texture(s_Scene, vTexCoord);
    zkWriteColor(vec4(CurveAt(scene.r, 0), CurveAt(scene.g, 1), CurveAt(scene.b, 2), scene.a));
}
