// The frame's depth (view depth / far, 1 = far) read exactly, and the world
// position of a pixel rebuilt from it.
ZK_SAMPLER2D(s_GDepth)
ZK_PARAM(float4x4, g_matInvView)
ZK_PARAM(float4x4, g_matProj)
ZK_PARAM(float, g_fCamFar)

float ppDepthAt(ivec2 texel)
{
    ivec2 size = textureSize(s_GDepth, 0);
    return texelFetch(s_GDepth, clamp(texel, ivec2(0), size - 1), 0).r;
}

// The depth texel under texture coordinate uv.
float ppDepthAtUV(vec2 uv)
{
    return ppDepthAt(ivec2(floor(uv * vec2(textureSize(s_GDepth, 0)))));
}

// The view ray through uv (z = 1) times view depth, then to the world.
vec3 ppWorldAt(vec2 uv, float depth)
{
    vec2 ndc = vec2(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);
    mat4 p = g_matProj;
    vec3 ray = vec3((ndc.x - p[2][0]) / p[0][0], (ndc.y - p[2][1]) / p[1][1], 1.0);
    vec3 view = ray * depth * g_fCamFar;
    return (g_matInvView * vec4(view, 1.0)).xyz;
}
