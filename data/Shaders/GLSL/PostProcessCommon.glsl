// What the post-process recipes share: the scene at the pixel, the Rec. 709
// luminance, the 9-tap Gaussian and the write that keeps a pixel finite.
// The chain's targets have one level: the recipes read level 0 explicitly,
// which spares the sampler choosing a level for every tap.
ZK_SAMPLER2D(s_Scene)
ZK_INCLUDE(GaussianBlur9)
ZK_PARAM(float, g_fPPOpacity)
layout(location = 0) in vec2 vTexCoord;

// The largest half float: the chain's targets hold no more.
const float kPPHalfMax = 65504.0;

float ppLuminance(vec3 c)
{
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}

bool ppFinite(vec3 v)
{
    return !(any(isnan(v)) || any(isinf(v)));
}

bool ppFinite4(vec4 v)
{
    return !(any(isnan(v)) || any(isinf(v)));
}

// Level data may bring numbers that are not: such a pixel keeps the scene (or
// goes black when the scene itself is not finite) instead of poisoning the chain.
void ppWriteResult(vec3 result, vec3 s)
{
    vec3 kept = ppFinite(result) ? result : (ppFinite(s) ? s : vec3(0.0));
    zkWriteColor(vec4(clamp(kept, -kPPHalfMax, kPPHalfMax), 1.0));
}

void ppWriteMixed(vec3 s, vec3 x)
{
    ppWriteResult(mix(s, x, g_fPPOpacity), s);
}

// smoothstep that also answers for edges in the wrong order or equal (a step at e0).
float ppSmoothstep(float e0, float e1, float x)
{
    if (!(e1 > e0))
        return x >= e0 ? 1.0 : 0.0;
    float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A clip-space point to texture coordinates (v runs downwards).
vec2 ppClipToUV(vec2 clip)
{
    return vec2(0.5 + 0.5 * clip.x, 0.5 - 0.5 * clip.y);
}
